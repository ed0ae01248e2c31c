#pragma once
// How the pointer event system sees the 3D world: after the interface, a ray from the main
// camera asks this for the nearest collider. The event system starts with the physics one
// (physics_raycaster.h); without any, pointers only reach interface graphics.

#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/geometry/ray.h"
#include "platform/math.h"

namespace Platform::UI {

struct WorldHit {
    GameObject* Object = nullptr;  // the object of the collider that was hit
    Vector3 Point{0.f};
    Vector3 Normal{0.f};
    float Distance = 0.f;          // from the ray's origin
};

class WorldRaycaster {
public:
    virtual ~WorldRaycaster() = default;
    // The nearest hit along `ray` (unit direction) within maxDistance on the layers of `mask`;
    // false and `hit` untouched when nothing is there.
    [[nodiscard]] virtual bool Raycast(const Ray& ray, float maxDistance, LayerMask mask, WorldHit& hit) = 0;
};

}  // namespace Platform::UI
