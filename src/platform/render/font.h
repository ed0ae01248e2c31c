#pragma once
// A TrueType font (DejaVu Sans by default, Latin and Cyrillic alike) measured in interface units
// and rasterised on demand into one glyph atlas per font. Content names fonts by path
// ("fonts/DejaVuSans"): assets/fonts/<name>.ttf when the game ships one, else the system's copy
// of that DejaVu face.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace Platform::Render {

struct GlyphQuad {
    // In pixels of the rasterised size, relative to the pen on the baseline, y up.
    Vector2 Min{0.f};
    Vector2 Max{0.f};
    // In the atlas, 0..1, v from the top.
    Vector2 UvMin{0.f};
    Vector2 UvMax{0.f};
    bool Empty = true;  // spaces and glyphs with no ink
};

class Font {
public:
    static constexpr int32_t AtlasSize = 1024;

    // The font at this content path, loaded once; null (one error line) when it cannot be read.
    [[nodiscard]] static Font* Get(std::string_view path);
    // Where a content path is looked for, in order.
    [[nodiscard]] static std::vector<std::filesystem::path> Candidates(std::string_view path);
    [[nodiscard]] static std::unique_ptr<Font> FromBytes(std::string bytes);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Pen advance of a code point at this size (em size in interface units).
    [[nodiscard]] float Advance(char32_t glyph, float size) const;
    // Baseline to baseline at line spacing 1.
    [[nodiscard]] float LineHeight(float size) const;
    // Top of the line to the baseline.
    [[nodiscard]] float Ascent(float size) const;
    [[nodiscard]] bool HasGlyph(char32_t glyph) const;

    // The glyph rasterised at `pixelSize` (rounded), packed into the atlas on first use. When the
    // atlas is full it is emptied and refilled, so callers ask again each frame.
    [[nodiscard]] GlyphQuad Glyph(char32_t glyph, int32_t pixelSize);

    // One byte of coverage per pixel, AtlasSize × AtlasSize, rows from the top.
    [[nodiscard]] const std::vector<uint8_t>& AtlasPixels() const { return _atlas; }
    // Bumped whenever the atlas pixels change.
    [[nodiscard]] uint64_t AtlasVersion() const { return _atlasVersion; }

private:
    Font() = default;
    struct Impl;

    std::string _bytes;
    std::unique_ptr<Impl> _impl;
    std::vector<uint8_t> _atlas;
    uint64_t _atlasVersion = 1;
    std::map<uint64_t, GlyphQuad> _glyphs;  // (pixel size << 32 | code point) → quad
    int32_t _penX = 1;
    int32_t _penY = 1;
    int32_t _rowHeight = 0;
};

}  // namespace Platform::Render
