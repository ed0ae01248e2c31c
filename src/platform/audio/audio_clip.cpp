#include "platform/audio/audio_clip.h"

#include <SDL.h>
// The decoder itself is in libstb; only its declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/assets/asset_store.h"
#include "platform/audio/audio_module.h"
#include "platform/core/log.h"

IRONVALE_REGISTER_ASSET(Platform::Audio::AudioClip)

namespace Platform::Audio {

namespace {
[[maybe_unused]] const bool kLoadersRegistered = [] {
    AssetStore::RegisterFileLoader(".wav", [](const std::filesystem::path& file, ReadContext& context) -> std::unique_ptr<Asset> {
        return AudioClip::FromWav(file, context);
    });
    AssetStore::RegisterFileLoader(".ogg", [](const std::filesystem::path& file, ReadContext& context) -> std::unique_ptr<Asset> {
        return AudioClip::FromOgg(file, context);
    });
    return true;
}();
}  // namespace

AudioClip::AudioClip(int32_t frequency, int32_t channels, std::vector<int16_t> samples) {
    if (frequency < 1000 || frequency > 192000 || channels < 1 || channels > 2 ||
        samples.size() % static_cast<size_t>(std::max(channels, 1)) != 0) {
        Log::Error(Format("AudioClip: |{0}| Hz, |{1}| channels, |{2}| samples refused", frequency, channels, samples.size()));
        return;
    }
    _frequency = frequency;
    _channels = channels;
    _samples = std::move(samples);
}

float AudioClip::Length() const {
    return _frequency > 0 ? static_cast<float>(static_cast<double>(Frames()) / static_cast<double>(_frequency)) : 0.f;
}

std::unique_ptr<AudioClip> AudioClip::FromWav(const std::filesystem::path& file, ReadContext& context) {
    std::string bytes;
    if (!AssetStore::ReadFile(file, bytes)) {
        context.Error("sound file '" + file.string() + "' not found");
        return nullptr;
    }
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length) == nullptr) {
        context.Error("sound '" + file.string() + "' could not be read: " + SDL_GetError());
        return nullptr;
    }
    // Whatever the file holds becomes 16-bit samples with its own rate and channels.
    const int channels = std::clamp<int>(format.channels, 1, 2);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, static_cast<Uint8>(channels), format.freq) < 0) {
        SDL_FreeWAV(buffer);
        context.Error("sound '" + file.string() + "' has a sample format that cannot be converted");
        return nullptr;
    }
    std::vector<uint8_t> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::copy_n(buffer, length, work.data());
    SDL_FreeWAV(buffer);
    cvt.len = static_cast<int>(length);
    cvt.buf = work.data();
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
        context.Error("sound '" + file.string() + "' could not be converted: " + SDL_GetError());
        return nullptr;
    }
    const size_t bytesOut = cvt.needed != 0 ? static_cast<size_t>(cvt.len_cvt) : length;
    std::vector<int16_t> samples(bytesOut / sizeof(int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    return std::make_unique<AudioClip>(format.freq, channels, std::move(samples));
}

std::unique_ptr<AudioClip> AudioClip::FromOgg(const std::filesystem::path& file, ReadContext& context) {
    std::string bytes;
    if (!AssetStore::ReadFile(file, bytes)) {
        context.Error("sound file '" + file.string() + "' not found");
        return nullptr;
    }
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &error, nullptr);
    if (vorbis == nullptr) {
        context.Error("sound '" + file.string() + "' is not a readable Ogg Vorbis file");
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const int channels = info.channels;
    const int rate = static_cast<int>(info.sample_rate);
    if (channels < 1 || rate < 1000 || rate > 192000) {
        stb_vorbis_close(vorbis);
        context.Error(Format("sound '{0}' has {1} channels at {2} Hz", file.string(), channels, rate));
        return nullptr;
    }
    // Decoded piece by piece, up to a bound: a small file of tiny packets can claim hours.
    const int kept = std::min(channels, 2);
    const int64_t maxFrames = static_cast<int64_t>(rate) * MaxOggSeconds;
    std::vector<int16_t> samples;
    std::vector<short> piece(4096 * static_cast<size_t>(channels));
    int64_t frames = 0;
    for (;;) {
        const int got = stb_vorbis_get_samples_short_interleaved(vorbis, channels, piece.data(), static_cast<int>(piece.size()));
        if (got <= 0) break;
        // More than two channels: the first two are kept.
        for (int f = 0; f < got; ++f)
            for (int c = 0; c < kept; ++c) samples.push_back(piece[static_cast<size_t>(f) * channels + c]);
        frames += got;
        if (frames > maxFrames) {
            stb_vorbis_close(vorbis);
            context.Error(Format("sound '{0}' is longer than {1} seconds", file.string(), MaxOggSeconds));
            return nullptr;
        }
    }
    stb_vorbis_close(vorbis);
    return std::make_unique<AudioClip>(rate, kept, std::move(samples));
}

}  // namespace Platform::Audio
