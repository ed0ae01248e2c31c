#pragma once
// Plays every effect and the music. Effects go through a queue that spaces them out
// (minFXLatency of real time apart), drops scaled ones that waited past maxFXLatency, and refuses
// a sound still inside its repeat window, so a crowd hitting in one frame does not turn into noise.
// Combo sounds skip the queue on a channel of their own at a pitch. Music changes fade the old
// track first. The player's switches live in stored settings as "SoundOn" and "MusicOn".

#include <deque>
#include <unordered_map>
#include <vector>

#include "framework/singleton.h"
#include "framework/sound.h"
#include "framework/sound_settings.h"
#include "platform/assets/reflection.h"
#include "platform/audio/audio_source.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace Keystack::Systems::Sound {

struct SoundWithTime {
    Sound sound = Sound::UIClick;
    float time = 0.f;  // unscaled seconds since launch when queued; 0 for unscaled entries
    bool unscaled = true;

    SoundWithTime() = default;
    explicit SoundWithTime(Sound s) : sound(s) {}
    SoundWithTime(Sound s, float queuedAt) : sound(s), time(queuedAt), unscaled(false) {}
};

class SoundSystem final : public Miscellaneous::Singleton<SoundSystem> {
public:
    IRONVALE_COMPONENT(SoundSystem, Miscellaneous::Singleton<SoundSystem>)
    static void Reflect(Platform::Reflector& r);

    static constexpr const char* SoundOnKey = "SoundOn";
    static constexpr const char* MusicOnKey = "MusicOn";
    // One equal-tempered semitone.
    static constexpr float SemitoneRatio = 1.05946f;

    void Initialize() override;

    // Queues a scaled effect (dropped when it waits too long). Unless allowQueue, a sound already
    // waiting or still inside its repeat window is refused.
    void PlaySound(Sound sound, bool allowQueue);
    // Queues an effect that is never dropped as stale (interface sounds while the game is paused).
    void PlaySoundUnscaled(Sound sound, bool allowQueue);
    void PlayUISounds() { PlaySoundUnscaled(Sound::UIClick, false); }
    // Plays at once on the combo channel, raised (or lowered) by whole semitones.
    void PlayComboSequenceSound(Sound type, int semitoneCount);

    [[nodiscard]] bool SoundOn() const { return _soundOn; }
    // The flag only; the settings menu writes the stored value.
    void SetSoundOn(bool value) { _soundOn = value; }
    [[nodiscard]] bool MusicOn() const { return _musicOn; }
    // Rewinds the music when the flag changes and mutes or restores every music channel; the
    // music goes on playing silently while off.
    void SetMusicOn(bool value);

    // Fades out what plays, then starts `music` (nothing when it is already the music asked for).
    void PlayMusic(Music music, bool loop);
    // The same with a second track beside it on a second channel of the music object.
    void PlayMusic(Music music, Music anotherMusic, bool loop, bool fadePrevious);
    void FadeOutMusic();
    // Fades the first music channel that holds that music's clip.
    void FadeOutMusic(Music music);
    void StopMusic();
    void StopMusic(Platform::Audio::AudioSource* channel);

    [[nodiscard]] Platform::Audio::AudioSource* SourceFromMusic(Music music) const;
    // Every channel on the music object, the main one first.
    [[nodiscard]] std::vector<Platform::Audio::AudioSource*> GetAllAudioSources() const;

    [[nodiscard]] size_t QueuedCount() const { return _soundsQueue.size(); }
    [[nodiscard]] const SoundWithTime& WorkingSound() const { return _workingSound; }
    [[nodiscard]] Music PlayingMusic() const { return _playingMusic; }
    [[nodiscard]] bool IsFading() const { return _isFade; }

    // Editor-set.
    Platform::Ref<Platform::Audio::AudioSource> FXSource;
    Platform::Ref<Platform::Audio::AudioSource> ComboSequenceFxSource;
    Platform::Ref<Platform::Audio::AudioSource> musicSource;
    Platform::Ref<SoundSettings> settings;

protected:
    void Update() override;

private:
    void Enqueue(Sound sound, bool allowQueue, bool unscaled);
    [[nodiscard]] bool IsWaitingOrRepeating(Sound sound) const;
    // A clip of the element, picked at random; null (with an error line) when it has none.
    [[nodiscard]] static Platform::Audio::AudioClip* PickClip(const SoundElement& element);
    Platform::Routine PlayMusicRoutine(Music music, bool loop);
    Platform::Routine PlayTwoMusicRoutine(Music music, Music anotherMusic, bool loop, bool fadePrevious);
    Platform::Routine FadeRoutine(Platform::Ref<Platform::Audio::AudioSource> channel);
    // A newer music request takes over: a fade still running is called off (its channel gets its
    // volume back and is not stopped) so it cannot cut the new track.
    void CallOffFade();
    [[nodiscard]] float MinFXLatency() const;
    [[nodiscard]] float MaxFXLatency() const;

    std::deque<SoundWithTime> _soundsQueue;
    std::unordered_map<Sound, float> _lastTimeClipStarted;  // end of each sound's repeat window, scaled time
    bool _soundOn = false;
    float _musicLevelVolume = 1.f;
    bool _musicOn = false;
    SoundWithTime _workingSound;
    float _timer = 0.f;
    Music _playingMusic = Music::None;
    bool _isFade = false;
    uint64_t _musicTicket = 0;     // the latest music request; older routines give way to it
    uint64_t _fadeGeneration = 0;  // moved on to call off the running fade
    Platform::Ref<Platform::Audio::AudioSource> _fadeChannel;
    float _fadeStartVolume = 1.f;
};

}  // namespace Keystack::Systems::Sound
