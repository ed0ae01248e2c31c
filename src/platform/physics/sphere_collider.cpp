/*
 * Describes a sphere to the physics world from its centre and radius, and marks the shape as
 * changed when the radius is set.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>

IRONVALE_REGISTER_COMPONENT(Platform::Physics::SphereCollider)

namespace Platform::Physics {

void SphereCollider::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("radius", &SphereCollider::radius);
}

void SphereCollider::SetRadius(float value) {
    radius = value;
    MarkShapeChanged();
}

Detail::ShapeDesc SphereCollider::Describe() const {
    Detail::ShapeDesc desc;
    desc.Kind = Detail::ShapeKind::Sphere;
    desc.Center = Center();
    // The field keeps a negative radius as given; only the description clamps it.
    desc.Radius = std::max(0.f, radius);
    return desc;
}

}  // namespace Platform::Physics
