#pragma once
// Base of the game's one-of-a-kind services (sound, ads, debug log …). The first object of a class
// to wake registers itself and, by default, survives scene loads; every later object of that class
// is a duplicate (a level that carries its own copy of a boot service) and is destroyed before its
// first frame. Services are reached through Instance() each time they are used, never cached.
//
//     class SoundSystem final : public Keystack::Miscellaneous::Singleton<SoundSystem> {
//     public:
//         IRONVALE_COMPONENT(SoundSystem, Keystack::Miscellaneous::Singleton<SoundSystem>)
//         void Initialize() override;
//     };

#include "framework/class_name.h"
#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"

namespace Keystack::Miscellaneous {

template <class T>
class Singleton : public Platform::Component {
public:
    using Super = Platform::Component;

    static void Reflect(Platform::Reflector& r) {
        Super::Reflect(r);
        r.Field("AutoInitializeOnStart", &Singleton::AutoInitializeOnStart);
        r.Field("KeepAliveOnLoad", &Singleton::KeepAliveOnLoad);
    }

    // The registered instance; null before it woke and after it was destroyed. Never searches.
    [[nodiscard]] static T* Instance() { return Registered().Get(); }
    [[nodiscard]] static bool Exists() { return !Registered().IsNull(); }

    // Raised after a registered instance ran Initialize from its first-frame step. Never cleared
    // here: a subscriber that goes away removes itself. One per thread, as the engine is.
    static Platform::Event<>& OnInitialized() {
        thread_local Platform::Event<> initialized;
        return initialized;
    }

    // The service's own set-up.
    virtual void Initialize() = 0;

    // Editor-set: whether Start calls Initialize (otherwise the owner does, and OnInitialized stays quiet).
    bool AutoInitializeOnStart = true;
    // Editor-set: whether the registered object survives scene loads.
    bool KeepAliveOnLoad = true;

    // A service with an Awake of its own calls Singleton::Awake() first and stops when its object
    // is no longer alive (it was a duplicate).
    void Awake() override {
        if (!Exists()) {
            if (T* self = dynamic_cast<T*>(this)) Registered() = self;
            if (KeepAliveOnLoad) DontDestroyOnLoad(&GetGameObject());
            return;
        }
        Platform::Log::Warning(Platform::Format("[Singleton] Instance {0} already exists. Destroying {1}...",
                                                FullClassName<T>(), GetGameObject().Name()));
        // Marked now: the duplicate's other components never wake, and nothing of it reaches Start.
        Destroy(&GetGameObject());
    }

    void Start() override {
        if (!AutoInitializeOnStart) return;
        Initialize();
        if (!OnInitialized().Empty()) OnInitialized().Invoke();
    }

private:
    // This thread's engine's instance (a function-local, which the compiler handles better in
    // templates than a thread-local member).
    static Platform::Ref<T>& Registered() {
        thread_local Platform::Ref<T> instance;
        return instance;
    }
};

}  // namespace Keystack::Miscellaneous
