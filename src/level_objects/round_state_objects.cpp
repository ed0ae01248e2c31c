/*
 * Switches objects on or off as LevelCore announces round status changes. ActivateInRoundStates
 * stays subscribed until destroyed and tests each new status against its list, while
 * DisableOnRoundChange reacts to the first change only. Both let go through the same helper.
 */
#include "level_objects/round_state_objects.h"

#include <algorithm>

#include "core/level_core.h"
#include "platform/core/game_object.h"

namespace Ironvale {

namespace {

// LevelCore may be gone before these objects, hence the check. The handle is cleared either way,
// as DisableOnRoundChange can come here twice: on the change and on destruction.
void Unsubscribe(Platform::Subscription& subscription) {
    if (LevelCore* core = LevelCore::Instance()) core->onRoundStatusChanged.Unsubscribe(subscription);
    subscription = {};
}

}  // namespace

void ActivateInRoundStates::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("startActive", &ActivateInRoundStates::startActive);
    r.Field("activeStates", &ActivateInRoundStates::activeStates);
}

void ActivateInRoundStates::Start() {
    // Subscribed first: switching the object off leaves the subscription in place, and the
    // object comes back on at the next phase it is shown in.
    if (LevelCore* core = LevelCore::Instance())
        _statusChanged = core->onRoundStatusChanged.Subscribe(this, &ActivateInRoundStates::OnRoundStatusChanged);
    // Holds until the first status change; the current status is not looked at here.
    GetGameObject().SetActive(startActive);
}

void ActivateInRoundStates::OnDestroy() { Unsubscribe(_statusChanged); }

// An empty activeStates switches the object off at every change.
void ActivateInRoundStates::OnRoundStatusChanged(RoundStatus status) {
    GetGameObject().SetActive(std::find(activeStates.begin(), activeStates.end(), status) != activeStates.end());
}

void DisableOnRoundChange::Start() {
    if (LevelCore* core = LevelCore::Instance())
        _statusChanged = core->onRoundStatusChanged.Subscribe(this, [this](RoundStatus) {
            // Makes this a one-time action: if the object is switched on again, later changes
            // leave it alone.
            Unsubscribe(_statusChanged);
            GetGameObject().SetActive(false);
        });
}

void DisableOnRoundChange::OnDestroy() { Unsubscribe(_statusChanged); }

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::ActivateInRoundStates)
IRONVALE_REGISTER_COMPONENT(Ironvale::DisableOnRoundChange)
