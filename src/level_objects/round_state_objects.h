#pragma once
// Objects that follow the phases of the round: shown only in some phases, or hidden at the first
// change of phase (a sign that stands until the player starts).

#include <vector>

#include "core/round_status.h"
#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace Ironvale {

class ActivateInRoundStates final : public Platform::Component {
public:
    IRONVALE_COMPONENT(ActivateInRoundStates, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // startActive, activeStates

    bool startActive = false;
    // The phases in which the object is shown; empty hides it at the first change.
    std::vector<RoundStatus> activeStates;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnRoundStatusChanged(RoundStatus status);
    Platform::Subscription _statusChanged;
};

class DisableOnRoundChange final : public Platform::Component {
public:
    IRONVALE_COMPONENT(DisableOnRoundChange, Platform::Component)

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Subscription _statusChanged;
};

}  // namespace Ironvale
