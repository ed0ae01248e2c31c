// Feeds arbitrary bytes to the sound and image decoders as the asset store hands them a file's
// bytes: the first byte picks a WAV, an Ogg Vorbis or a PNG file. A file that cannot be read is a
// content error, never a crash, undefined behaviour or an allocation beyond what a game file may
// need. Decoding is bounded tighter than in the game (a second of sound, a small picture) so
// that a run is spent on the decoders' branches rather than on long streams of samples; the
// bounds themselves are checked the same way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/assets/reflection.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"

namespace {
constexpr int32_t kOggSeconds = 1;
constexpr int64_t kPixels = 128 * 128;

void Require(bool holds) {
    if (!holds) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Platform::LogCapture& quiet = *new Platform::LogCapture;  // never destroyed: it ends with the thread
    quiet.Clear();
    if (size == 0) return 0;
    static const std::string names[] = {"clip.wav", "clip.ogg", "image.png"};
    const int kind = data[0] % 3;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    Platform::ReadContext context(names[kind]);
    context.SetQuiet(true);
    switch (kind) {
        case 0: {
            const auto clip = Platform::Audio::AudioClip::FromWavBytes(bytes, names[kind], context);
            Require(clip == nullptr || (clip->Frames() > 0 && clip->Channels() >= 1 && clip->Channels() <= 2));
            break;
        }
        case 1: {
            const auto clip = Platform::Audio::AudioClip::FromOggBytes(bytes, names[kind], context, kOggSeconds);
            Require(clip == nullptr || clip->Length() <= static_cast<float>(kOggSeconds) + 0.1f);
            break;
        }
        default: {
            const auto image = Platform::Render::Texture::FromBytes(bytes, names[kind], context, kPixels);
            Require(image == nullptr || static_cast<int64_t>(image->Width()) * image->Height() <= kPixels);
            break;
        }
    }
    return 0;
}
