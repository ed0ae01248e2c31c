/*
 * Turns a box's edge lengths into the shape description the physics world reads, and flags each
 * change made through the setter.
 */
#include "platform/physics/box_collider.h"

IRONVALE_REGISTER_COMPONENT(Platform::Physics::BoxCollider)

namespace Platform::Physics {

void BoxCollider::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("size", &BoxCollider::size);
}

void BoxCollider::SetSize(const Vector3& value) {
    size = value;
    MarkShapeChanged();
}

Detail::ShapeDesc BoxCollider::Describe() const {
    Detail::ShapeDesc desc;
    desc.Kind = Detail::ShapeKind::Box;
    desc.Center = Center();
    // Mirrored sizes fold here: (-2, 1, 1) describes the same box as (2, 1, 1).
    desc.Size = glm::abs(size);
    return desc;
}

}  // namespace Platform::Physics
