/*
 * Finds out whether an object is marked by climbing its Transform parents, starting with the
 * object itself, until an enabled marker turns up.
 */
#include "platform/physics/effect_physics.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

IRONVALE_REGISTER_COMPONENT(Platform::Physics::EffectPhysics)

namespace Platform::Physics {

bool EffectPhysics::Above(const GameObject& object) {
    for (const Transform* at = &object.GetTransform(); at != nullptr; at = at->Parent())
        if (const auto* marker = at->GetGameObject().GetComponent<EffectPhysics>())
            if (marker->Enabled()) return true;
    return false;
}

}  // namespace Platform::Physics
