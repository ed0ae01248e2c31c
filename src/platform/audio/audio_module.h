#pragma once
// The audio layer of the running engine: opens the backend (the device, else loopback, else
// silence), keeps every source's clip time with the frame's real seconds, and pauses sound while
// the Application is paused.

#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"

namespace Platform::Audio {

class AudioModule final : public EngineModule {
public:
    explicit AudioModule(BackendChoice choice = BackendChoice::Automatic);
    // With a backend made elsewhere (tests).
    explicit AudioModule(std::unique_ptr<AudioBackend> backend);
    ~AudioModule() override;

    // The module of the running engine (the latest one made); null when there is none.
    [[nodiscard]] static AudioModule* Current();
    // The backend of the current module; null without one.
    [[nodiscard]] static AudioBackend* CurrentBackend();

    [[nodiscard]] AudioBackend& Backend() const { return *_backend; }

    void Update(float deltaTime, float unscaledDeltaTime) override;

private:
    static thread_local AudioModule* s_current;
    std::unique_ptr<AudioBackend> _backend;
    Subscription _pause;
    float _listenerVolume = -1.f;
};

}  // namespace Platform::Audio
