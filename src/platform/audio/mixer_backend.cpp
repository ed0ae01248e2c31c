/*
 * Mixes game sounds in software and puts two backends over one Mixer: with a card, SDL's audio
 * thread pulls each block through Fill; without one, the game's Update drives the clock and the
 * result is dropped. Start copies a clip into a shared Sound once and adds a Voice that points to
 * it; mixing walks the voices, moves each Position on and writes 16-bit stereo. The mixer's mutex
 * guards the voices and the listener's gain between the game and the audio thread. OpenBackend
 * picks the backend; openal_backend.cpp defines the same function, so a program links one of the
 * two.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/sdl_library.h"

namespace Platform::Audio {

namespace Detail {

namespace {
// Sound ids are unique in the process, so a clip that was handed to one mixer is never taken for
// another's sound by a second one.
std::atomic<uint32_t> g_nextSound{1};
}  // namespace

uint32_t Mixer::Start(AudioClip& clip, float gain, float pitch, bool loop, float offset) {
    // Mixing handles one or two interleaved channels, and the wrap below divides by the frame
    // count, so other clips are turned away with 0. Voice numbering starts at 1 to keep 0 free for
    // this.
    if (clip.Frames() == 0 || clip.Frequency() <= 0 || (clip.Channels() != 1 && clip.Channels() != 2)) return 0;
    std::shared_ptr<const Sound> sound;
    // The clip carries the id of the Sound made from it. Id and clip address must both match,
    // otherwise the samples are copied afresh under a new id. Start alone touches _sounds and does
    // so outside the lock, so calls to Start must not overlap.
    if (auto it = _sounds.find(clip.BackendBuffer()); it != _sounds.end() && it->second->Clip == &clip)
        sound = it->second;
    if (!sound) {
        auto made = std::make_shared<Sound>();
        made->Clip = &clip;
        made->Samples = clip.Samples();
        made->Channels = clip.Channels();
        made->Frequency = clip.Frequency();
        made->Frames = clip.Frames();
        const uint32_t id = g_nextSound.fetch_add(1);
        clip.SetBackendBuffer(id);
        _sounds[id] = made;
        sound = std::move(made);
    }
    Voice voice;
    voice.Played = sound;
    voice.Gain = gain;
    voice.Pitch = pitch;
    voice.Loop = loop;
    // Seconds become clip frames, a negative offset counting as 0. At 22050 Hz an offset of 2.5
    // gives frame 55125; in a looping clip of 44100 frames that wraps to 11025, while a voice that
    // does not loop is stored as Done already and still gets an id.
    double at = std::max(0.0, static_cast<double>(offset)) * sound->Frequency;
    const auto frames = static_cast<double>(sound->Frames);
    if (at >= frames) {
        if (loop) at = std::fmod(at, frames);
        else voice.Done = true;
    }
    voice.Position = at;
    // Only adding the voice needs the lock; copying a long clip before it does not hold up the
    // audio thread.
    const std::lock_guard lock(_mutex);
    const uint32_t id = _nextVoice++;
    _voices.emplace(id, std::move(voice));
    return id;
}

// The callback runs with the mutex held, so it must be short and must not call back into this
// mixer: the mutex is not recursive. An unknown or stopped id is ignored.
void Mixer::Change(uint32_t voice, const std::function<void(Voice&)>& change) {
    const std::lock_guard lock(_mutex);
    if (auto it = _voices.find(voice); it != _voices.end()) change(it->second);
}

void Mixer::Stop(uint32_t voice) {
    const std::lock_guard lock(_mutex);
    _voices.erase(voice);
}

void Mixer::SetListenerGain(float gain) {
    const std::lock_guard lock(_mutex);
    _listenerGain = gain;
}

size_t Mixer::Playing() const {
    const std::lock_guard lock(_mutex);
    size_t playing = 0;
    // Finished voices stay in the map until Stop, so its size would count too many.
    for (const auto& [id, voice] : _voices) playing += voice.Done ? 0 : 1;
    return playing;
}

void Mixer::Mix(int16_t* out, size_t frames, int32_t rate) {
    // Two values a frame, zeroed for each block because MixVoice adds to what is there.
    _mix.assign(frames * 2, 0.f);
    {
        const std::lock_guard lock(_mutex);
        for (auto& [id, voice] : _voices) MixVoice(voice, frames, rate);
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        // Voices can add up beyond full scale: 0.8 and 0.8 make 1.6, which is held at 1 and
        // written as 32767. Unclamped, such a sum would not fit in 16 bits.
        const float v = std::clamp(_mix[i], -1.f, 1.f);
        out[i] = static_cast<int16_t>(std::lround(v * 32767.f));
    }
}

// Needs the mutex held, since it reads the listener's gain and moves the voice on. Position keeps
// its fraction between calls, so the next block goes on where this one stopped.
void Mixer::MixVoice(Voice& voice, size_t frames, int32_t rate) {
    if (voice.Done || rate <= 0) return;
    const Sound& sound = *voice.Played;
    const auto length = static_cast<double>(sound.Frames);
    // Clip frames to advance for each output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz
    // output moves by 0.5. A negative pitch counts as 0 and holds the voice in place.
    const double step = static_cast<double>(std::max(voice.Pitch, 0.f)) * sound.Frequency / rate;
    const float gain = voice.Gain * _listenerGain / 32768.f;
    const int16_t* samples = sound.Samples.data();
    const int64_t last = sound.Frames - 1;
    for (size_t f = 0; f < frames; ++f) {
        // Testing before each read keeps the position below the length, so both frame indices stay
        // inside the samples. A voice that ends mid-block adds nothing to the rest of it.
        if (voice.Position >= length) {
            if (!voice.Loop || !(step > 0.0)) {
                voice.Done = true;
                return;
            }
            voice.Position = std::fmod(voice.Position, length);
        }
        // Linear between the two frames around the position; the last frame runs on into the
        // first when the voice loops.
        const auto at = static_cast<int64_t>(voice.Position);
        const int64_t next = at < last ? at + 1 : (voice.Loop ? 0 : last);
        // At position 2.25 the output lies a quarter of the way from frame 2 to frame 3: samples
        // 100 and 200 give 125.
        const auto t = static_cast<float>(voice.Position - static_cast<double>(at));
        for (int c = 0; c < 2; ++c) {
            const int channel = sound.Channels == 2 ? c : 0;
            const float a = samples[at * sound.Channels + channel];
            const float b = samples[next * sound.Channels + channel];
            _mix[f * 2 + static_cast<size_t>(c)] += (a + (b - a) * t) * gain;
        }
        voice.Position += step;
    }
}

}  // namespace Detail

namespace {

constexpr int32_t kRate = 44100;

// Mixes on the game's clock into a buffer nobody hears: the same voices and the same mixing as
// on a card, where there is none (CI, a machine without sound).
class LoopbackBackend final : public AudioBackend {
public:
    [[nodiscard]] const char* Kind() const override { return "loopback"; }
    uint32_t Start(AudioClip& clip, float gain, float pitch, bool loop, float offset) override {
        return _mixer.Start(clip, gain, pitch, loop, offset);
    }
    void SetGain(uint32_t voice, float gain) override {
        _mixer.Change(voice, [&](Detail::Voice& v) { v.Gain = gain; });
    }
    void SetPitch(uint32_t voice, float pitch) override {
        _mixer.Change(voice, [&](Detail::Voice& v) { v.Pitch = pitch; });
    }
    void SetLoop(uint32_t voice, bool loop) override {
        _mixer.Change(voice, [&](Detail::Voice& v) { v.Loop = loop; });
    }
    void Stop(uint32_t voice) override { _mixer.Stop(voice); }
    void SetPaused(bool paused) override { _paused = paused; }
    void SetListenerGain(float gain) override { _mixer.SetListenerGain(gain); }
    void Update(float seconds) override {
        if (_paused || !(seconds > 0.f)) return;
        // A long stall mixes one second at most, 44100 frames; 0.5 seconds gives 22050.
        const auto frames = static_cast<size_t>(std::min(seconds, 1.f) * static_cast<float>(kRate));
        _scratch.resize(frames * 2);
        if (frames > 0) _mixer.Mix(_scratch.data(), frames, kRate);
    }

private:
    Detail::Mixer _mixer;
    std::vector<int16_t> _scratch;
    bool _paused = false;
};

// The machine's sound card through SDL: SDL's audio thread asks for every block and the mixer
// fills it.
class DeviceBackend final : public AudioBackend {
public:
    static std::unique_ptr<DeviceBackend> Open() {
        const Sdl::Library* sdl = Sdl::Get();
        if (sdl == nullptr) return nullptr;
        if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
        // Made before the device is opened because SDL is given its address for the callback. The
        // object sits on the heap, so the address holds when the pointer is handed on.
        std::unique_ptr<DeviceBackend> backend(new DeviceBackend());
        SDL_AudioSpec wanted{};
        wanted.freq = kRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        wanted.callback = &DeviceBackend::Fill;
        wanted.userdata = backend.get();
        SDL_AudioSpec got{};
        // With no changes allowed, SDL itself converts to what the card takes, and Fill can count
        // on 16-bit stereo.
        backend->_device = sdl->OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
        if (backend->_device == 0) {
            sdl->QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        backend->_rate = got.freq;
        // An SDL device opens paused. It is let go only once _rate is set, since Fill reads that
        // on the audio thread.
        sdl->PauseAudioDevice(backend->_device, 0);
        return backend;
    }
    ~DeviceBackend() override {
        const Sdl::Library* sdl = Sdl::Get();
        // Closing ends the callbacks first, so Fill cannot reach the mixer while it is being
        // destroyed.
        sdl->CloseAudioDevice(_device);
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
    }

    [[nodiscard]] const char* Kind() const override { return "device"; }
    uint32_t Start(AudioClip& clip, float gain, float pitch, bool loop, float offset) override {
        return _mixer.Start(clip, gain, pitch, loop, offset);
    }
    void SetGain(uint32_t voice, float gain) override {
        _mixer.Change(voice, [&](Detail::Voice& v) { v.Gain = gain; });
    }
    void SetPitch(uint32_t voice, float pitch) override {
        _mixer.Change(voice, [&](Detail::Voice& v) { v.Pitch = pitch; });
    }
    void SetLoop(uint32_t voice, bool loop) override {
        _mixer.Change(voice, [&](Detail::Voice& v) { v.Loop = loop; });
    }
    void Stop(uint32_t voice) override { _mixer.Stop(voice); }
    // A paused device asks for no blocks, so the voices keep their positions.
    void SetPaused(bool paused) override { Sdl::Get()->PauseAudioDevice(_device, paused ? 1 : 0); }
    void SetListenerGain(float gain) override { _mixer.SetListenerGain(gain); }
    void Update(float) override {}

private:
    DeviceBackend() = default;
    static void Fill(void* self, Uint8* stream, int bytes) {
        auto& backend = *static_cast<DeviceBackend*>(self);
        // SDL counts bytes and a stereo frame takes 4: 4096 bytes are 1024 frames.
        const auto frames = static_cast<size_t>(std::max(bytes, 0)) / (2 * sizeof(int16_t));
        backend._mixer.Mix(reinterpret_cast<int16_t*>(stream), frames, backend._rate);
    }

    Detail::Mixer _mixer;
    SDL_AudioDeviceID _device = 0;
    int32_t _rate = kRate;
};

// While it lives, the system's sound libraries cannot write to the terminal: looking for a card
// that is not there makes them print a dozen lines that are not the game's to print. The game
// says in one line of its own what it found.
class QuietStderr {
public:
    QuietStderr() {
        // Text buffered earlier still belongs on the terminal, so it goes out before the switch.
        // The switch is made on the descriptor and holds for the whole process, other threads
        // included.
        std::fflush(stderr);
        _saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Without a saved copy there would be no way back, so stderr is then left as it is.
        if (_saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        // What was buffered in the meantime goes to /dev/null before the terminal comes back.
        std::fflush(stderr);
        if (_saved < 0) return;
        ::dup2(_saved, STDERR_FILENO);
        ::close(_saved);
    }
    // A copy would restore and close the same descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int _saved = -1;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenBackend(BackendChoice choice) {
    if (choice == BackendChoice::Silent) return std::make_unique<SilentBackend>();
    if (choice == BackendChoice::Automatic) {
        std::unique_ptr<AudioBackend> device;
        {
            // This scope closes before the warning below, so stderr is back in place by then.
            QuietStderr quiet;
            device = DeviceBackend::Open();
        }
        if (device) return device;
        Log::Warning("Audio: no sound device could be opened; mixing to nowhere, the game plays silently");
    }
    return std::make_unique<LoopbackBackend>();
}

}  // namespace Platform::Audio
