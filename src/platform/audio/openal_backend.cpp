/*
 * Plays game sounds through OpenAL, loaded at run time and called through a table of function
 * pointers. OpenBackend makes sure the table is there, then tries the default device, then a
 * loopback device that renders only when Update is called, and ends at SilentBackend. Either
 * device goes through MakeContext, which wraps it in a backend that owns it or closes it. A
 * backend uploads a clip's samples to a buffer once and gives each voice a source of its own on
 * that buffer. AL calls act on the current context, so the backend's context must stay current
 * while it lives.
 */
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

namespace Platform::Audio {

namespace {

// OpenAL, opened when a backend that mixes is asked for: a headless run plays silently and never
// loads it, nor the sound-server libraries it stands on.
#define IRONVALE_AL_FUNCTIONS(X) X(alBufferData) X(alDeleteBuffers) X(alDeleteSources) X(alGenBuffers) X(alGenSources) X(alGetError) X(alListenerf) X(alSource3f) X(alSourcePause) X(alSourcePlay) X(alSourceStop) X(alSourcef) X(alSourcei) X(alcCloseDevice) X(alcCreateContext) X(alcDestroyContext) X(alcGetProcAddress) X(alcIsExtensionPresent) X(alcMakeContextCurrent) X(alcOpenDevice)

// One pointer for each name in the list, typed from the header's declaration. decltype does not
// call or link the function, so the program itself needs no link to the library. A name added to
// the list gets both its pointer and its lookup.
struct OpenAlLibrary {
#define IRONVALE_AL_POINTER(name) decltype(&::name) name = nullptr;
    IRONVALE_AL_FUNCTIONS(IRONVALE_AL_POINTER)
#undef IRONVALE_AL_POINTER
};

constexpr const char* kOpenAlName = "libopenal.so.1";

std::unique_ptr<OpenAlLibrary> LoadOpenAl() {
    // The handle stays open, because the pointers are good only while the library is loaded.
    void* handle = dlopen(kOpenAlName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        Log::Warning(Format("Audio: |{0}| could not be loaded: |{1}|", kOpenAlName, why != nullptr ? why : "unknown"));
        return nullptr;
    }
    auto library = std::make_unique<OpenAlLibrary>();
    bool complete = true;
// A name that is not found does not end the run through the list, so the log shows all that are
// absent and not just the first.
#define IRONVALE_AL_RESOLVE(name)                                                                  \
    library->name = reinterpret_cast<decltype(library->name)>(dlsym(handle, #name));              \
    if (library->name == nullptr) {                                                                \
        Log::Warning(Format("Audio: |{0}| has no |{1}|", kOpenAlName, #name));                     \
        complete = false;                                                                          \
    }
    IRONVALE_AL_FUNCTIONS(IRONVALE_AL_RESOLVE)
#undef IRONVALE_AL_RESOLVE
    if (!complete) return nullptr;
    return library;
}

// Null when the library cannot be loaded; the backends below only run once it has been.
const OpenAlLibrary* OpenAl() {
    // Loaded on the first call and kept for the process. A failure is kept too: later calls give
    // null without trying again.
    static const std::unique_ptr<OpenAlLibrary> library = LoadOpenAl();
    return library.get();
}

// Dereferences without a check, so OpenAl() must have given non-null before. OpenBackend makes
// sure of that before it opens anything.
const OpenAlLibrary& Al() { return *OpenAl(); }

// The loopback context is created at this rate and Update counts frames by it; if the two
// differed, sounds would run too fast or too slow.
constexpr ALCint kLoopbackRate = 44100;

class OpenAlBackend final : public AudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context, bool loopback)
        : _device(device), _context(context), _loopback(loopback) {
        if (_loopback) {
            // Belongs to the loopback extension and so is looked up on the device. If it is null,
            // Update does nothing.
            _render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(Al().alcGetProcAddress(_device, "alcRenderSamplesSOFT"));
        }
    }
    // The order matters: a buffer cannot be deleted while a source uses it, a context is released
    // before it is destroyed, and the device is closed after its context.
    ~OpenAlBackend() override {
        for (auto& [id, source] : _voices) {
            Al().alSourceStop(source);
            Al().alDeleteSources(1, &source);
        }
        if (!_buffers.empty()) Al().alDeleteBuffers(static_cast<ALsizei>(_buffers.size()), _buffers.data());
        Al().alcMakeContextCurrent(nullptr);
        Al().alcDestroyContext(_context);
        Al().alcCloseDevice(_device);
    }

    [[nodiscard]] const char* Kind() const override { return _loopback ? "loopback" : "device"; }

    uint32_t Start(AudioClip& clip, float gain, float pitch, bool loop, float offset) override {
        if (clip.Frames() == 0) return 0;
        ALuint buffer = clip.BackendBuffer();
        // The first start of a clip uploads its samples; later ones find the buffer's name on the
        // clip and share it.
        if (buffer == 0) {
            Al().alGenBuffers(1, &buffer);
            Al().alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.Samples().data(),
                         static_cast<ALsizei>(clip.Samples().size() * sizeof(int16_t)), clip.Frequency());
            // One check covers both calls above, since AL keeps an error until it is asked for.
            // The clip is marked only after it, so a failed upload is tried again at the next
            // Start.
            if (Al().alGetError() != AL_NO_ERROR) {
                Al().alDeleteBuffers(1, &buffer);
                return 0;
            }
            clip.SetBackendBuffer(buffer);
            _buffers.push_back(buffer);
        }
        ALuint source = 0;
        Al().alGenSources(1, &source);
        // An implementation may run out of sources. The uploaded buffer is kept for the next try.
        if (Al().alGetError() != AL_NO_ERROR) return 0;
        // Game sounds are not placed in space: every voice sits on the listener.
        Al().alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        Al().alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
        Al().alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        Al().alSourcef(source, AL_GAIN, gain);
        Al().alSourcef(source, AL_PITCH, pitch);
        Al().alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // On a source that is not playing, the offset takes effect at the next alSourcePlay, so it
        // is set before that call.
        Al().alSourcef(source, AL_SEC_OFFSET, offset);
        // While paused, the source is only made ready; SetPaused(false) starts it along with the
        // others.
        if (!_paused) Al().alSourcePlay(source);
        const uint32_t id = _nextVoice++;
        _voices.emplace(id, source);
        return id;
    }

    void SetGain(uint32_t voice, float gain) override {
        if (auto it = _voices.find(voice); it != _voices.end()) Al().alSourcef(it->second, AL_GAIN, gain);
    }
    void SetPitch(uint32_t voice, float pitch) override {
        if (auto it = _voices.find(voice); it != _voices.end()) Al().alSourcef(it->second, AL_PITCH, pitch);
    }
    void SetLoop(uint32_t voice, bool loop) override {
        if (auto it = _voices.find(voice); it != _voices.end()) Al().alSourcei(it->second, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    void Stop(uint32_t voice) override {
        auto it = _voices.find(voice);
        if (it == _voices.end()) return;
        Al().alSourceStop(it->second);
        // Stopping alone would keep the source allocated, and sources are limited.
        Al().alDeleteSources(1, &it->second);
        _voices.erase(it);
    }
    void SetPaused(bool paused) override {
        // alSourcePlay on a source that is playing starts it over, so a repeated SetPaused(false)
        // must not get past this line.
        if (paused == _paused) return;
        _paused = paused;
        for (auto& [id, source] : _voices) {
            if (paused) Al().alSourcePause(source);
            else Al().alSourcePlay(source);
        }
    }
    void SetListenerGain(float gain) override { Al().alListenerf(AL_GAIN, gain); }

    void Update(float seconds) override {
        if (!_loopback || _render == nullptr || _paused || !(seconds > 0.f)) return;
        // Nobody hears the loopback mix; rendering it moves the sources along as a card would.
        const auto frames = static_cast<ALCsizei>(std::min(seconds, 1.f) * static_cast<float>(kLoopbackRate));
        // Two 16-bit values a frame, matching the format OpenLoopback asks for: 0.5 seconds is
        // 22050 frames and 44100 values. The render call counts frames, not values.
        _scratch.resize(static_cast<size_t>(frames) * 2);
        if (frames > 0) _render(_device, _scratch.data(), frames);
    }

private:
    ALCdevice* _device;
    ALCcontext* _context;
    bool _loopback;
    bool _paused = false;
    LPALCRENDERSAMPLESSOFT _render = nullptr;
    std::unordered_map<uint32_t, ALuint> _voices;
    std::vector<ALuint> _buffers;
    std::vector<int16_t> _scratch;
    uint32_t _nextVoice = 1;
};

// While it lives, the system's sound libraries cannot write to the terminal: looking for a card
// that is not there makes them print a dozen lines that are not the game's to print. The game
// says in one line of its own what it found.
class QuietStderr {
public:
    QuietStderr() {
        // Sends out what was buffered before the switch, which would otherwise be lost with the
        // libraries' text.
        std::fflush(stderr);
        _saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only when the old descriptor was saved, since the destructor could not undo it
        // otherwise.
        if (_saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (_saved < 0) return;
        ::dup2(_saved, STDERR_FILENO);
        ::close(_saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int _saved = -1;
};

// Takes over the device: on success the backend closes it in its destructor, on failure it is
// closed here, so the caller must not use it after a null result.
std::unique_ptr<AudioBackend> MakeContext(ALCdevice* device, bool loopback, const ALCint* attributes) {
    ALCcontext* context = Al().alcCreateContext(device, attributes);
    if (context == nullptr || Al().alcMakeContextCurrent(context) == ALC_FALSE) {
        // A context may exist and still fail to become current; it has to go before its device
        // does.
        if (context != nullptr) Al().alcDestroyContext(context);
        Al().alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(device, context, loopback);
}

std::unique_ptr<AudioBackend> OpenLoopback() {
    // A null device asks about the library as a whole, as no device exists yet.
    if (Al().alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(Al().alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (open == nullptr) return nullptr;
    ALCdevice* device = open(nullptr);
    if (device == nullptr) return nullptr;
    // A loopback device has no card to take a format from, so the context is told channels, sample
    // type and rate, as pairs closed by a 0.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, kLoopbackRate, 0};
    return MakeContext(device, true, attributes);
}

}  // namespace

// Each path returns a backend, SilentBackend at worst, so the result is not null.
std::unique_ptr<AudioBackend> OpenBackend(BackendChoice choice) {
    if (choice == BackendChoice::Silent) return std::make_unique<SilentBackend>();
    // The library reads its log level once, when it starts; keep its own chatter quiet.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    bool loaded = false;
    {
        QuietStderr quiet;
        loaded = OpenAl() != nullptr;
    }
    if (!loaded) {
        Log::Warning("Audio: no sound library; the game plays silently");
        return std::make_unique<SilentBackend>();
    }
    if (choice == BackendChoice::Automatic) {
        std::unique_ptr<AudioBackend> backend;
        {
            QuietStderr quiet;
            // A device that opens but yields no context has been closed by MakeContext, and the
            // search goes on to the loopback.
            if (ALCdevice* device = Al().alcOpenDevice(nullptr)) backend = MakeContext(device, false, nullptr);
        }
        if (backend) return backend;
    }
    std::unique_ptr<AudioBackend> loopback;
    {
        QuietStderr quiet;
        loopback = OpenLoopback();
    }
    if (loopback) {
        // A caller that asked for the loopback got what it wanted; only a failed search for a card
        // is worth a warning.
        if (choice == BackendChoice::Automatic)
            Log::Warning("Audio: no sound device could be opened; mixing to nowhere, the game plays silently");
        return loopback;
    }
    Log::Warning("Audio: no sound device and no loopback mixer; the game plays silently");
    return std::make_unique<SilentBackend>();
}

}  // namespace Platform::Audio
