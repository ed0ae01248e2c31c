#pragma once
// A capsule: a segment along one local axis swept by `radius`; `height` is end to end, caps
// included (a height below twice the radius gives a sphere).

#include "platform/physics/collider.h"

namespace Platform::Physics {

enum class CapsuleDirection : int32_t { X = 0, Y = 1, Z = 2 };

class CapsuleCollider final : public Collider {
public:
    IRONVALE_COMPONENT(CapsuleCollider, Collider)

    // Serialized: center, isTrigger, radius, height, direction.
    static void Reflect(Reflector& r);

    [[nodiscard]] float Radius() const { return radius; }
    void SetRadius(float value);
    [[nodiscard]] float Height() const { return height; }
    void SetHeight(float value);
    // The local axis the capsule stands along.
    [[nodiscard]] CapsuleDirection Direction() const { return direction; }
    void SetDirection(CapsuleDirection value);

    [[nodiscard]] Detail::ShapeDesc Describe() const override;

private:
    float radius = 0.5f;
    float height = 2.f;
    CapsuleDirection direction = CapsuleDirection::Y;
};

}  // namespace Platform::Physics

IRONVALE_ENUM_NAMES(Platform::Physics::CapsuleDirection, X, Y, Z)
