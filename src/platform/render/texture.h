#pragma once
// A picture on the CPU side: RGBA, 8 bits a channel, rows from the top. PNG files under assets/
// load as textures ("sprites/coin.png"); the renderer uploads them when first drawn.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"
#include "platform/math.h"

namespace Platform {
class ReadContext;
}

namespace Platform::Render {

enum class TextureWrap : int32_t { Repeat = 0, Clamp = 1 };

class Texture final : public Asset {
public:
    IRONVALE_ASSET(Texture, Asset)

    Texture() = default;
    // A texture of this size from RGBA pixels (width × height × 4 bytes); a wrong size gives an
    // empty texture and an error line.
    Texture(int32_t width, int32_t height, std::vector<uint8_t> rgba);

    // Reads a PNG or JPEG file; null with a problem in `context` otherwise.
    [[nodiscard]] static std::unique_ptr<Texture> FromFile(const std::filesystem::path& file, ReadContext& context);
    // Larger image files are refused before they are decoded.
    static constexpr int32_t MaxFileSide = 8192;
    static constexpr int64_t MaxFilePixels = 16 * 1024 * 1024;
    // The same from a file's bytes already read; `name` is what error lines call the file. A
    // caller may ask for fewer pixels than MaxFilePixels (never more).
    [[nodiscard]] static std::unique_ptr<Texture> FromBytes(std::string_view bytes, const std::string& name,
                                                            ReadContext& context, int64_t maxPixels = MaxFilePixels);

    [[nodiscard]] int32_t Width() const { return _width; }
    [[nodiscard]] int32_t Height() const { return _height; }
    // Decoded here on first use when the file's pixels were left for later (DecodeOnFirstUse).
    [[nodiscard]] const std::vector<uint8_t>& Pixels() const;
    // The pixel at x (from the left), y (from the top); transparent black outside.
    [[nodiscard]] Color GetPixel(int32_t x, int32_t y) const;
    [[nodiscard]] TextureWrap Wrap() const { return _wrap; }
    void SetWrap(TextureWrap wrap) { _wrap = wrap; ++_version; }
    // Bumped when the pixels or the sampling change, so the uploaded copy is refreshed.
    [[nodiscard]] uint64_t Version() const { return _version; }

    // Whether image files read in this engine keep their compressed bytes and decode them the
    // first time their pixels are asked for: a run nobody watches never draws most of them. The
    // size is known (and checked) at once either way. Off unless set; off again when the engine ends.
    static void SetDecodeOnFirstUse(bool later);
    [[nodiscard]] static bool DecodesOnFirstUse();

private:
    void Decode() const;

    int32_t _width = 0;
    int32_t _height = 0;
    mutable std::vector<uint8_t> _pixels;
    mutable std::string _encoded;  // the file's bytes, until decoded
    std::string _name;             // what a late error line calls the file
    TextureWrap _wrap = TextureWrap::Repeat;
    uint64_t _version = 1;
};

}  // namespace Platform::Render

IRONVALE_ENUM_NAMES(Platform::Render::TextureWrap, Repeat, Clamp)
