#pragma once
// Tidies up after an effect: each time the object is switched on, it waits as long as its
// particle effect plays (or a set delay) on the scaled clock, then switches the object off —
// which hands a pooled effect back to its pool — or destroys it.

#include <cstdint>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Platform::Render {
class ParticleSystem;
}

namespace Ironvale {

enum class ActionOnFinish : int32_t { SetInactive = 0, Destroy = 1 };

class DestroyPsOnFinish final : public Platform::Component {
public:
    IRONVALE_COMPONENT(DestroyPsOnFinish, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // actionOnFinish, mainParticleSystem, manualDelay

    ActionOnFinish actionOnFinish = ActionOnFinish::SetInactive;
    // When set, the effect's start delay plus its duration; otherwise manualDelay.
    Platform::Ref<Platform::Render::ParticleSystem> mainParticleSystem;
    float manualDelay = 0.f;  // seconds

    // Seconds from switching on to the finish.
    [[nodiscard]] float Delay() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Finish();
    Platform::InvokeHandle _pending;
};

}  // namespace Ironvale

IRONVALE_ENUM_NAMES(Ironvale::ActionOnFinish, SetInactive, Destroy)
