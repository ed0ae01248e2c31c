// Feeds arbitrary bytes to the sound and image decoders as the asset store hands them files: the
// first byte picks a WAV, an Ogg Vorbis or a PNG file. A file that cannot be read is a content
// error, never a crash, undefined behaviour or an allocation beyond what a game file may need.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/assets/asset_store.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Platform::LogCapture& quiet = *new Platform::LogCapture;  // never destroyed, as above
    static const std::filesystem::path scratch = [] {
        auto dir = std::filesystem::temp_directory_path() / ("ironvale-fuzz-media-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Platform::AssetStore::SetRoot(dir);
        return dir;
    }();
    quiet.Clear();
    if (size == 0) return 0;
    static const char* const names[] = {"clip.wav", "clip.ogg", "image.png"};
    const int kind = data[0] % 3;
    const std::filesystem::path file = scratch / names[kind];
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    Platform::ReadContext context(names[kind]);
    context.SetQuiet(true);
    switch (kind) {
        case 0: (void)Platform::Audio::AudioClip::FromWav(file, context); break;
        case 1: (void)Platform::Audio::AudioClip::FromOgg(file, context); break;
        default: (void)Platform::Render::Texture::FromFile(file, context); break;
    }
    return 0;
}
