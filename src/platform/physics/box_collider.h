#pragma once
// A box: `size` edge lengths around the collider's centre, turned and scaled with its object.

#include "platform/physics/collider.h"

namespace Platform::Physics {

class BoxCollider final : public Collider {
public:
    IRONVALE_COMPONENT(BoxCollider, Collider)

    // Serialized: center, isTrigger, size.
    static void Reflect(Reflector& r);

    // Edge lengths in the object's own units; negative values are taken as their size.
    [[nodiscard]] Vector3 Size() const { return size; }
    void SetSize(const Vector3& value);

    [[nodiscard]] Detail::ShapeDesc Describe() const override;

private:
    Vector3 size{1.f};
};

}  // namespace Platform::Physics
