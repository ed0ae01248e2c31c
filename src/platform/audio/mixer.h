#pragma once
// The game's own mixer: voices of 16-bit clips, each at its gain and pitch (resampled linearly),
// looping or not, summed under the listener's gain into 16-bit stereo. What the device backend
// hands the sound card and the loopback backend throws away.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Platform::Audio {
class AudioClip;
}

namespace Platform::Audio::Detail {

// A clip's samples as the mixer keeps them (copied: a voice outlives nothing it plays).
struct Sound {
    const AudioClip* Clip = nullptr;
    std::vector<int16_t> Samples;
    int32_t Channels = 1;
    int32_t Frequency = 0;
    int64_t Frames = 0;
};

struct Voice {
    std::shared_ptr<const Sound> Played;
    double Position = 0.0;  // in the clip's frames
    float Gain = 1.f;
    float Pitch = 1.f;
    bool Loop = false;
    bool Done = false;  // ran past its end; silent until stopped
};

class Mixer {
public:
    // A voice of `clip` from `offset` seconds; 0 for a clip with nothing to play.
    uint32_t Start(AudioClip& clip, float gain, float pitch, bool loop, float offset);
    void Change(uint32_t voice, const std::function<void(Voice&)>& change);
    void Stop(uint32_t voice);
    void SetListenerGain(float gain);
    // Voices that still sound.
    [[nodiscard]] size_t Playing() const;
    // The next `frames` stereo frames at `rate` (any thread; the mixer locks itself).
    void Mix(int16_t* out, size_t frames, int32_t rate);

private:
    void MixVoice(Voice& voice, size_t frames, int32_t rate);

    mutable std::mutex _mutex;
    std::unordered_map<uint32_t, Voice> _voices;
    std::unordered_map<uint32_t, std::shared_ptr<const Sound>> _sounds;  // by the id set on the clip
    std::vector<float> _mix;
    float _listenerGain = 1.f;
    uint32_t _nextVoice = 1;
};

}  // namespace Platform::Audio::Detail
