#pragma once
// A speed pad: every collider entering it lights it, and one on an object with a path follower
// (a unit's body) runs SpeedMultiplier times faster for BoostDuration seconds of the scaled clock.
// Each entry boosts on its own, also a second one while the first still lasts; each factor comes
// off after its own duration. The pad keeps no list of units.

#include "level_objects/switchable_base.h"

namespace Ironvale {

class SpeedBoster final : public SwitchableBase {
public:
    IRONVALE_COMPONENT(SpeedBoster, SwitchableBase)

    static void Reflect(Platform::Reflector& r);  // isOnAtLevelStart, SpeedMultiplier, BoostDuration

    SpeedBoster() = default;
    SpeedBoster(const SpeedBoster& other) = default;

    float SpeedMultiplier = 2.f;  // factor on the follower's speed
    float BoostDuration = 2.f;    // scaled seconds until the factor is taken back

protected:
    // Replaces the base's: the pad boosts whatever enters and tracks nobody.
    void OnTriggerEnter(Platform::Physics::Collider& other) override;
};

}  // namespace Ironvale
