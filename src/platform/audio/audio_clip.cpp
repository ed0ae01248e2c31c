#include "platform/audio/audio_clip.h"

// The decoder itself is in libstb; only its declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/assets/asset_store.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/internal/vorbis_headers.h"
#include "platform/core/log.h"
#include "platform/core/sdl_library.h"

IRONVALE_REGISTER_ASSET(Platform::Audio::AudioClip)

namespace Platform::Audio {

namespace {
uint32_t Little32(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

uint16_t Little16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// A plain WAV file: one "fmt " chunk of 16-bit integer samples, one or two channels, then a data
// chunk the file holds whole, nothing odd about either. Such a file needs no conversion, and its
// samples are read here; anything else goes to SDL's reader, which knows every variant.
bool ReadPlainWav(std::string_view bytes, int32_t& frequency, int32_t& channels, std::vector<int16_t>& samples) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return false;
    if (Little32(bytes, 4) != bytes.size() - 8) return false;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const uint64_t size = Little32(bytes, at + 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body) return false;
        if (id == "fmt ") {
            if (haveFormat || size != 16) return false;
            const uint16_t tag = Little16(bytes, body);
            const uint16_t count = Little16(bytes, body + 2);
            const uint32_t rate = Little32(bytes, body + 4);
            const uint16_t block = Little16(bytes, body + 12);
            const uint16_t bits = Little16(bytes, body + 14);
            if (tag != 1 || bits != 16 || count < 1 || count > 2 || block != count * 2 || rate == 0 ||
                rate > 0x7FFFFFFFu || Little32(bytes, body + 8) != rate * block)
                return false;
            frequency = static_cast<int32_t>(rate);
            channels = count;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || size == 0 || size % static_cast<uint64_t>(channels * 2) != 0) return false;
            if (body + size + (size & 1) != bytes.size()) return false;  // the data chunk comes last
            samples.resize(size / 2);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<int16_t>(Little16(bytes, body + 2 * i));
            return true;
        } else if (id == "fact" || id == "LIST") {
            // Notes and counts the samples do not need.
        } else {
            return false;
        }
        at = body + size + (size & 1);
    }
    return false;
}

// The WAV reader allocates every chunk at the length the chunk claims: a few bytes claiming a
// data chunk of gigabytes would have it ask for them. A file is read only when it is a RIFF WAVE
// file (the reader would take headerless ones too) and each chunk fits in what is left of it
// (a cut-off data chunk may claim up to the file's size).
bool WavChunksFit(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return false;
    size_t at = 12;
    while (bytes.size() - at >= 8) {
        const uint64_t length = Little32(bytes, at + 4);
        const bool data = bytes.substr(at, 4) == "data";
        at += 8;
        // A cut-off data chunk is read as far as it goes, the claim bounded by the file's own size.
        if (length > bytes.size() - at) return data && length <= bytes.size();
        at += static_cast<size_t>(length);
        if (at == bytes.size()) break;
        at += length & 1;  // chunks are padded to an even length
        if (at > bytes.size()) break;
    }
    return true;
}

// The working memory of one Ogg decoder, given to it whole.
class OggMemory {
public:
    static constexpr size_t First = size_t{256} << 10;
    static constexpr size_t Most = size_t{16} << 20;
    void Give(size_t bytes) { _block.reset(new char[bytes]); }
    [[nodiscard]] char* Data() const { return _block.get(); }

private:
    std::unique_ptr<char[]> _block;
};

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
    return FromWavBytes(bytes, file.string(), context);
}

std::unique_ptr<AudioClip> AudioClip::FromOgg(const std::filesystem::path& file, ReadContext& context) {
    std::string bytes;
    if (!AssetStore::ReadFile(file, bytes)) {
        context.Error("sound file '" + file.string() + "' not found");
        return nullptr;
    }
    return FromOggBytes(bytes, file.string(), context);
}

std::unique_ptr<AudioClip> AudioClip::FromWavBytes(std::string_view bytes, const std::string& name, ReadContext& context) {
    if (!WavChunksFit(bytes)) {
        context.Error("sound '" + name + "' could not be read: it is not a RIFF WAVE file whose chunks fit in it");
        return nullptr;
    }
    {
        int32_t frequency = 0;
        int32_t channels = 0;
        std::vector<int16_t> samples;
        if (ReadPlainWav(bytes, frequency, channels, samples)) {
            if (frequency < 1000 || frequency > 192000) {
                context.Error(Format("sound '{0}' has a rate of {1} Hz", name, frequency));
                return nullptr;
            }
            return std::make_unique<AudioClip>(frequency, channels, std::move(samples));
        }
    }
    const Sdl::Library* sdl = Sdl::Get();
    if (sdl == nullptr) {
        context.Error("sound '" + name + "' needs SDL's reader, which could not be loaded");
        return nullptr;
    }
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = sdl->RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (sdl->LoadWAV_RW(rw, 1, &format, &buffer, &length) == nullptr) {
        context.Error("sound '" + name + "' could not be read: " + sdl->GetError());
        return nullptr;
    }
    if (length == 0) {
        sdl->FreeWAV(buffer);
        context.Error("sound '" + name + "' has no samples");
        return nullptr;
    }
    // A rate the mixer cannot play is refused here, with the file named, rather than giving an empty clip.
    if (format.freq < 1000 || format.freq > 192000) {
        sdl->FreeWAV(buffer);
        context.Error(Format("sound '{0}' has a rate of {1} Hz", name, format.freq));
        return nullptr;
    }
    // Whatever the file holds becomes 16-bit samples with its own rate and channels.
    const int channels = std::clamp<int>(format.channels, 1, 2);
    SDL_AudioCVT cvt;
    if (sdl->BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, static_cast<Uint8>(channels), format.freq) < 0) {
        sdl->FreeWAV(buffer);
        context.Error("sound '" + name + "' has a sample format that cannot be converted");
        return nullptr;
    }
    std::vector<uint8_t> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::copy_n(buffer, length, work.data());
    sdl->FreeWAV(buffer);
    cvt.len = static_cast<int>(length);
    cvt.buf = work.data();
    if (cvt.needed != 0 && sdl->ConvertAudio(&cvt) != 0) {
        context.Error("sound '" + name + "' could not be converted: " + sdl->GetError());
        return nullptr;
    }
    const size_t bytesOut = cvt.needed != 0 ? static_cast<size_t>(cvt.len_cvt) : length;
    std::vector<int16_t> samples(bytesOut / sizeof(int16_t));
    // A data chunk of no samples (found by the media fuzzer) is no sound.
    if (samples.size() < static_cast<size_t>(channels)) {
        context.Error("sound '" + name + "' has no samples");
        return nullptr;
    }
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    return std::make_unique<AudioClip>(format.freq, channels, std::move(samples));
}

std::unique_ptr<AudioClip> AudioClip::FromOggBytes(std::string_view bytes, const std::string& name, ReadContext& context,
                                                    int32_t maxSeconds) {
    const std::string problem = Vorbis::CheckHeaders(bytes);
    if (!problem.empty()) {
        context.Error("sound '" + name + "' is not a readable Ogg Vorbis file: " + problem);
        return nullptr;
    }
    // The decoder takes all its memory from one block of ours, so that nothing it is asked for
    // can exceed the block or outlive the decoder. A block too small says so and a larger one
    // is tried, up to a bound far above what a sound's headers need.
    OggMemory memory;
    int error = 0;
    stb_vorbis* vorbis = nullptr;
    for (size_t bytesGiven = OggMemory::First; vorbis == nullptr && bytesGiven <= OggMemory::Most; bytesGiven *= 4) {
        memory.Give(bytesGiven);
        stb_vorbis_alloc block{memory.Data(), static_cast<int>(bytesGiven)};
        vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &error, &block);
        if (vorbis == nullptr && error != VORBIS_outofmem) break;
    }
    if (vorbis == nullptr) {
        context.Error(error == VORBIS_outofmem ? "sound '" + name + "' needs more memory to decode than any sound may"
                                               : "sound '" + name + "' is not a readable Ogg Vorbis file");
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const int channels = info.channels;
    const int rate = static_cast<int>(info.sample_rate);
    if (channels < 1 || rate < 1000 || rate > 192000) {
        stb_vorbis_close(vorbis);
        context.Error(Format("sound '{0}' has {1} channels at {2} Hz", name, channels, rate));
        return nullptr;
    }
    // Decoded piece by piece, up to a bound: a small file of tiny packets can claim hours.
    const int kept = std::min(channels, 2);
    const int32_t seconds = std::clamp(maxSeconds, 0, MaxOggSeconds);
    const int64_t maxFrames = static_cast<int64_t>(rate) * seconds;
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
            context.Error(Format("sound '{0}' is longer than {1} seconds", name, seconds));
            return nullptr;
        }
    }
    stb_vorbis_close(vorbis);
    return std::make_unique<AudioClip>(rate, kept, std::move(samples));
}

}  // namespace Platform::Audio
