#pragma once
// A sound: 16-bit samples, one or two channels, at the file's rate. WAV files (plain 16-bit ones
// read here, the rest with SDL) and OGG files (stb_vorbis, once our own reading of their headers
// found them sound) under assets/ load as clips ("audio/melee_hit.wav").

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset.h"

namespace Platform {
class ReadContext;
}

namespace Platform::Audio {

class AudioClip final : public Asset {
public:
    IRONVALE_ASSET(AudioClip, Asset)

    AudioClip() = default;
    // Interleaved samples; a rate or channel count out of range gives an empty clip and an error line.
    AudioClip(int32_t frequency, int32_t channels, std::vector<int16_t> samples);

    [[nodiscard]] static std::unique_ptr<AudioClip> FromWav(const std::filesystem::path& file, ReadContext& context);
    [[nodiscard]] static std::unique_ptr<AudioClip> FromOgg(const std::filesystem::path& file, ReadContext& context);
    // Longer Ogg files are refused (music included, a game's clip is minutes at most).
    static constexpr int32_t MaxOggSeconds = 600;
    // The same from a file's bytes already read; `name` is what error lines call the file. A
    // caller that wants less than MaxOggSeconds (a tool reading many files) passes its own bound.
    [[nodiscard]] static std::unique_ptr<AudioClip> FromWavBytes(std::string_view bytes, const std::string& name,
                                                                 ReadContext& context);
    [[nodiscard]] static std::unique_ptr<AudioClip> FromOggBytes(std::string_view bytes, const std::string& name,
                                                                 ReadContext& context,
                                                                 int32_t maxSeconds = MaxOggSeconds);

    [[nodiscard]] int32_t Frequency() const { return _frequency; }
    [[nodiscard]] int32_t Channels() const { return _channels; }
    // Sample frames (one sample per channel each).
    [[nodiscard]] int64_t Frames() const { return _channels > 0 ? static_cast<int64_t>(_samples.size()) / _channels : 0; }
    // Seconds.
    [[nodiscard]] float Length() const;
    [[nodiscard]] const std::vector<int16_t>& Samples() const { return _samples; }

    // The backend's copy of the samples (0: not made yet).
    [[nodiscard]] uint32_t BackendBuffer() const { return _backendBuffer; }
    void SetBackendBuffer(uint32_t id) { _backendBuffer = id; }

private:
    int32_t _frequency = 0;
    int32_t _channels = 0;
    std::vector<int16_t> _samples;
    uint32_t _backendBuffer = 0;
};

}  // namespace Platform::Audio
