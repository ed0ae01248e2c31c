#include "platform/physics/collision_group.h"

#include "platform/physics/physics_module.h"
#include "platform/physics/internal/physics_world.h"

IRONVALE_REGISTER_COMPONENT(Platform::Physics::CollisionGroup)

namespace Platform::Physics {

namespace {
void MarkGroupChanged(PhysicsModule& module, const GameObject& root) {
    module.World().MarkGroupChanged(root);
    if (Detail::World* effects = module.Effects()) effects->MarkGroupChanged(root);
}
}  // namespace

// Colliders already in the world below this object are placed again, to pick the group up or
// drop it.
void CollisionGroup::OnEnable() {
    if (PhysicsModule* module = PhysicsModule::TryCurrent()) MarkGroupChanged(*module, GetGameObject());
}

void CollisionGroup::OnDisable() {
    if (PhysicsModule* module = PhysicsModule::TryCurrent()) MarkGroupChanged(*module, GetGameObject());
}

}  // namespace Platform::Physics
