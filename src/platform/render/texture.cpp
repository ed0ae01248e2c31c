#include "platform/render/texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/assets/asset_store.h"
#include "platform/core/engine_state.h"
#include "platform/core/log.h"

IRONVALE_REGISTER_ASSET(Platform::Render::Texture)

namespace Platform::Render {

namespace {
// The PNG reader grows its buffer to the length a chunk claims before it reads the chunk: a few
// bytes claiming an image-data chunk of gigabytes would have it ask for them (found by the media
// fuzzer). A PNG file is read only when each chunk fits in what is left of it.
constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The game's pictures are PNG and JPEG files. The image reader would take a dozen other formats
// whatever the file's name, and its reader of one of them (PNM) reads past its buffer on some
// files (found by the media fuzzer): nothing else reaches it.
bool PngOrJpeg(std::string_view bytes) {
    return bytes.substr(0, kPngSignature.size()) == kPngSignature || bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3);
}

bool PngChunksFit(std::string_view bytes) {
    if (bytes.substr(0, kPngSignature.size()) != kPngSignature) return true;  // a JPEG file
    size_t at = kPngSignature.size();
    while (bytes.size() - at >= 8) {
        uint64_t length = 0;
        for (size_t i = 0; i < 4; ++i) length = length << 8 | static_cast<uint8_t>(bytes[at + i]);
        at += 8;  // length and type
        if (length > bytes.size() - at) return false;
        at += static_cast<size_t>(length);
        at += std::min<size_t>(4, bytes.size() - at);  // its check value
    }
    return true;
}

bool& DecodeLater() {
    thread_local bool later = false;
    return later;
}

[[maybe_unused]] const bool kDecodeNowWithEngine = ResetWithEngine([] { DecodeLater() = false; });

// The pixels of checked image bytes as RGBA rows from the top; empty when they cannot be decoded.
std::vector<uint8_t> DecodeRgba(std::string_view bytes, int& w, int& h) {
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                          &w, &h, &channels, 4);
    if (data == nullptr) return {};
    std::vector<uint8_t> pixels(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    stbi_image_free(data);
    return pixels;
}

// Pictures are files with their own loader; the store picks it by extension.
[[maybe_unused]] const bool kLoadersRegistered = [] {
    auto loader = [](const std::filesystem::path& file, ReadContext& context) -> std::unique_ptr<Asset> {
        return Texture::FromFile(file, context);
    };
    AssetStore::RegisterFileLoader(".png", loader);
    AssetStore::RegisterFileLoader(".jpg", loader);
    return true;
}();
}  // namespace

Texture::Texture(int32_t width, int32_t height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) {
        Log::Error(Format("Texture: |{0}|x|{1}| with |{2}| bytes refused, it needs width × height × 4 bytes", width,
                          height, rgba.size()));
        return;
    }
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
}

std::unique_ptr<Texture> Texture::FromFile(const std::filesystem::path& file, ReadContext& context) {
    std::string bytes;
    if (!AssetStore::ReadFile(file, bytes)) {
        context.Error("image file '" + file.string() + "' not found");
        return nullptr;
    }
    return FromBytes(bytes, file.string(), context);
}

std::unique_ptr<Texture> Texture::FromBytes(std::string_view bytes, const std::string& name, ReadContext& context,
                                            int64_t maxPixels) {
    const int64_t pixelBound = std::clamp<int64_t>(maxPixels, 0, MaxFilePixels);
    if (!PngOrJpeg(bytes)) {
        context.Error("image '" + name + "' could not be read: it is neither a PNG nor a JPEG file");
        return nullptr;
    }
    if (!PngChunksFit(bytes)) {
        context.Error("image '" + name + "' could not be read: a PNG chunk claims more bytes than the file holds");
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // The header first: a few bytes can claim a picture of gigabytes. Bytes whose header cannot be
    // read are not handed to the decoder, which would then size its buffers unchecked.
    if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h,
                              &channels) == 0) {
        context.Error("image '" + name + "' could not be read: " + stbi_failure_reason());
        return nullptr;
    }
    if (w > MaxFileSide || h > MaxFileSide || static_cast<int64_t>(w) * h > pixelBound) {
        context.Error(Format("image '{0}' is {1}x{2}; at most {3} pixels a side and {4} pixels in all are read",
                             name, w, h, MaxFileSide, pixelBound));
        return nullptr;
    }
    if (DecodeLater()) {
        auto texture = std::make_unique<Texture>();
        texture->_width = w;
        texture->_height = h;
        texture->_encoded.assign(bytes);
        texture->_name = name;
        return texture;
    }
    std::vector<uint8_t> pixels = DecodeRgba(bytes, w, h);
    if (pixels.empty()) {
        context.Error("image '" + name + "' could not be read: " + stbi_failure_reason());
        return nullptr;
    }
    return std::make_unique<Texture>(w, h, std::move(pixels));
}

void Texture::SetDecodeOnFirstUse(bool later) { DecodeLater() = later; }

bool Texture::DecodesOnFirstUse() { return DecodeLater(); }

const std::vector<uint8_t>& Texture::Pixels() const {
    if (!_encoded.empty()) Decode();
    return _pixels;
}

void Texture::Decode() const {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = DecodeRgba(_encoded, w, h);
    _encoded.clear();
    _encoded.shrink_to_fit();
    if (!pixels.empty() && w == _width && h == _height) {
        _pixels = std::move(pixels);
        return;
    }
    // The header said what size it is: a picture that cannot be decoded stays transparent at that size.
    Log::Error(Format("Texture: image '{0}' could not be read: {1}", _name,
                      pixels.empty() ? std::string(stbi_failure_reason()) : std::string("its size changed while decoding")));
    _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4u, 0);
}

Color Texture::GetPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color(0.f);
    const std::vector<uint8_t>& pixels = Pixels();
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4u;
    return Color(pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]) / 255.f;
}

}  // namespace Platform::Render
