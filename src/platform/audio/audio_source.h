#pragma once
// An audio channel on an object: a clip played with a volume, a pitch and looping, plus one-shots
// that overlap each other and the clip. Clip time is kept by the engine (real seconds × pitch),
// the same with a sound card, without one, and headless, so is-playing and time never depend on
// the device.

#include <cstdint>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Platform::Audio {

class AudioSource final : public Component {
public:
    IRONVALE_COMPONENT(AudioSource, Component)

    static void Reflect(Reflector& r);

    AudioSource() = default;
    // A clone has the settings and nothing playing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Enabled sources on active objects, in the order they were enabled.
    [[nodiscard]] static const std::vector<AudioSource*>& AllSources();

    [[nodiscard]] AudioClip* Clip() const { return clip.Get(); }
    // Changing the clip stops what the clip was playing (one-shots go on).
    void SetClip(AudioClip* value);
    // 0..1; clamped.
    [[nodiscard]] float Volume() const { return volume; }
    void SetVolume(float value);
    // Playback speed and pitch together; must be positive (refused with an error line otherwise).
    [[nodiscard]] float Pitch() const { return pitch; }
    void SetPitch(float value);
    [[nodiscard]] bool Loop() const { return loop; }
    void SetLoop(bool value);
    [[nodiscard]] bool Mute() const { return mute; }
    void SetMute(bool value);
    [[nodiscard]] bool PlayOnAwake() const { return playOnAwake; }
    void SetPlayOnAwake(bool value) { playOnAwake = value; }
    // Kept for callers that copy channel settings; this mixer has no effects to bypass.
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;

    // Plays the clip from the start (again, if it was playing). Without a clip: a warning line.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Plays `clip` once at volume × volumeScale, over whatever already plays here.
    void PlayOneShot(AudioClip& oneShot, float volumeScale = 1.f);
    // The clip or any one-shot is sounding.
    [[nodiscard]] bool IsPlaying() const;
    // Seconds into the clip; 0 when it is not playing.
    [[nodiscard]] float Time() const;
    // Jumps within the playing clip (clamped to its length).
    void SetTime(float seconds);
    // One-shots still sounding.
    [[nodiscard]] size_t OneShotCount() const;

    // Moves every voice on by `seconds` of real time (the audio module calls it once a frame).
    void Advance(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Voice {
        Ref<AudioClip> Sound;
        double Position = 0.0;  // seconds into the clip
        float VolumeScale = 1.f;
        uint32_t BackendVoice = 0;
        bool OneShot = false;
    };
    [[nodiscard]] float Gain(const Voice& voice) const;
    void StartVoice(Voice voice);
    void StopVoice(Voice& voice);
    void StopMain();
    void Refresh();

    Ref<AudioClip> clip;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    std::vector<Voice> _voices;  // the clip's voice (at most one) and the one-shots
    bool _listed = false;
};

}  // namespace Platform::Audio
