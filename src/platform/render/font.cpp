/*
 * Loads TrueType files through stb_truetype, measures glyphs relative to the em and packs their
 * coverage into one atlas per font. Get walks the candidate paths, FromBytes parses what was read,
 * and the result, found or not, stays in a map of the calling thread. Glyph packs in rows: a pen
 * moves right, drops to a new row when the width runs out, and the atlas is wiped when the height
 * does. A wipe makes quads handed out earlier point at the wrong pixels.
 */
#include "platform/render/font.h"

#include <stb/stb_truetype.h>

#include <cmath>

#include "platform/assets/asset_store.h"
#include "platform/core/log.h"

namespace Platform::Render {

struct Font::Impl {
    stbtt_fontinfo Info{};
    int Ascent = 0;
    int Descent = 0;
    int LineGap = 0;
    int UnitsPerEm = 2048;
};

namespace {
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

// The std::less<> comparator lets Get search by string_view without building a string. The map is
// per thread, so each thread loads its own copy of a font.
std::map<std::string, std::unique_ptr<Font>, std::less<>>& Loaded() {
    thread_local std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
    return fonts;
}
}  // namespace

Font::~Font() = default;

// "fonts/DejaVuSans" gives fonts/DejaVuSans.ttf under the asset root, then plain DejaVuSans.ttf in
// the system folder, where the directory part is dropped.
std::vector<std::filesystem::path> Font::Candidates(std::string_view path) {
    std::filesystem::path relative{std::string(path)};
    if (relative.extension() != ".ttf") relative += ".ttf";
    return {AssetStore::Root() / relative, std::filesystem::path(kSystemFontDir) / relative.filename()};
}

Font* Font::Get(std::string_view path) {
    auto& fonts = Loaded();
    if (auto it = fonts.find(path); it != fonts.end()) return it->second.get();
    std::unique_ptr<Font> font;
    for (const auto& file : Candidates(path)) {
        std::string bytes;
        if (!AssetStore::ReadFile(file, bytes)) continue;
        font = FromBytes(std::move(bytes));
        if (font) break;
    }
    // Kept even when missing, so the error is written once.
    if (!font) Log::Error(Format("Font: |{0}| not found as assets/{0}.ttf nor among the system's DejaVu fonts", path));
    Font* raw = font.get();
    fonts.emplace(std::string(path), std::move(font));
    return raw;
}

std::unique_ptr<Font> Font::FromBytes(std::string bytes) {
    std::unique_ptr<Font> font(new Font());
    // stb_truetype keeps a pointer into this buffer instead of a copy, so the bytes move into the
    // font before parsing and must not change afterwards.
    font->_bytes = std::move(bytes);
    font->_impl = std::make_unique<Impl>();
    const auto* data = reinterpret_cast<const unsigned char*>(font->_bytes.data());
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || stbtt_InitFont(&font->_impl->Info, data, offset) == 0) return nullptr;
    stbtt_GetFontVMetrics(&font->_impl->Info, &font->_impl->Ascent, &font->_impl->Descent, &font->_impl->LineGap);
    // The em square: what "font size" means.
    const float emScale = stbtt_ScaleForMappingEmToPixels(&font->_impl->Info, 1.f);
    // The scale for a one-pixel em is 1 / units, so 1/2048 gives 2048 back; rounding absorbs the
    // float error.
    font->_impl->UnitsPerEm = emScale > 0.f ? static_cast<int>(std::lround(1.f / emScale)) : 2048;
    font->_atlas.assign(static_cast<size_t>(AtlasSize) * AtlasSize, 0);
    return font;
}

float Font::Advance(char32_t glyph, float size) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&_impl->Info, static_cast<int>(glyph), &advance, &bearing);
    return static_cast<float>(advance) * size / static_cast<float>(_impl->UnitsPerEm);
}

float Font::LineHeight(float size) const {
    // Descent is negative below the baseline, so subtracting it adds height: 1900 + 480 + 0 = 2380
    // units come to about 18.6 at size 16 with a 2048 em.
    return static_cast<float>(_impl->Ascent - _impl->Descent + _impl->LineGap) * size / static_cast<float>(_impl->UnitsPerEm);
}

float Font::Ascent(float size) const { return static_cast<float>(_impl->Ascent) * size / static_cast<float>(_impl->UnitsPerEm); }

bool Font::HasGlyph(char32_t glyph) const { return stbtt_FindGlyphIndex(&_impl->Info, static_cast<int>(glyph)) != 0; }

GlyphQuad Font::Glyph(char32_t glyph, int32_t pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 256);
    const uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | static_cast<uint64_t>(glyph);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;

    const float scale = static_cast<float>(pixelSize) / static_cast<float>(_impl->UnitsPerEm);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&_impl->Info, static_cast<int>(glyph), scale, scale, &x0, &y0, &x1, &y1);
    GlyphQuad quad;
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        // One pixel is kept free between glyphs: with the pen at 1000, a glyph 30 wide needs 1031
        // > 1024 and starts a new row.
        if (_penX + w + 1 > AtlasSize) {
            _penX = 1;
            _penY += _rowHeight + 1;
            _rowHeight = 0;
        }
        if (_penY + h + 1 > AtlasSize) {
            // Full: start over; what is still shown is packed again on the next request.
            std::fill(_atlas.begin(), _atlas.end(), uint8_t{0});
            _glyphs.clear();
            _penX = _penY = 1;
            _rowHeight = 0;
        }
        if (w + 2 <= AtlasSize && h + 2 <= AtlasSize) {
            stbtt_MakeCodepointBitmap(&_impl->Info, _atlas.data() + static_cast<size_t>(_penY) * AtlasSize + _penX, w, h,
                                      AtlasSize, scale, scale, static_cast<int>(glyph));
            const float inv = 1.f / static_cast<float>(AtlasSize);
            // stb's boxes grow downwards; ours grow up from the baseline.
            quad.Min = {static_cast<float>(x0), static_cast<float>(-y1)};
            quad.Max = {static_cast<float>(x1), static_cast<float>(-y0)};
            quad.UvMin = {static_cast<float>(_penX) * inv, static_cast<float>(_penY) * inv};
            quad.UvMax = {static_cast<float>(_penX + w) * inv, static_cast<float>(_penY + h) * inv};
            quad.Empty = false;
            _penX += w + 1;
            _rowHeight = std::max(_rowHeight, h);
            ++_atlasVersion;
        }
    }
    // Inkless glyphs are stored too, as Empty quads, so they are not measured again.
    _glyphs.emplace(key, quad);
    return quad;
}

}  // namespace Platform::Render
