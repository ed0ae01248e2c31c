#include "platform/audio/audio_module.h"

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"

namespace Platform::Audio {

thread_local AudioModule* AudioModule::s_current = nullptr;

AudioModule::AudioModule(BackendChoice choice) : AudioModule(OpenBackend(choice)) {}

AudioModule::AudioModule(std::unique_ptr<AudioBackend> backend) : _backend(std::move(backend)) {
    if (!_backend) _backend = std::make_unique<SilentBackend>();
    s_current = this;
    _pause = Application::PauseChanged().Subscribe(this, [this](bool paused) { _backend->SetPaused(paused); });
}

AudioModule::~AudioModule() {
    Application::PauseChanged().Unsubscribe(_pause);
    // Sources outliving the module must not reach a backend that is gone.
    for (AudioSource* source : AudioSource::AllSources()) source->Stop();
    if (s_current == this) s_current = nullptr;
}

AudioModule* AudioModule::Current() { return s_current; }

AudioBackend* AudioModule::CurrentBackend() { return s_current != nullptr ? s_current->_backend.get() : nullptr; }

void AudioModule::Update(float, float unscaledDeltaTime) {
    if (_listenerVolume != AudioListener::Volume()) {
        _listenerVolume = AudioListener::Volume();
        _backend->SetListenerGain(_listenerVolume);
    }
    // Sound runs on real time: the shop's time scale of 0 does not stop a click.
    for (AudioSource* source : AudioSource::AllSources()) source->Advance(unscaledDeltaTime);
    _backend->Update(unscaledDeltaTime);
}

}  // namespace Platform::Audio
