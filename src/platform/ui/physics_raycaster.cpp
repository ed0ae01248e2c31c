#include "platform/ui/physics_raycaster.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace Platform::UI {

bool PhysicsRaycaster::Raycast(const Ray& ray, float maxDistance, LayerMask mask, WorldHit& hit) {
    const auto found = Physics::Physics::Raycast(ray, maxDistance, mask, Physics::QueryTriggerInteraction::UseGlobal);
    if (!found || found->Collider == nullptr) return false;
    // The collider's own object, not its body's: handlers are looked for from there upwards.
    hit.Object = &found->Collider->GetGameObject();
    hit.Point = found->Point;
    hit.Normal = found->Normal;
    hit.Distance = found->Distance;
    return true;
}

}  // namespace Platform::UI
