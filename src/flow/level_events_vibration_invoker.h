#pragma once
// The victory vibration: next to the round controller, it vibrates the device once when the level
// is won. InvokeStrongVibration and InvokePoorVibration are there for controls to bind; both play
// the device's standard vibration (platform/sdk/vibration.h).

#include "core/level_events.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Ironvale {
class LevelCore;
}

namespace Interface {

class LevelEventsVibrationInvoker final : public Platform::Component {
public:
    IRONVALE_COMPONENT(LevelEventsVibrationInvoker, Platform::Component)

    static void Reflect(Platform::Reflector& r) { Super::Reflect(r); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void InvokeStrongVibration();
    static void InvokePoorVibration();

private:
    static void OnLevelFinish(const Ironvale::LevelFinishArgs& args);

    Platform::Ref<Ironvale::LevelCore> _levelCore;
    Platform::Ref<Ironvale::LevelCore> _subscribedTo;
    Platform::Subscription _finish;
};

}  // namespace Interface
