/*
 * UiCanvasPainter turns canvases into textured quads and triangles in a DrawList2D. BeginFrame
 * brings the canvases up to date, then each paint call refills the shared _roots list with the
 * matching root canvases and visits their graphics in sorting order. A graphic's colour is settled
 * first, then the image or text path builds its corners in local space and moves them to world
 * space with the object's matrix. FontMeasurer answers layout from the same Font objects that the
 * text path draws with.
 */
#pragma once
// Draws the interface layer's canvases (images from PNG sprites, filled images, texts through the
// glyph atlas) and measures texts with the real font. Header-only on purpose: the interface
// module stands on the render module's cameras, so the render module cannot link it back; the
// program, tests and benchmarks, which link both, include this and call InstallCanvasDrawing.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/assets/asset_store.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list_2d.h"
#include "platform/render/font.h"
#include "platform/render/render_module.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/utf8.h"

namespace Platform::Render {

// Text widths and line heights from the font itself, so layout matches what is drawn.
class FontMeasurer final : public UI::TextMeasurer {
public:
    [[nodiscard]] float Advance(char32_t glyph, std::string_view font, int32_t fontSize) const override {
        // When the font is not found, the fixed-advance measurer answers, so layout still gets a
        // width although PaintText draws nothing for that font.
        if (Font* f = Font::Get(font)) return f->Advance(glyph, static_cast<float>(fontSize));
        return UI::FixedAdvanceMeasurer{}.Advance(glyph, font, fontSize);
    }
    [[nodiscard]] float LineHeight(std::string_view font, int32_t fontSize) const override {
        if (Font* f = Font::Get(font)) return f->LineHeight(static_cast<float>(fontSize));
        return UI::FixedAdvanceMeasurer{}.LineHeight(font, fontSize);
    }
};

class UiCanvasPainter final : public CanvasPainter {
public:
    // Canvases follow the screen size and their cameras as they are now.
    void BeginFrame() override { UI::Canvas::UpdateCanvases(); }
    void PaintForCamera(const Camera& camera, DrawList2D& out) override {
        CollectRoots(&camera);
        for (UI::Canvas* canvas : _roots) PaintCanvas(*canvas, out);
    }
    void PaintOverlay(DrawList2D& out) override {
        CollectRoots(nullptr);
        for (UI::Canvas* canvas : _roots) PaintCanvas(*canvas, out);
    }

private:
    // Root canvases drawn by `camera`, or the overlays when it is null, by sorting order.
    void CollectRoots(const Camera* camera) {
        // Clearing keeps the capacity, so later passes reuse the same storage.
        _roots.clear();
        for (UI::Canvas* canvas : UI::Canvas::AllCanvases()) {
            if (!canvas->IsRootCanvas()) continue;
            bool mine = false;
            if (camera == nullptr) {
                mine = canvas->DrawsAsOverlay();
            } else if (!canvas->DrawsAsOverlay()) {
                // A screen-space canvas belongs to exactly one camera, while the remaining modes
                // are picked by layer and may be drawn by several.
                if (canvas->GetRenderMode() == UI::RenderMode::ScreenSpaceCamera) {
                    mine = canvas->WorldCamera() == camera;
                } else {
                    // Layer 5 tests bit 32 of the culling mask. The layer must stay in 0..31 for
                    // the shift to be defined.
                    const uint32_t bit = 1u << static_cast<uint32_t>(canvas->GetGameObject().Layer());
                    mine = (camera->CullingMask() & bit) != 0;
                }
            }
            if (mine) _roots.push_back(canvas);
        }
        // A stable sort keeps canvases with equal sorting order in the order AllCanvases gives, so
        // they do not swap places between frames.
        std::stable_sort(_roots.begin(), _roots.end(),
                         [](const UI::Canvas* a, const UI::Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    }

    void PaintCanvas(UI::Canvas& canvas, DrawList2D& out) {
        const float pixelsPerUnit = canvas.ScaleFactor();
        canvas.VisitGraphics([&](UI::Graphic& graphic, const UI::CanvasGroup::Effect& effect) {
            Color color = graphic.GetColor() * graphic.Tint();
            // The faded colour is tested before anything else, so an invisible graphic costs no
            // sprite lookup or glyph work. The return leaves only the lambda, and the visit goes
            // on with the next graphic.
            color.a *= effect.Alpha;
            if (color.a <= 0.f) return;
            if (auto* image = dynamic_cast<UI::Image*>(&graphic)) PaintImage(*image, color, out);
            else if (auto* text = dynamic_cast<UI::Text*>(&graphic)) PaintText(*text, color, pixelsPerUnit, out);
        });
    }

    static Texture* SpriteOf(const UI::Image& image) {
        const std::string& sprite = image.Sprite();
        // No sprite means a null texture, and the image is then drawn from its colour alone.
        if (sprite.empty()) return nullptr;
        // Content names sprites without the extension; the buffer is kept so drawing allocates nothing.
        static std::string path;
        // The dot is searched from the last slash on, so a dot in a folder name does not count as
        // an extension: "ui.new/icon" still gets ".png", while "ui/icon.png" stays as it is.
        const size_t slash = sprite.rfind('/');
        const bool hasExtension = sprite.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
        // The buffer is shared by all calls without a lock, so painting has to stay on one thread.
        path.assign(sprite);
        if (!hasExtension) path.append(".png");
        return AssetStore::Load<Texture>(path);
    }

    static void PaintImage(const UI::Image& image, const Color& color, DrawList2D& out) {
        const auto* rect = image.GetRectTransform();
        if (rect == nullptr) return;
        const Texture* sprite = SpriteOf(image);
        UI::Rect area = rect->LocalRect();
        // A sprite or area without height would divide by zero below, so it keeps the full
        // rectangle.
        if (image.PreserveAspect() && sprite != nullptr && sprite->Height() > 0 && area.Size.y > 0.f) {
            // The picture touches the area on its tighter side and is centred on the other. A
            // 200x100 sprite in a 100x100 area has aspect 2 against 1, so it becomes 100x50 with
            // 25 units free above and below.
            const float pictureAspect = static_cast<float>(sprite->Width()) / static_cast<float>(sprite->Height());
            const float areaAspect = area.Size.x / area.Size.y;
            const Vector2 size = pictureAspect > areaAspect ? Vector2(area.Size.x, area.Size.x / pictureAspect)
                                                            : Vector2(area.Size.y * pictureAspect, area.Size.y);
            area = {area.Center() - size * 0.5f, size};
        }
        const Matrix4x4& toWorld = image.GetTransform().LocalToWorldMatrix();
        const Source2D source{sprite, nullptr};
        // Graphics lie in the object's z = 0 plane, and w = 1 lets the matrix translation apply.
        auto world = [&](const Vector2& p) { return Vector3(toWorld * Vector4(p, 0.f, 1.f)); };
        if (image.Type() == UI::ImageType::Filled && image.GetFillMethod() == UI::FillMethod::Radial360) {
            PaintRadial(image, area, source, color, world, out);
            return;
        }
        // A sliced image without a sprite has no borders to cut, so it falls through to the plain
        // quad.
        if (image.Type() == UI::ImageType::Sliced && sprite != nullptr) {
            PaintSliced(image, *sprite, area, source, color, world, out);
            return;
        }
        UI::Rect shown = area;
        if (image.Type() == UI::ImageType::Filled) {
            const UI::Rect filled = image.FilledRect();
            // The filled part keeps its place inside the (maybe aspect-fitted) picture.
            const UI::Rect full = rect->LocalRect();
            // The fill is taken as fractions of the whole rectangle and then applied to the fitted
            // area. If 50 of 100 units are filled and the picture was fitted to 60, 30 units are
            // shown. The small minimum avoids dividing by an empty side.
            const Vector2 from = (filled.Min - full.Min) / glm::max(full.Size, Vector2(1e-6f));
            const Vector2 size = filled.Size / glm::max(full.Size, Vector2(1e-6f));
            shown = {area.Min + from * area.Size, size * area.Size};
        }
        if (shown.Size.x <= 0.f || shown.Size.y <= 0.f) return;
        // The texture is cropped along with the quad: with the left half shown, u runs from 0 to
        // 0.5, so the fill uncovers the picture instead of squeezing it.
        const Vector2 uvMin = (shown.Min - area.Min) / glm::max(area.Size, Vector2(1e-6f));
        const Vector2 uvMax = (shown.Max() - area.Min) / glm::max(area.Size, Vector2(1e-6f));
        // Corners go from the minimum corner to the maximum-y one and on around; the uvs below
        // must keep the same order or the picture is twisted.
        const Vector3 corners[4] = {world(shown.Min), world({shown.Min.x, shown.Max().y}), world(shown.Max()),
                                    world({shown.Max().x, shown.Min.y})};
        const Vector2 uvs[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
        out.AddQuad(source, corners, uvs, color);
    }

    // Nine pieces: corners at their size, edges stretched along, the middle both ways. Borders
    // wider than the rectangle shrink together so the corners still meet.
    template <class ToWorld>
    static void PaintSliced(const UI::Image& image, const Texture& sprite, const UI::Rect& area, const Source2D& source,
                            const Color& color, ToWorld& world, DrawList2D& out) {
        // Negative borders would push the cuts outside the rectangle, so they count as 0.
        const Vector4 border = glm::max(image.SpriteBorder(), Vector4(0.f));  // left, bottom, right, top
        const Vector2 pixels(std::max(1, sprite.Width()), std::max(1, sprite.Height()));
        // Left and right borders of 30 each in a width of 40 give 40 / 60, about 0.67, so each
        // corner becomes 20 wide and the middle column vanishes.
        const float fitX = border.x + border.z > area.Size.x ? area.Size.x / std::max(border.x + border.z, 1e-6f) : 1.f;
        const float fitY = border.y + border.w > area.Size.y ? area.Size.y / std::max(border.y + border.w, 1e-6f) : 1.f;
        // The smaller factor serves both axes, which keeps the corners' proportions.
        const float fit = std::min(fitX, fitY);
        const float xs[4] = {area.Min.x, area.Min.x + border.x * fit, area.Max().x - border.z * fit, area.Max().x};
        const float ys[4] = {area.Min.y, area.Min.y + border.y * fit, area.Max().y - border.w * fit, area.Max().y};
        // The texture cuts use the unshrunk borders, because a shrunken corner still shows its
        // whole part of the sprite. A border of 16 on a 64 pixel sprite cuts at u = 0.25 and 0.75.
        const float us[4] = {0.f, border.x / pixels.x, 1.f - border.z / pixels.x, 1.f};
        const float vs[4] = {0.f, border.y / pixels.y, 1.f - border.w / pixels.y, 1.f};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Empty strips are skipped: without borders only the middle piece is drawn.
                if (xs[column + 1] - xs[column] <= 0.f || ys[row + 1] - ys[row] <= 0.f) continue;
                const Vector2 lo(xs[column], ys[row]);
                const Vector2 hi(xs[column + 1], ys[row + 1]);
                const Vector3 corners[4] = {world(lo), world({lo.x, hi.y}), world(hi), world({hi.x, lo.y})};
                const Vector2 uvLo(us[column], vs[row]);
                const Vector2 uvHi(us[column + 1], vs[row + 1]);
                const Vector2 uvs[4] = {uvLo, {uvLo.x, uvHi.y}, uvHi, {uvHi.x, uvLo.y}};
                out.AddQuad(source, corners, uvs, color);
            }
        }
    }

    // Draws the filled part as a fan of triangles from the centre to the rectangle's outline,
    // beginning at the origin side and turning by the fill amount.
    template <class ToWorld>
    static void PaintRadial(const UI::Image& image, const UI::Rect& area, const Source2D& source, const Color& color,
                            ToWorld& world, DrawList2D& out) {
        const float amount = image.FillAmount();
        if (amount <= 0.f) return;
        constexpr int kSegments = 48;
        const Vector2 center = area.Center();
        const Vector2 half = area.Size * 0.5f;
        // Origin 0 bottom, 1 right, 2 top, 3 left; angles from +x, counter-clockwise.
        const float starts[4] = {-0.5f, 0.f, 0.5f, 1.f};
        // The table holds multiples of pi, so origin 2 starts at pi / 2, straight up. Values
        // outside 0..3 take the nearest valid origin.
        const float start = starts[std::clamp(image.FillOrigin(), 0, 3)] * std::numbers::pi_v<float>;
        // Angles grow counter-clockwise, so a clockwise fill turns by a negative angle: 0.25 gives
        // -pi / 2.
        const float turn = (image.FillClockwise() ? -1.f : 1.f) * amount * 2.f * std::numbers::pi_v<float>;
        // The step count follows the fill, so a segment spans about the same angle at larger
        // amounts: 0.25 uses 12 steps. A tiny fill still gets one.
        const int steps = std::max(1, static_cast<int>(std::ceil(kSegments * amount)));
        auto edge = [&](float angle) {
            const Vector2 d{std::cos(angle), std::sin(angle)};
            // Finds where a ray from the centre leaves the rectangle: the nearer of the vertical
            // and horizontal sides wins. With half sizes 50 and 25 at 45 degrees the distances are
            // about 70.7 and 35.4, so it leaves through the top at (25, 25). A ray parallel to a
            // side gets a huge distance and never picks that side.
            const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
            const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
            return center + d * std::min(tx, ty);
        };
        auto vertex = [&](const Vector2& p) {
            // The uv comes from the point's place in the area, so the picture stays still while
            // the fill grows.
            return Vertex2D{world(p), (p - area.Min) / glm::max(area.Size, Vector2(1e-6f)), color};
        };
        Vector2 previous = edge(start);
        for (int i = 1; i <= steps; ++i) {
            const Vector2 next = edge(start + turn * static_cast<float>(i) / static_cast<float>(steps));
            out.AddTriangle(source, vertex(center), vertex(previous), vertex(next));
            previous = next;
        }
    }

    static void PaintText(const UI::Text& text, const Color& color, float pixelsPerUnit, DrawList2D& out) {
        Font* font = Font::Get(text.Font());
        if (font == nullptr || text.GetText().empty()) return;
        const auto size = static_cast<float>(text.FontSize());
        // Glyphs are requested at their size in screen pixels to stay sharp on scaled canvases.
        // Size 24 at 1.5 pixels per unit asks for 36 pixels, and unitsPerPixel = 24 / 36 brings
        // the quad back to 24 units. The minimum of 1 prevents a division by zero for tiny text.
        const int32_t pixelSize = std::max(1, static_cast<int32_t>(std::lround(size * pixelsPerUnit)));
        const float unitsPerPixel = size / static_cast<float>(pixelSize);
        const Matrix4x4& toWorld = text.GetTransform().LocalToWorldMatrix();
        auto world = [&](const Vector2& p) { return Vector3(toWorld * Vector4(p, 0.f, 1.f)); };
        const Source2D source{nullptr, font};
        const std::string& body = text.GetText();
        const UI::TextLayout& layout = text.Layout();
        const float ascent = font->Ascent(size);
        for (const UI::TextLine& line : layout.Lines) {
            // Lines are placed by their top, glyphs by their baseline, which lies one ascent
            // lower.
            Vector2 pen{line.TopLeft.x, line.TopLeft.y - ascent};
            size_t at = line.Begin;
            // Next moves `at` past a whole character, so the loop counts bytes, not glyphs. The
            // second bound stops a line range that reaches past the text.
            while (at < line.End && at < body.size()) {
                const char32_t glyph = UI::Utf8::Next(body, at);
                // A missing glyph is drawn as the replacement character.
                const GlyphQuad quad = font->Glyph(font->HasGlyph(glyph) ? glyph : U'\uFFFD', pixelSize);
                if (!quad.Empty) {
                    const Vector2 lo = pen + quad.Min * unitsPerPixel;
                    const Vector2 hi = pen + quad.Max * unitsPerPixel;
                    const Vector3 corners[4] = {world(lo), world({lo.x, hi.y}), world(hi), world({hi.x, lo.y})};
                    // Atlas rows run from the top, so the bottom of a glyph is its larger v.
                    const Vector2 uvs[4] = {{quad.UvMin.x, quad.UvMax.y}, quad.UvMin, {quad.UvMax.x, quad.UvMin.y}, quad.UvMax};
                    out.AddQuad(source, corners, uvs, color);
                }
                // The pen moves for empty glyphs such as spaces too, and by the advance of the
                // original glyph at the layout size, the same value FontMeasurer reports, so drawn
                // and measured widths agree.
                pen.x += font->Advance(glyph, size);
            }
        }
    }

    // Scratch list for one paint pass; the canvases are not owned.
    std::vector<UI::Canvas*> _roots;
};

// Lets `render` draw the interface and makes texts measure with the real fonts.
inline void InstallCanvasDrawing(RenderModule& render) {
    render.SetCanvasPainter(std::make_shared<UiCanvasPainter>());
    UI::TextMeasurer::Install(std::make_shared<FontMeasurer>());
}

}  // namespace Platform::Render
