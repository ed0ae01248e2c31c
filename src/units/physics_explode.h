#pragma once
// Throws a dead body's pieces apart a moment after it appears: one explosion push per body, of a
// random strength between the two forces, from explodePoint.

#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"

namespace Ironvale {

class PhysicsExplode final : public Platform::Component {
public:
    IRONVALE_COMPONENT(PhysicsExplode, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    static constexpr float UpwardsModifier = 3.f;

    float explodeMaxForce = 300.f;
    float explodeMinForce = 150.f;
    float explodeRadius = 2.f;
    float explodeDelay = 0.05f;  // scaled seconds

protected:
    void Start() override;

private:
    Platform::Routine Explode();
    void Push(Platform::Physics::Rigidbody& body, const Platform::Vector3& point) const;

    bool _needOverlap = false;
    std::vector<Platform::Ref<Platform::Physics::Rigidbody>> _bodyParts;
    Platform::Ref<Platform::Transform> explodePoint;
};

}  // namespace Ironvale
