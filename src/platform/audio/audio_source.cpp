/*
 * Runs the sounds of a source as a list of voices: at most one for the clip, the rest one-shots.
 * Play and PlayOneShot both go through StartVoice, which asks the current module's backend for a
 * voice and keeps its number, and the setters pass changes on to voices already running. Advance
 * moves the positions and alone decides when a voice has ended, so the state is the same when the
 * backend plays nothing. Enabled sources stand in a per-thread list, which AudioModule walks to
 * advance them and, in its destructor, to stop them.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_module.h"
#include "platform/core/log.h"

IRONVALE_REGISTER_COMPONENT(Platform::Audio::AudioSource)
IRONVALE_REGISTER_COMPONENT(Platform::Audio::AudioListener)

namespace Platform::Audio {

namespace {
// One list per thread, like AudioModule's current pointer: a source has to be disabled on the
// thread that enabled it, or the erase looks in the wrong list.
std::vector<AudioSource*>& Registry() {
    thread_local std::vector<AudioSource*> sources;
    return sources;
}
}  // namespace

// Only stores the value; AudioModule::Update sees the difference and hands it to the backend.
void AudioListener::SetVolume(float value) { s_volume = std::isfinite(value) ? std::clamp(value, 0.f, 1.f) : 1.f; }

void AudioSource::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("clip", &AudioSource::clip);
    r.Field("volume", &AudioSource::volume);
    r.Field("pitch", &AudioSource::pitch);
    r.Field("loop", &AudioSource::loop);
    r.Field("mute", &AudioSource::mute);
    r.Field("playOnAwake", &AudioSource::playOnAwake);
    r.Field("bypassEffects", &AudioSource::bypassEffects);
    r.Field("bypassListenerEffects", &AudioSource::bypassListenerEffects);
    r.Field("bypassReverbZones", &AudioSource::bypassReverbZones);
}

// _voices and _listed keep their defaults. Copied voice numbers would let two sources stop the
// same backend voice, and a copied _listed would keep the clone out of the list.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      bypassEffects(other.bypassEffects),
      bypassListenerEffects(other.bypassListenerEffects),
      bypassReverbZones(other.bypassReverbZones),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake) {}

AudioSource::~AudioSource() {
    for (Voice& v : _voices) StopVoice(v);
    if (_listed) std::erase(Registry(), this);
}

const std::vector<AudioSource*>& AudioSource::AllSources() { return Registry(); }

// Reflect exposes the fields themselves, not the setters, so their ranges are enforced here.
void AudioSource::Awake() {
    volume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 1.f;
    if (!(pitch > 0.f) || !std::isfinite(pitch)) {
        Log::Error(Format("AudioSource '{0}': pitch |{1}| is not positive, 1 used", Name(), pitch));
        pitch = 1.f;
    }
}

void AudioSource::OnEnable() {
    // Listed once at most; a second entry would advance the clip time twice a frame.
    if (!_listed) Registry().push_back(this);
    _listed = true;
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (_listed) std::erase(Registry(), this);
    _listed = false;
    Stop();
}

void AudioSource::SetClip(AudioClip* value) {
    // Setting the same clip again leaves it playing.
    if (clip.Get() == value) return;
    StopMain();
    clip = value;
}

void AudioSource::SetVolume(float value) {
    volume = std::isfinite(value) ? std::clamp(value, 0.f, 1.f) : volume;
    Refresh();
}

void AudioSource::SetPitch(float value) {
    if (!(value > 0.f) || !std::isfinite(value)) {
        Log::Error(Format("AudioSource '{0}': pitch |{1}| refused, it must be positive", Name(), value));
        return;
    }
    pitch = value;
    if (AudioBackend* backend = AudioModule::CurrentBackend())
        for (const Voice& v : _voices) backend->SetPitch(v.BackendVoice, pitch);
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    if (AudioBackend* backend = AudioModule::CurrentBackend())
        for (const Voice& v : _voices)
            if (!v.OneShot) backend->SetLoop(v.BackendVoice, loop);
}

void AudioSource::SetMute(bool value) {
    mute = value;
    Refresh();
}

float AudioSource::Gain(const Voice& voice) const { return mute ? 0.f : volume * voice.VolumeScale; }

void AudioSource::Refresh() {
    if (AudioBackend* backend = AudioModule::CurrentBackend())
        for (const Voice& v : _voices) backend->SetGain(v.BackendVoice, Gain(v));
}

void AudioSource::StartVoice(Voice voice) {
    AudioClip* sound = voice.Sound.Get();
    if (sound == nullptr || sound->Frames() == 0) return;
    // A voice is kept even without a backend or with number 0, so its time still runs and
    // IsPlaying holds.
    if (AudioBackend* backend = AudioModule::CurrentBackend())
        voice.BackendVoice = backend->Start(*sound, Gain(voice), pitch, !voice.OneShot && loop, static_cast<float>(voice.Position));
    _voices.push_back(voice);
}

void AudioSource::StopVoice(Voice& voice) {
    if (voice.BackendVoice != 0)
        if (AudioBackend* backend = AudioModule::CurrentBackend()) backend->Stop(voice.BackendVoice);
    // Zeroed so that a second stop does nothing.
    voice.BackendVoice = 0;
}

void AudioSource::StopMain() {
    for (Voice& v : _voices)
        if (!v.OneShot) StopVoice(v);
    std::erase_if(_voices, [](const Voice& v) { return !v.OneShot; });
}

void AudioSource::Play() {
    AudioClip* sound = clip.Get();
    if (sound == nullptr) {
        Log::Warning(Format("AudioSource '{0}': Play without a clip does nothing", Name()));
        return;
    }
    StopMain();
    StartVoice(Voice{Ref<AudioClip>(sound), 0.0, 1.f, 0, false});
}

void AudioSource::Stop() {
    for (Voice& v : _voices) StopVoice(v);
    _voices.clear();
}

void AudioSource::PlayOneShot(AudioClip& oneShot, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        Log::Warning(Format("AudioSource '{0}': a one-shot on a disabled source does not play", Name()));
        return;
    }
    StartVoice(Voice{Ref<AudioClip>(&oneShot), 0.0, std::max(volumeScale, 0.f), 0, true});
}

bool AudioSource::IsPlaying() const { return !_voices.empty(); }

size_t AudioSource::OneShotCount() const {
    return static_cast<size_t>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.OneShot; }));
}

float AudioSource::Time() const {
    for (const Voice& v : _voices)
        if (!v.OneShot) return static_cast<float>(v.Position);
    return 0.f;
}

void AudioSource::SetTime(float seconds) {
    for (Voice& v : _voices) {
        if (v.OneShot) continue;
        AudioClip* sound = v.Sound.Get();
        if (sound == nullptr) continue;
        // A time past the end becomes the length itself, and the next Advance then ends the voice
        // or wraps it.
        const double position = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(sound->Length()));
        // The backend voice starts again at the new place.
        StopVoice(v);
        v.Position = position;
        if (AudioBackend* backend = AudioModule::CurrentBackend())
            v.BackendVoice = backend->Start(*sound, Gain(v), pitch, loop, static_cast<float>(position));
    }
}

void AudioSource::Advance(float seconds) {
    if (!(seconds > 0.f) || _voices.empty()) return;
    for (Voice& v : _voices) {
        AudioClip* sound = v.Sound.Get();
        const double length = sound != nullptr ? sound->Length() : 0.0;
        // With a 2 s clip at 1.75, a pitch of 2 and 0.25 s passed, the position becomes 2.25: a
        // looping clip goes on from 0.25, a one-shot ends. The wrap leaves the backend voice
        // alone, since it was told to loop itself.
        v.Position += static_cast<double>(seconds) * pitch;
        if (length <= 0.0) {
            v.Position = -1.0;
        } else if (v.Position >= length) {
            if (!v.OneShot && loop) v.Position = std::fmod(v.Position, length);
            else v.Position = -1.0;  // finished
        }
        if (v.Position < 0.0) StopVoice(v);
    }
    // A negative position marks a finished voice. Erasing waits until the loop is done, and
    // StopVoice has to come first because dropping a Voice does not stop its backend voice.
    std::erase_if(_voices, [](const Voice& v) { return v.Position < 0.0; });
}

}  // namespace Platform::Audio
