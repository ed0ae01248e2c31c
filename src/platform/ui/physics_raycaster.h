#pragma once
// The pointer's way into the 3D world: the nearest collider under a ray from the main camera.

#include "platform/ui/world_raycaster.h"

namespace Platform::UI {

class PhysicsRaycaster final : public WorldRaycaster {
public:
    // Triggers count as the project's queries-hit-triggers setting says.
    [[nodiscard]] bool Raycast(const Ray& ray, float maxDistance, LayerMask mask, WorldHit& hit) override;
};

}  // namespace Platform::UI
