#include "platform/physics/collision_group.h"

#include "platform/physics/physics_module.h"
#include "platform/physics/internal/physics_world.h"

IRONVALE_REGISTER_COMPONENT(Platform::Physics::CollisionGroup)

namespace Platform::Physics {

// Colliders already in the world below this object are placed again, to pick the group up or
// drop it.
void CollisionGroup::OnEnable() {
    if (PhysicsModule* module = PhysicsModule::TryCurrent()) module->World().MarkGroupChanged(GetGameObject());
}

void CollisionGroup::OnDisable() {
    if (PhysicsModule* module = PhysicsModule::TryCurrent()) module->World().MarkGroupChanged(GetGameObject());
}

}  // namespace Platform::Physics
