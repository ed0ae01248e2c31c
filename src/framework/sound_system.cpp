/*
 * Plays effects through a timed queue and music through coroutines. PlaySound and
 * PlaySoundUnscaled add to _soundsQueue, and Update takes out one entry at a time, picks a clip
 * and plays it. Music requests fade the main channel, wait, then swap the clip; since a newer
 * request can arrive during that wait, _musicTicket tells a routine whether it is still the
 * latest, and _fadeGeneration does the same for a fade. Initialize has to run first, as it records
 * the normal music volume and loads both on/off settings.
 */
#include "framework/sound_system.h"

#include <algorithm>
#include <cmath>

#include "framework/debug_system.h"
#include "platform/core/format.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"

namespace Keystack::Systems::Sound {

using Debugging::DebugSystem;
using Platform::Audio::AudioClip;
using Platform::Audio::AudioSource;

void SoundSystem::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("FXSource", &SoundSystem::FXSource);
    r.Field("ComboSequenceFxSource", &SoundSystem::ComboSequenceFxSource);
    r.Field("musicSource", &SoundSystem::musicSource);
    r.Field("settings", &SoundSystem::settings);
}

void SoundSystem::Initialize() {
    // Read before SetMusicOn, which may set the channel to 0; read later, a muted start would
    // record 0 as the normal volume.
    if (const AudioSource* music = musicSource.Get()) _musicLevelVolume = music->Volume();
    if (!Platform::Prefs::HasKey(MusicOnKey)) Platform::Prefs::SetInt(MusicOnKey, 1);
    if (!Platform::Prefs::HasKey(SoundOnKey)) Platform::Prefs::SetInt(SoundOnKey, 1);
    SetMusicOn(Platform::Prefs::GetInt(MusicOnKey, 1) == 1);
    _soundOn = Platform::Prefs::GetInt(SoundOnKey, 1) == 1;
    if (settings.Get() == nullptr) DebugSystem::LogError("SoundSettings - no sound settings on the sound system; effects stay silent");
}

void SoundSystem::SetMusicOn(bool value) {
    const bool changed = value != _musicOn;
    _musicOn = value;
    // Every channel of the music object, so a second track is silenced with the main one.
    for (AudioSource* channel : GetAllAudioSources()) {
        // Only a real change of the switch rewinds the track. Switching off does not stop it: it
        // plays on at volume 0.
        if (changed && channel->IsPlaying()) channel->SetTime(0.f);
        channel->SetVolume(value ? _musicLevelVolume : 0.f);
    }
}

// ------------------------------------------------------------------ effects

bool SoundSystem::IsWaitingOrRepeating(Sound sound) const {
    for (const SoundWithTime& entry : _soundsQueue)
        if (entry.sound == sound) return true;
    auto it = _lastTimeClipStarted.find(sound);
    return it != _lastTimeClipStarted.end() && it->second > Platform::Time::Time();
}

void SoundSystem::Enqueue(Sound sound, bool allowQueue, bool unscaled) {
    if (!_soundOn) return;
    // With allowQueue false, a sound already queued or inside its repeat window is dropped; with
    // true, copies may pile up in the queue.
    if (!allowQueue && IsWaitingOrRepeating(sound)) return;
    if (unscaled) _soundsQueue.emplace_back(sound);
    else _soundsQueue.emplace_back(sound, Platform::Time::UnscaledTime());
}

void SoundSystem::PlaySound(Sound sound, bool allowQueue) { Enqueue(sound, allowQueue, false); }

void SoundSystem::PlaySoundUnscaled(Sound sound, bool allowQueue) { Enqueue(sound, allowQueue, true); }

float SoundSystem::MinFXLatency() const {
    const SoundSettings* s = settings.Get();
    return s != nullptr ? s->minFXLatency : 0.1f;
}

float SoundSystem::MaxFXLatency() const {
    const SoundSettings* s = settings.Get();
    return s != nullptr ? s->maxFXLatency : 0.5f;
}

AudioClip* SoundSystem::PickClip(const SoundElement& element) {
    if (element.clips.empty()) {
        DebugSystem::LogError(Platform::Format("SoundSettings - sound |{0}| has no clips", element.name));
        return nullptr;
    }
    const auto index = static_cast<size_t>(Platform::Random::Range(0, static_cast<int32_t>(element.clips.size())));
    AudioClip* clip = element.clips[index].Get();
    if (clip == nullptr) DebugSystem::LogError(Platform::Format("SoundSettings - sound |{0}| has an empty clip slot", element.name));
    return clip;
}

void SoundSystem::Update() {
    if (_soundsQueue.empty()) return;
    // The timer grows only while something is queued. With a latency of 0.1 and frames of 0.04
    // seconds it reaches 0.04, 0.08 and 0.12, so the sound leaves on the third frame.
    _timer += Platform::Time::UnscaledDeltaTime();
    if (_timer < MinFXLatency()) return;
    _workingSound = _soundsQueue.front();
    _soundsQueue.pop_front();
    // Reset before the checks below, so an entry that turns out stale or has no clip still uses up
    // its turn.
    _timer = 0.f;
    // At one entry per 0.12 seconds and a limit of 0.5, eight sounds queued together play at 0.12
    // to 0.48; the other four are dropped as too old. Entries marked unscaled are not dropped for
    // age.
    if (!_workingSound.unscaled && Platform::Time::UnscaledTime() - _workingSound.time > MaxFXLatency()) return;

    const SoundSettings* s = settings.Get();
    if (s == nullptr) return;
    const SoundElement* element = s->GetSoundElement(_workingSound.sound);
    if (element == nullptr) return;
    AudioClip* clip = PickClip(*element);
    if (clip == nullptr) return;
    AudioSource* channel = FXSource.Get();
    if (channel == nullptr) {
        DebugSystem::LogError("SoundSettings - the sound system has no effect channel");
        return;
    }
    channel->PlayOneShot(*clip, element->volume);
    // A 1.5-second clip with repeatLatency 0.2 blocks repeats for 0.3 seconds. This window runs on
    // scaled time, while the queue runs on unscaled time.
    _lastTimeClipStarted[_workingSound.sound] = Platform::Time::Time() + clip->Length() * element->repeatLatency;
}

// Bypasses the queue and the repeat window and plays at once. Nothing here resets the channel's
// pitch afterwards; 0 semitones gives a pitch of 1.
void SoundSystem::PlayComboSequenceSound(Sound type, int semitoneCount) {
    if (!_soundOn) return;
    const SoundSettings* s = settings.Get();
    AudioSource* channel = ComboSequenceFxSource.Get();
    if (s == nullptr || channel == nullptr) return;
    channel->SetPitch(std::pow(SemitoneRatio, static_cast<float>(semitoneCount)));
    const SoundElement* element = s->GetSoundElement(type);
    if (element == nullptr) return;
    if (AudioClip* clip = PickClip(*element)) channel->PlayOneShot(*clip, element->volume);
}

// ------------------------------------------------------------------ music

AudioSource* SoundSystem::SourceFromMusic(Music) const { return musicSource.Get(); }

// The second track uses entry 1 of this list, so the main music source has to be the first
// AudioSource on its object.
std::vector<AudioSource*> SoundSystem::GetAllAudioSources() const {
    const AudioSource* main = musicSource.Get();
    if (main == nullptr) return {};
    return main->GetGameObject().GetComponents<AudioSource>();
}

void SoundSystem::PlayMusic(Music music, bool loop) {
    if (music == _playingMusic) return;
    StartRoutine(PlayMusicRoutine(music, loop));
}

void SoundSystem::PlayMusic(Music music, Music anotherMusic, bool loop, bool fadePrevious) {
    if (music == anotherMusic || music == _playingMusic) return;
    StartRoutine(PlayTwoMusicRoutine(music, anotherMusic, loop, fadePrevious));
}

void SoundSystem::CallOffFade() {
    if (!_isFade) return;
    // A sleeping FadeRoutine sees the new number when it wakes and ends without touching the
    // channel. The flag is cleared and the volume put back here instead, so the next fade can
    // start at once and from the earlier volume.
    ++_fadeGeneration;
    _isFade = false;
    if (AudioSource* channel = _fadeChannel.Get()) channel->SetVolume(_fadeStartVolume);
}

Platform::Routine SoundSystem::PlayMusicRoutine(Music music, bool loop) {
    _playingMusic = music;
    // The newest request holds the highest ticket; an older routine finds a different number after
    // its fade and leaves the channel alone.
    const uint64_t ticket = ++_musicTicket;
    CallOffFade();
    Platform::Ref<AudioSource> mainRef = musicSource;
    if (mainRef.Get() == nullptr) {
        DebugSystem::LogError("SoundSettings - the sound system has no music channel");
        co_return;
    }
    if (mainRef->IsPlaying()) co_await FadeRoutine(mainRef);
    AudioSource* main = mainRef.Get();
    if (main == nullptr || ticket != _musicTicket) co_return;
    main->Stop();
    const SoundSettings* s = settings.Get();
    const MusicElement* element = s != nullptr ? s->GetMusicElement(music) : nullptr;
    if (element == nullptr) co_return;
    main->SetClip(element->musicClip.Get());
    main->SetLoop(loop);
    main->Play();
}

Platform::Routine SoundSystem::PlayTwoMusicRoutine(Music music, Music anotherMusic, bool loop, bool fadePrevious) {
    _playingMusic = music;
    const uint64_t ticket = ++_musicTicket;
    CallOffFade();
    Platform::Ref<AudioSource> mainRef = musicSource;
    if (mainRef.Get() == nullptr) {
        DebugSystem::LogError("SoundSettings - the sound system has no music channel");
        co_return;
    }
    std::vector<AudioSource*> channels = GetAllAudioSources();
    AudioSource* second = channels.size() > 1 ? channels[1] : &mainRef->GetGameObject().AddComponent<AudioSource>();
    second->bypassEffects = mainRef->bypassEffects;
    second->bypassListenerEffects = mainRef->bypassListenerEffects;
    second->bypassReverbZones = mainRef->bypassReverbZones;
    second->SetPlayOnAwake(mainRef->PlayOnAwake());
    // The copied volume carries a muted state over as 0. CallOffFade ran earlier, so it is not a
    // half-faded value.
    second->SetVolume(mainRef->Volume());
    Platform::Ref<AudioSource> secondRef(second);

    if (fadePrevious && mainRef->IsPlaying()) co_await FadeRoutine(mainRef);
    AudioSource* main = mainRef.Get();
    second = secondRef.Get();
    if (main == nullptr || second == nullptr || ticket != _musicTicket) co_return;
    const SoundSettings* s = settings.Get();
    const MusicElement* first = s != nullptr ? s->GetMusicElement(music) : nullptr;
    const MusicElement* beside = s != nullptr ? s->GetMusicElement(anotherMusic) : nullptr;
    main->Stop();
    if (first != nullptr) {
        main->SetClip(first->musicClip.Get());
        main->SetLoop(loop);
        main->Play();
    }
    if (beside != nullptr) {
        second->SetClip(beside->musicClip.Get());
        second->SetLoop(loop);
        second->Play();
    }
}

void SoundSystem::FadeOutMusic() { StartRoutine(FadeRoutine(musicSource)); }

void SoundSystem::FadeOutMusic(Music music) {
    const SoundSettings* s = settings.Get();
    const MusicElement* element = s != nullptr ? s->GetMusicElement(music) : nullptr;
    if (element == nullptr || element->musicClip.Get() == nullptr) return;
    for (AudioSource* channel : GetAllAudioSources()) {
        // The track is recognised by its clip, and only the first channel that holds it is faded.
        if (channel->Clip() != element->musicClip.Get()) continue;
        StartRoutine(FadeRoutine(Platform::Ref<AudioSource>(channel)));
        return;
    }
}

Platform::Routine SoundSystem::FadeRoutine(Platform::Ref<AudioSource> channelRef) {
    // One fade at a time: a second call returns at once, and its caller goes on without waiting.
    if (_isFade || channelRef.Get() == nullptr) co_return;
    _isFade = true;
    const uint64_t generation = ++_fadeGeneration;
    const SoundSettings* s = settings.Get();
    const float length = s != nullptr ? s->musicFadeOutLength : 1.5f;
    const float floor = s != nullptr ? s->minFadeVolumeMultiplier : 0.2f;
    // From the faded channel's own volume, which is also what it gets back.
    const float start = channelRef->Volume();
    _fadeChannel = channelRef;
    _fadeStartVolume = start;
    // The fade ends at a share of the starting volume: 0.8 with a floor of 0.2 goes down to 0.16,
    // passing 0.48 halfway.
    const float end = start * floor;
    // Progress is the real time gone by, so the fade lasts musicFadeOutLength at any frame rate.
    float i = 0.f;
    float last = Platform::Time::RealtimeSinceStartup();
    do {
        const float now = Platform::Time::RealtimeSinceStartup();
        // A length of 0 adds a whole 1 per pass, which avoids a division by zero.
        i += length > 0.f ? (now - last) / length : 1.f;
        last = now;
        channelRef->SetVolume(start + (end - start) * std::min(i, 1.f));
        co_await Platform::WaitRealtime{0.04f};
        // Tested before _isFade is touched, since the flag may by now belong to a newer fade.
        if (generation != _fadeGeneration) co_return;  // called off; the volume is back already
        if (channelRef.Get() == nullptr) {
            _isFade = false;
            co_return;
        }
    } while (i <= 1.f);
    // Without this the next track would start at the faded volume.
    channelRef->SetVolume(start);
    _isFade = false;
    channelRef->Stop();
}

void SoundSystem::StopMusic() { StopMusic(musicSource.Get()); }

// Stops at once, with no fade; a null channel is ignored.
void SoundSystem::StopMusic(AudioSource* channel) {
    if (channel != nullptr) channel->Stop();
}

}  // namespace Keystack::Systems::Sound

IRONVALE_REGISTER_COMPONENT(Keystack::Systems::Sound::SoundSystem)
