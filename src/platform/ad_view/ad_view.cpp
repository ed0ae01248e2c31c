/*
 * Paints the running ad or the mediation debugger over the game's canvas, and turns taps and
 * Escape into calls on AdNetwork. No ad state is kept here: painting and input both ask AdNetwork
 * afresh, and an ad takes precedence over the debugger. Both sides take the close control's place
 * from LayoutFor, so it is hit where it is drawn. InstallAdViewDrawing hooks the painting in by
 * wrapping the renderer's canvas painter. Most sizes are hundredths of the screen width, with y
 * growing upwards from the bottom edge.
 */
#include "platform/ad_view/ad_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/input/input.h"
#include "platform/render/font.h"
#include "platform/render/render_module.h"
#include "platform/core/screen.h"
#include "platform/sdk/ad_network.h"

namespace Platform::Sdk {

namespace {

constexpr const char* FontPath = "fonts/DejaVuSans";

// Takes 0xRRGGBB and ignores the top byte; opacity comes only from `alpha`. 0xF59E0B becomes
// 245/255, 158/255, 11/255.
Color Hex(uint32_t rgb, float alpha = 1.f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
            static_cast<float>(rgb & 0xFF) / 255.f, alpha};
}

void Rect(Render::DrawList2D& out, Vector2 min, Vector2 max, const Color& color) {
    const Vector3 corners[4] = {{min.x, min.y, 0.f}, {min.x, max.y, 0.f}, {max.x, max.y, 0.f}, {max.x, min.y, 0.f}};
    const Vector2 uvs[4] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
    out.AddQuad(Render::Source2D{}, corners, uvs, color);
}

// A fan of 40 triangles around the centre, 9 degrees each; the last one ends at the full turn and
// closes the circle.
void Disc(Render::DrawList2D& out, Vector2 center, float radius, const Color& color) {
    constexpr int Segments = 40;
    const Render::Source2D plain{};
    for (int i = 0; i < Segments; ++i) {
        const float a0 = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / Segments;
        const float a1 = 2.f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / Segments;
        out.AddTriangle(plain, {Vector3(center, 0.f), {}, color},
                        {Vector3(center + radius * Vector2(std::cos(a0), std::sin(a0)), 0.f), {}, color},
                        {Vector3(center + radius * Vector2(std::cos(a1), std::sin(a1)), 0.f), {}, color});
    }
}

// A thick line from a to b.
void Bar(Render::DrawList2D& out, Vector2 a, Vector2 b, float thickness, const Color& color) {
    // The ends must differ, since a zero-length vector cannot be normalized.
    const Vector2 along = glm::normalize(b - a);
    const Vector2 side = Vector2(-along.y, along.x) * (thickness * 0.5f);
    const Vector3 corners[4] = {Vector3(a - side, 0.f), Vector3(a + side, 0.f), Vector3(b + side, 0.f),
                                Vector3(b - side, 0.f)};
    const Vector2 uvs[4] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
    out.AddQuad(Render::Source2D{}, corners, uvs, color);
}

float TextWidth(Render::Font& font, const std::string& text, float size) {
    float width = 0.f;
    // Goes byte by byte, hence ASCII only; unsigned keeps bytes above 127 from turning negative.
    for (const unsigned char c : text) width += font.Advance(c, size);
    return width;
}

// ASCII text with its baseline at `baseline`; `align` 0 left, 0.5 centred, 1 right of `x`.
void Text(Render::DrawList2D& out, const std::string& text, float x, float baseline, float size, const Color& color,
          float align = 0.f) {
    Render::Font* font = Render::Font::Get(FontPath);
    if (font == nullptr || text.empty()) return;
    // Glyphs are requested at a whole pixel size of at least 1, while the pen advances by the
    // unrounded size, the same one TextWidth sums, so alignment matches the drawn steps.
    const int32_t pixelSize = std::max(1, static_cast<int32_t>(std::lround(size)));
    // With x 200, a width of 80 and align 0.5 the pen starts at 160.
    Vector2 pen{x - TextWidth(*font, text, size) * align, baseline};
    const Render::Source2D source{nullptr, font};
    for (const unsigned char c : text) {
        const Render::GlyphQuad quad = font->Glyph(c, pixelSize);
        if (!quad.Empty) {
            const Vector2 lo = pen + quad.Min;
            const Vector2 hi = pen + quad.Max;
            const Vector3 corners[4] = {Vector3(lo, 0.f), {lo.x, hi.y, 0.f}, Vector3(hi, 0.f), {hi.x, lo.y, 0.f}};
            // The v axis is flipped: the quad's lower edge takes UvMax.y and its upper edge
            // UvMin.y.
            const Vector2 uvs[4] = {{quad.UvMin.x, quad.UvMax.y}, quad.UvMin, {quad.UvMax.x, quad.UvMin.y}, quad.UvMax};
            out.AddQuad(source, corners, uvs, color);
        }
        // Outside the check above, so that blanks such as a space still move the pen.
        pen.x += font->Advance(c, size);
    }
}

void CloseControl(Render::DrawList2D& out, const AdViewLayout& layout) {
    Disc(out, layout.CloseCenter, layout.CloseRadius, Hex(0x000000, 0.6f));
    const float arm = layout.CloseRadius * 0.45f;
    const float thickness = layout.CloseRadius * 0.18f;
    Bar(out, layout.CloseCenter + Vector2(-arm, -arm), layout.CloseCenter + Vector2(arm, arm), thickness, Hex(0xFFFFFF));
    Bar(out, layout.CloseCenter + Vector2(-arm, arm), layout.CloseCenter + Vector2(arm, -arm), thickness, Hex(0xFFFFFF));
}

void Countdown(Render::DrawList2D& out, const AdViewLayout& layout, int32_t seconds) {
    Disc(out, layout.CloseCenter, layout.CloseRadius, Hex(0x000000, 0.6f));
    const float size = layout.CloseRadius * 0.9f;
    // The baseline lies 0.35 of the text size below the centre, which puts the digits roughly in
    // the middle of the disc.
    Text(out, std::to_string(seconds), layout.CloseCenter.x, layout.CloseCenter.y - size * 0.35f, size, Hex(0xFFFFFF), 0.5f);
}

// Rounds up, so 5 s with 4.2 elapsed shows 1, and never goes below 0. The tiny subtraction keeps
// floating-point noise just above a whole number from showing one second too many.
int32_t SecondsLeft(double until, double elapsed) {
    return std::max(0, static_cast<int32_t>(std::ceil(until - elapsed - 1e-9)));
}

// The made-up advertiser's creative: a sky, hills and a banner that drift as the ad plays.
void Creative(Render::DrawList2D& out, float w, float h, double elapsed, uint32_t sky, uint32_t ground,
              const std::string& headline, const std::string& call) {
    const float u = w / 100.f;  // one hundredth of the width
    Rect(out, {0.f, 0.f}, {w, h}, Hex(sky));
    Rect(out, {0.f, 0.f}, {w, h * 0.38f}, Hex(ground));
    const auto drift = static_cast<float>(std::fmod(elapsed * 6.0, 100.0));
    for (int i = 0; i < 4; ++i) {
        // Four hills 32 units apart wrap at 4 * 32 = 128, which keeps their spacing when one goes
        // round. With a drift of 40 the last hill is at 136, wraps to 8 and lands at -6, partly
        // off the left edge.
        const float x = std::fmod(static_cast<float>(i) * 32.f + drift, 128.f) - 14.f;
        Disc(out, {x * u, h * 0.38f}, 18.f * u, Hex(0x65A30D));
    }
    Disc(out, {78.f * u, h * 0.78f}, 9.f * u, Hex(0xFDE047));
    Rect(out, {8.f * u, h * 0.48f}, {92.f * u, h * 0.64f}, Hex(0x1F2937, 0.85f));
    Text(out, headline, 50.f * u, h * 0.58f, 7.f * u, Hex(0xFFFFFF), 0.5f);
    Text(out, "A made-up game, for testing", 50.f * u, h * 0.515f, 4.2f * u, Hex(0xD1D5DB), 0.5f);
    // The button's height follows the width unit, not the screen height, so it keeps its
    // proportion to the text inside it.
    Rect(out, {25.f * u, h * 0.16f}, {75.f * u, h * 0.16f + 13.f * u}, Hex(0x22C55E));
    Text(out, call, 50.f * u, h * 0.16f + 4.2f * u, 6.f * u, Hex(0xFFFFFF), 0.5f);
    Text(out, "Test ad", 4.f * u, 4.f * u, 4.f * u, Hex(0xFFFFFF, 0.8f));
}

void Progress(Render::DrawList2D& out, float w, double fraction, const Color& color) {
    const float height = w / 100.f * 1.2f;
    Rect(out, {0.f, 0.f}, {w, height}, Hex(0x000000, 0.5f));
    // Clamped, so an ad that runs past its length keeps a full bar instead of one wider than the
    // screen.
    Rect(out, {0.f, 0.f}, {w * static_cast<float>(std::clamp(fraction, 0.0, 1.0)), height}, color);
}

void PaintInterstitial(Render::DrawList2D& out, const ShownAd& ad, float w, float h, const AdViewLayout& layout) {
    Creative(out, w, h, ad.Elapsed, 0x38BDF8, 0x8BC34A, "Pebble Keep", "Play now");
    // An ad without a length counts as finished, which also avoids dividing by zero.
    Progress(out, w, ad.Length > 0.0 ? ad.Elapsed / ad.Length : 1.0, Hex(0xF59E0B));
    if (ad.Closable()) CloseControl(out, layout);
    else Countdown(out, layout, SecondsLeft(ad.CloseAfter, ad.Elapsed));
}

void PaintRewarded(Render::DrawList2D& out, const ShownAd& ad, float w, float h, const AdViewLayout& layout) {
    const float u = w / 100.f;
    Creative(out, w, h, ad.Elapsed, 0x7C3AED, 0x16A34A, "Lanternfold", "Install");
    Rect(out, {0.f, h - 17.f * u}, {w, h}, Hex(0x000000, 0.55f));
    // Two countdowns run at once: this one towards Length, the corner one towards CloseAfter. With
    // 30 and 5, at 4.2 s the banner says 26 and the corner 1. The wording switches on the Rewarded
    // flag, not on the timer reaching zero.
    const std::string banner = ad.Rewarded ? "Reward granted" : "Reward in " + std::to_string(SecondsLeft(ad.Length, ad.Elapsed)) + " s";
    Text(out, banner, 8.f * u, h - 11.f * u, 5.5f * u, Hex(ad.Rewarded ? 0x22C55E : 0xFFFFFF));
    Progress(out, w, ad.Length > 0.0 ? ad.Elapsed / ad.Length : 1.0, Hex(0x22C55E));
    if (ad.Closable()) CloseControl(out, layout);
    else Countdown(out, layout, SecondsLeft(ad.CloseAfter, ad.Elapsed));
}

// Enough of an identifier to tell units apart on screen; the rest stays private.
std::string Masked(const std::string& id) { return id.size() <= 4 ? std::string("****") : id.substr(0, 4) + "********"; }

void PaintDebugger(Render::DrawList2D& out, float w, float h) {
    const float u = w / 100.f;
    Rect(out, {0.f, 0.f}, {w, h}, Hex(0x111827));
    Rect(out, {0.f, h - 16.f * u}, {w, h}, Hex(0x1F2937));
    Text(out, "Mediation debugger", 6.f * u, h - 10.f * u, 6.f * u, Hex(0xFFFFFF));
    float y = h - 26.f * u;
    Text(out, std::string("Network: ") + (AdNetwork::IsInitialized() ? "initialized" : "starting"), 6.f * u, y, 4.5f * u,
         Hex(AdNetwork::IsInitialized() ? 0x22C55E : 0xF59E0B));
    // From here on y is the reference height of a unit's card, which reaches from 9 below it to 7
    // above; the step of 20 therefore leaves a gap of 4 between cards.
    y -= 10.f * u;
    for (const AdUnitInfo& unit : AdNetwork::Units()) {
        Rect(out, {4.f * u, y - 9.f * u}, {96.f * u, y + 7.f * u}, Hex(0x374151));
        Text(out, std::string(AdKindName(unit.Kind)) + "  " + Masked(unit.Id), 7.f * u, y + 1.f * u, 4.2f * u, Hex(0xFFFFFF));
        // Every state other than Loaded and Loading shows red.
        const uint32_t stateColor = unit.State == AdUnitState::Loaded ? 0x22C55E
                                    : unit.State == AdUnitState::Loading ? 0xF59E0B : 0xEF4444;
        Text(out, std::string(AdUnitStateName(unit.State)), 93.f * u, y + 1.f * u, 4.2f * u, Hex(stateColor), 1.f);
        Text(out,
             "loads " + std::to_string(unit.Loads) + "  fills " + std::to_string(unit.Fills) + "  shows " +
                 std::to_string(unit.Shows) + (unit.LastError != 0 ? "  last error " + std::to_string(unit.LastError) : ""),
             7.f * u, y - 6.f * u, 3.5f * u, Hex(0x9CA3AF));
        y -= 20.f * u;
    }
    Text(out, "Tap to close", 50.f * u, 8.f * u, 4.f * u, Hex(0x9CA3AF), 0.5f);
}

// Forwards each call to the wrapped painter, which may be null, and adds the ad view after that
// painter's overlay so it ends up on top.
class AdViewPainter final : public Render::CanvasPainter {
public:
    explicit AdViewPainter(std::shared_ptr<Render::CanvasPainter> inner) : _inner(std::move(inner)) {}
    void BeginFrame() override {
        if (_inner) _inner->BeginFrame();
    }
    void PaintForCamera(const Camera& camera, Render::DrawList2D& out) override {
        if (_inner) _inner->PaintForCamera(camera, out);
    }
    void PaintOverlay(Render::DrawList2D& out) override {
        if (_inner) _inner->PaintOverlay(out);
        PaintAdView(out, Screen::Width(), Screen::Height());
    }

private:
    std::shared_ptr<Render::CanvasPainter> _inner;
};

// Reports only presses that began this frame, so holding a finger down does not repeat. The first
// such touch wins, the mouse is asked only when there is none, and `where` is left alone when the
// result is false.
bool TappedAt(Vector2& where) {
    for (size_t i = 0; i < Input::TouchCount(); ++i) {
        const Input::Touch touch = Input::GetTouch(i);
        if (touch.Phase == Input::TouchPhase::Began) {
            where = touch.Position;
            return true;
        }
    }
    if (Input::GetMouseButtonDown(0)) {
        where = Input::MousePosition();
        return true;
    }
    return false;
}

}  // namespace

// For 1000 x 2000 the unit is 10, so the centre is (900, 1915) and the radius 60.
AdViewLayout LayoutFor(int32_t width, int32_t height) {
    const float u = static_cast<float>(width) / 100.f;
    return AdViewLayout{{static_cast<float>(width) - 10.f * u, static_cast<float>(height) - 8.5f * u}, 6.f * u};
}

void HandleAdViewInput() {
    const bool escape = Input::GetKeyDown(Input::KeyCode::Escape);
    Vector2 at{0.f};
    const bool tapped = TappedAt(at);
    if (AdNetwork::Shown()) {
        const AdViewLayout layout = LayoutFor(Screen::Width(), Screen::Height());
        // A thumb is wider than the drawn control.
        const bool onClose = tapped && glm::distance(at, layout.CloseCenter) <= layout.CloseRadius * 1.5f;
        // A tap on the control goes to CloseShown even during the countdown, so it never counts as
        // a click on the ad. Whether the ad may close yet is not checked here.
        if (escape || onClose) (void)AdNetwork::CloseShown();
        else if (tapped) (void)AdNetwork::ClickShown();
        // Ends here even when nothing was pressed, so input during an ad cannot also close a
        // debugger that is open.
        return;
    }
    if (AdNetwork::DebuggerOpen() && (escape || tapped)) AdNetwork::CloseDebugger();
}

void AdViewInput::PollEvents() {
    // Without this condition, taps would be read here while the engine is not covered.
    if (Engine::Current().Covered()) HandleAdViewInput();
}

void PaintAdView(Render::DrawList2D& out, int32_t width, int32_t height) {
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const AdViewLayout layout = LayoutFor(width, height);
    if (const auto& ad = AdNetwork::Shown()) {
        // Any kind other than Interstitial is painted as a rewarded ad.
        if (ad->Kind == AdKind::Interstitial) PaintInterstitial(out, *ad, w, h, layout);
        else PaintRewarded(out, *ad, w, h, layout);
        return;
    }
    if (AdNetwork::DebuggerOpen()) PaintDebugger(out, w, h);
}

void InstallAdViewDrawing(Render::RenderModule& render) {
    // Call once, after the game's own painter is set: that painter is captured here, and a second
    // call would wrap the wrapper and paint the ad twice.
    render.SetCanvasPainter(std::make_shared<AdViewPainter>(render.GetCanvasPainter()));
}

}  // namespace Platform::Sdk
