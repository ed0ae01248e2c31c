#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"

namespace {

using Platform::Render::Texture;

// A 2×1 PNG: one red pixel, one half-transparent blue one.
std::string SmallPng() {
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 128};
    std::string out;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<size_t>(size));
    };
    stbi_write_png_to_func(append, &out, 2, 1, 4, pixels, 8);
    return out;
}

// The same file with the length of its first chunk after the header (the image data) replaced.
std::string ClaimingFirstDataChunk(std::string png, uint32_t length) {
    const size_t at = 8 + 25;  // signature, then the header chunk (length, type, 13 bytes, check value)
    for (int i = 0; i < 4; ++i) png[at + static_cast<size_t>(i)] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
    return png;
}

// The header chunk of `png` saying `width` × `height`.
std::string Claiming(std::string png, uint32_t width, uint32_t height) {
    for (int i = 0; i < 4; ++i) {
        png[16 + static_cast<size_t>(i)] = static_cast<char>((width >> (24 - 8 * i)) & 0xFF);
        png[20 + static_cast<size_t>(i)] = static_cast<char>((height >> (24 - 8 * i)) & 0xFF);
    }
    return png;
}

TEST(TextureFiles, DecodeWithinBoundsOrReportTheFile) {
    struct Case {
        const char* Name;
        std::string Bytes;
        int64_t MaxPixels;
        bool Loads;
        const char* Says;  // in the error line
    };
    const Case cases[] = {
        {"a small picture", SmallPng(), Texture::MaxFilePixels, true, ""},
        {"fewer pixels asked for", SmallPng(), 1, false, "2x1"},
        {"an image-data chunk claiming gigabytes", ClaimingFirstDataChunk(SmallPng(), 0x7FFFFFF0u),
         Texture::MaxFilePixels, false, "claims more bytes"},
        {"a header claiming a huge picture", Claiming(SmallPng(), 8000, 8000), Texture::MaxFilePixels, false, "8000x8000"},
        {"not an image", "plain text, no picture", Texture::MaxFilePixels, false, "neither a PNG nor a JPEG"},
        {"a picture of another format", "P6\n2 1\n255\n\xFF\0\0\0\0\xFF", Texture::MaxFilePixels, false,
         "neither a PNG nor a JPEG"},
        {"nothing", "", Texture::MaxFilePixels, false, "could not be read"},
    };
    for (const Case& c : cases) {
        Platform::ReadContext context("sprites/test.png");
        context.SetQuiet(true);
        const auto texture = Texture::FromBytes(c.Bytes, "sprites/test.png", context, c.MaxPixels);
        ASSERT_EQ(texture != nullptr, c.Loads) << c.Name;
        if (c.Loads) {
            EXPECT_EQ(texture->Width(), 2) << c.Name;
            EXPECT_EQ(texture->Height(), 1) << c.Name;
            EXPECT_EQ(texture->Pixels()[7], 128) << c.Name;
            EXPECT_TRUE(context.Problems().empty()) << c.Name;
            continue;
        }
        ASSERT_EQ(context.Problems().size(), 1u) << c.Name;
        const std::string line = context.Problems()[0].ToString();
        EXPECT_NE(line.find("sprites/test.png"), std::string::npos) << c.Name << ": " << line;
        EXPECT_NE(line.find(c.Says), std::string::npos) << c.Name << ": " << line;
    }
}

// The same file with its compressed image data broken just after the header: the size can be read,
// the pixels cannot.
std::string BrokenData(std::string png) {
    png[8 + 25 + 8] = static_cast<char>(0xFF);  // the first byte of the image data (the zlib header)
    return png;
}

// Pictures left for later have their size checked at once and give the pixels an eager decode
// gives; ones that cannot be decoded turn into a transparent picture of their size, said once.
TEST(TextureFiles, DecodedOnFirstUseGiveWhatADecodeAtOnceGives) {
    struct Later {
        explicit Later(bool on) { Texture::SetDecodeOnFirstUse(on); }
        ~Later() { Texture::SetDecodeOnFirstUse(false); }
    };
    const std::vector<uint8_t> small = {255, 0, 0, 255, 0, 0, 255, 128};
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Later;
        bool Loads;
        std::vector<uint8_t> Pixels;
        size_t LateErrors;
    };
    const Case cases[] = {
        {"at once", SmallPng(), false, true, small, 0},
        {"later", SmallPng(), true, true, small, 0},
        {"broken data at once", BrokenData(SmallPng()), false, false, {}, 0},
        {"broken data later", BrokenData(SmallPng()), true, true, std::vector<uint8_t>(8, 0), 1},
        {"a huge header later", Claiming(SmallPng(), 8000, 8000), true, false, {}, 0},
    };
    for (const Case& c : cases) {
        const Later later(c.Later);
        Platform::LogCapture log;
        Platform::ReadContext context("sprites/test.png");
        context.SetQuiet(true);
        const auto texture = Texture::FromBytes(c.Bytes, "sprites/test.png", context);
        ASSERT_EQ(texture != nullptr, c.Loads) << c.Name;
        EXPECT_EQ(context.Problems().empty(), c.Loads) << c.Name;
        if (!c.Loads) continue;
        EXPECT_EQ(texture->Width(), 2) << c.Name;
        EXPECT_EQ(texture->Height(), 1) << c.Name;
        EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u) << c.Name;
        EXPECT_EQ(texture->Pixels(), c.Pixels) << c.Name;
        EXPECT_EQ(texture->GetPixel(1, 0).a, c.Pixels[7] / 255.f) << c.Name;
        EXPECT_EQ(texture->Pixels(), c.Pixels) << c.Name << ": decoded once";
        EXPECT_EQ(log.Count(Platform::LogLevel::Error), c.LateErrors) << c.Name;
        if (c.LateErrors > 0) {
            EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "sprites/test.png")) << c.Name;
        }
    }
}

}  // namespace
