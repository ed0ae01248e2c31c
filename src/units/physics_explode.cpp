/*
 * Waits a short delay after Start, then gives rigidbodies an explosion impulse around one point.
 * The bodies come from a fixed list and, if _needOverlap is set, also from the colliders found
 * within explodeRadius.
 */
#include "units/physics_explode.h"

#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace Ironvale {

void PhysicsExplode::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("explodeMaxForce", &PhysicsExplode::explodeMaxForce);
    r.Field("explodeMinForce", &PhysicsExplode::explodeMinForce);
    r.Field("explodeRadius", &PhysicsExplode::explodeRadius);
    r.Field("explodeDelay", &PhysicsExplode::explodeDelay);
    r.Field("_needOverlap", &PhysicsExplode::_needOverlap);
    r.Field("_bodyParts", &PhysicsExplode::_bodyParts);
    r.Field("explodePoint", &PhysicsExplode::explodePoint);
}

void PhysicsExplode::Start() { StartRoutine(Explode()); }

// The strength is drawn anew on each call, so the pieces do not all fly alike.
void PhysicsExplode::Push(Platform::Physics::Rigidbody& body, const Platform::Vector3& point) const {
    const float force = Platform::Random::Range(explodeMinForce, explodeMaxForce);
    body.AddExplosionForce(force, point, explodeRadius, UpwardsModifier);
}

Platform::Routine PhysicsExplode::Explode() {
    co_await Platform::WaitSeconds{explodeDelay};
    const Platform::Transform* at = explodePoint.Get();
    // The point is read after the wait, so it follows any movement during the delay. Without an
    // explodePoint the component's own position serves.
    const Platform::Vector3 point = at != nullptr ? at->Position() : GetTransform().Position();
    if (_needOverlap) {
        for (Platform::Physics::Collider* collider : Platform::Physics::Physics::OverlapSphere(point, explodeRadius))
            if (Platform::Physics::Rigidbody* body = collider->AttachedRigidbody()) Push(*body, point);
    }
    // Listed parts are pushed whether or not the overlap search ran; entries whose body is gone
    // are skipped.
    for (auto& part : _bodyParts)
        if (Platform::Physics::Rigidbody* body = part.Get()) Push(*body, point);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::PhysicsExplode)
