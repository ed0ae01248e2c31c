#pragma once
// A sphere around the collider's centre; its radius grows with the largest scale of its object.

#include "platform/physics/collider.h"

namespace Platform::Physics {

class SphereCollider final : public Collider {
public:
    IRONVALE_COMPONENT(SphereCollider, Collider)

    // Serialized: center, isTrigger, radius.
    static void Reflect(Reflector& r);

    // In the object's own units; negative values are taken as zero.
    [[nodiscard]] float Radius() const { return radius; }
    void SetRadius(float value);

    [[nodiscard]] Detail::ShapeDesc Describe() const override;

private:
    float radius = 0.5f;
};

}  // namespace Platform::Physics
