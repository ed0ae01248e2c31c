#pragma once
// Where sound goes: OpenAL on the machine's device, OpenAL's loopback device when there is no
// sound card (mixed and thrown away, so the same code runs in CI), or nothing at all. Voices are
// fire-and-forget: the audio module keeps clip time and tells the backend when a voice ends.

#include <cstdint>
#include <memory>
#include <string>

namespace Platform::Audio {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // "device", "loopback" or "silent".
    [[nodiscard]] virtual const char* Kind() const = 0;
    // A playing voice of `clip` from `offset` seconds; 0 when the backend plays nothing.
    virtual uint32_t Start(AudioClip& clip, float gain, float pitch, bool loop, float offset) = 0;
    virtual void SetGain(uint32_t voice, float gain) = 0;
    virtual void SetPitch(uint32_t voice, float pitch) = 0;
    virtual void SetLoop(uint32_t voice, bool loop) = 0;
    virtual void Stop(uint32_t voice) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void SetListenerGain(float gain) = 0;
    // Once a frame with the real seconds that passed.
    virtual void Update(float seconds) = 0;
};

// Plays nothing; clip time is kept by the module all the same.
class SilentBackend final : public AudioBackend {
public:
    [[nodiscard]] const char* Kind() const override { return "silent"; }
    uint32_t Start(AudioClip&, float, float, bool, float) override { return 0; }
    void SetGain(uint32_t, float) override {}
    void SetPitch(uint32_t, float) override {}
    void SetLoop(uint32_t, bool) override {}
    void Stop(uint32_t) override {}
    void SetPaused(bool) override {}
    void SetListenerGain(float) override {}
    void Update(float) override {}
};

enum class BackendChoice : int32_t { Automatic = 0, LoopbackOnly = 1, Silent = 2 };

// The machine's device, else the loopback device (one warning line either way it falls back),
// else the silent backend.
[[nodiscard]] std::unique_ptr<AudioBackend> OpenBackend(BackendChoice choice = BackendChoice::Automatic);

}  // namespace Platform::Audio
