#pragma once
// A click sound for an interface control on the same object. T is the control (a button, a
// toggle); the concrete classes decide when a click counts.

#include "framework/sound.h"
#include "framework/sound_system.h"
#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"

namespace Interface {

template <class T>
class ClickableSound : public Platform::Component {
public:
    using Super = Platform::Component;
    using Sound = Keystack::Systems::Sound::Sound;

    static void Reflect(Platform::Reflector& r) {
        Super::Reflect(r);
        r.Field("sound", &ClickableSound::sound);
    }

    [[nodiscard]] T* ClickableComponent() const { return _clickable.Get(); }

    // Through the queue, unscaled: clicks sound while the game is paused.
    void PlaySound() const {
        if (auto* system = Keystack::Systems::Sound::SoundSystem::Instance()) system->PlaySoundUnscaled(sound, false);
    }

    // Editor-set.
    Sound sound = Sound::UIClick;

protected:
    void Awake() override {
        _clickable = GetComponent<T>();
        if (_clickable.Get() == nullptr)
            Platform::Log::Error(Platform::Format("[BUTTON] Click sound on |{0}| has no control to listen to",
                                                  GetGameObject().Name()));
    }

private:
    Platform::Ref<T> _clickable;
};

}  // namespace Interface
