#pragma once
// Base of a component that hands out settings, one registered provider at a time. Nothing in the
// game derives from it yet.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Keystack::Systems::Settings {

class SettingsProvider : public Platform::Component {
public:
    using Super = Platform::Component;

    // The registered provider; null when none is alive.
    [[nodiscard]] static SettingsProvider* Instance() { return _instance.Get(); }

    // The first provider to wake registers. A second one stays unregistered and goes with its scene
    // (it is not kept alive, so copies never pile up across loads).
    void Awake() override;

private:
    static inline thread_local Platform::Ref<SettingsProvider> _instance;
};

}  // namespace Keystack::Systems::Settings
