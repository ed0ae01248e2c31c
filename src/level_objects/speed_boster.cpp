#include "level_objects/speed_boster.h"

#include "paths/path_follower.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace Ironvale {

void SpeedBoster::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("SpeedMultiplier", &SpeedBoster::SpeedMultiplier, Platform::FieldRange::Above(0.0, 100.0));
    r.Field("BoostDuration", &SpeedBoster::BoostDuration, Platform::FieldRange::Between(0.0, 3600.0));
}

void SpeedBoster::OnTriggerEnter(Platform::Physics::Collider& other) {
    // The follower multiplies now and divides its own factor back later (it refuses bad factors).
    if (PathFollower* follower = other.GetGameObject().GetComponent<PathFollower>())
        follower->BoostSpeed(SpeedMultiplier, BoostDuration);
    // For the look only: the state never gates a boost.
    SwitchTo(true, false);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::SpeedBoster)
