/*
 * Ties the device vibration to the finish event of the LevelCore on the same game object,
 * subscribed only while this component is enabled.
 */
#include "flow/level_events_vibration_invoker.h"

#include "core/level_core.h"
#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"
#include "platform/sdk/vibration.h"

namespace Interface {

void LevelEventsVibrationInvoker::Awake() { _levelCore = GetGameObject().GetComponent<Ironvale::LevelCore>(); }

void LevelEventsVibrationInvoker::OnEnable() {
    if (Ironvale::LevelCore* core = _levelCore.Get()) {
        // Remembers which core holds the subscription, so OnDisable releases that one; clearing it
        // there makes a repeated OnDisable do nothing.
        _subscribedTo = core;
        _finish = core->LevelFinishEvent.Subscribe(this, [](const Ironvale::LevelFinishArgs& args) { OnLevelFinish(args); });
    }
}

void LevelEventsVibrationInvoker::OnDisable() {
    if (Ironvale::LevelCore* core = _subscribedTo.Get()) core->LevelFinishEvent.Unsubscribe(_finish);
    _subscribedTo = nullptr;
}

void LevelEventsVibrationInvoker::InvokeStrongVibration() { Platform::Sdk::Vibrate(); }
void LevelEventsVibrationInvoker::InvokePoorVibration() { Platform::Sdk::Vibrate(); }

void LevelEventsVibrationInvoker::OnLevelFinish(const Ironvale::LevelFinishArgs& args) {
    // Finish results other than Win pass without a vibration.
    if (args.result == Ironvale::LevelFinishType::Win) Platform::Sdk::Vibrate();
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::LevelEventsVibrationInvoker)
