/*
 * Describes a capsule to the physics world. The setters store raw values and flag the change;
 * limits are applied only when the shape is described.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>

IRONVALE_REGISTER_COMPONENT(Platform::Physics::CapsuleCollider)

namespace Platform::Physics {

void CapsuleCollider::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("radius", &CapsuleCollider::radius);
    r.Field("height", &CapsuleCollider::height);
    r.Field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::SetRadius(float value) {
    radius = value;
    MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    height = value;
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection value) {
    direction = value;
    MarkShapeChanged();
}

Detail::ShapeDesc CapsuleCollider::Describe() const {
    Detail::ShapeDesc desc;
    desc.Kind = Detail::ShapeKind::Capsule;
    desc.Center = Center();
    // Radius() still returns the stored number: a stored -1 is described as 0.
    desc.Radius = std::max(0.f, radius);
    desc.Height = std::max(0.f, height);
    // A loaded direction need not be a named value; 7 becomes 2, which still works as a vector
    // index.
    desc.Axis = std::clamp(static_cast<int32_t>(direction), 0, 2);
    return desc;
}

}  // namespace Platform::Physics
