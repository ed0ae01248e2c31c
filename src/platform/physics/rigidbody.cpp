/*
 * Keeps a body's settings, motion and gathered forces, and passes them on to the physics world
 * while the component is enabled. Enabling adds it to the world of its object and disabling
 * removes it. While _body is set, velocities are read from the simulation; otherwise the stored
 * copies answer. Setters change the field first and then mark the body as changed, so the world
 * can take up the new value. Continuous forces add up for the next fixed step, whereas impulses
 * act on the velocity at once.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/internal/physics_world.h"

IRONVALE_REGISTER_COMPONENT(Platform::Physics::Rigidbody)

namespace Platform::Physics {

namespace {
// Keeps the divisions by mass below away from zero.
constexpr float kMinMass = 1e-7f;

// The world the body is in; null when it is in none.
Detail::World* WorldOf(const Detail::Body* body) { return body != nullptr ? body->Home : nullptr; }
}  // namespace

void Rigidbody::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("mass", &Rigidbody::mass);
    r.Field("drag", &Rigidbody::drag);
    r.Field("angularDrag", &Rigidbody::angularDrag);
    r.Field("useGravity", &Rigidbody::useGravity);
    r.Field("isKinematic", &Rigidbody::isKinematic);
}

// A clone keeps the settings, not the motion.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic) {}

// Covers a component destroyed while it still has a body, so the world is not left with a body
// whose owner is gone.
Rigidbody::~Rigidbody() {
    if (_body != nullptr)
        if (Detail::World* world = WorldOf(_body)) world->Remove(*this);
}

void Rigidbody::MarkChanged() {
    if (_body == nullptr) return;
    if (Detail::World* world = WorldOf(_body)) world->MarkChanged(*this);
}

void Rigidbody::SetMass(float value) {
    mass = std::max(value, kMinMass);
    MarkChanged();
}

// A negative drag would speed the body up, so -0.5 is stored as 0.
void Rigidbody::SetDrag(float value) {
    drag = std::max(0.f, value);
    MarkChanged();
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag = std::max(0.f, value);
    MarkChanged();
}

void Rigidbody::SetUseGravity(bool value) {
    if (useGravity == value) return;
    useGravity = value;
    MarkChanged();
}

void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic == value) return;
    if (value) {
        // Read the motion out before the simulated body goes.
        _velocity = Velocity();
        // Both copies must be taken while _body still answers the getters; once it is gone they
        // return these values.
        _angularVelocity = AngularVelocity();
    }
    isKinematic = value;
    MarkChanged();
}

Vector3 Rigidbody::Velocity() const { return _body != nullptr ? Detail::World::LinearVelocity(*_body) : _velocity; }

void Rigidbody::SetVelocity(const Vector3& value) {
    _velocity = value;
    if (_body != nullptr) Detail::World::SetLinearVelocity(*_body, value);
}

// The simulation works in radians per second and this interface in degrees, so 90 set here reaches
// the world as about 1.571.
Vector3 Rigidbody::AngularVelocity() const {
    return _body != nullptr ? glm::degrees(Detail::World::AngularVelocity(*_body)) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    _angularVelocity = value;
    if (_body != nullptr) Detail::World::SetAngularVelocity(*_body, glm::radians(value));
}

bool Rigidbody::IsSleeping() const { return _body != nullptr && Detail::World::IsSleeping(*_body); }

void Rigidbody::WakeUp() {
    if (_body != nullptr) Detail::World::WakeUp(*_body);
}

// With a mass of 2 and a value of 10, Force gathers 10 and Acceleration 20, while Impulse adds 5
// to the velocity and VelocityChange 10.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic || !IsActiveAndEnabled()) return;
    // Clamped again because reflection binds the mass field directly, without going through
    // SetMass.
    const float m = std::max(mass, kMinMass);
    switch (mode) {
        case ForceMode::Force: _force += force; break;
        case ForceMode::Acceleration: _force += force * m; break;
        case ForceMode::Impulse: SetVelocity(Velocity() + force / m); break;
        case ForceMode::VelocityChange: SetVelocity(Velocity() + force); break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (isKinematic || !IsActiveAndEnabled()) return;
    const float m = std::max(mass, kMinMass);
    // The lever arm starts at the object's position. An arm of (1,0,0) with a force of (0,1,0)
    // gives a torque of (0,0,1), a turn about z.
    const Vector3 arm = position - GetTransform().Position();
    switch (mode) {
        case ForceMode::Force:
            _force += force;
            _torque += glm::cross(arm, force);
            break;
        case ForceMode::Acceleration:
            _force += force * m;
            _torque += glm::cross(arm, force * m);
            break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            // A velocity change is multiplied by the mass, so both modes can go through
            // ApplyImpulse.
            const Vector3 impulse = mode == ForceMode::Impulse ? force : force * m;
            // Without a simulated body only the linear part is kept, and the push causes no spin.
            if (_body != nullptr && _body->Simulated) Detail::World::ApplyImpulse(*_body, impulse, position);
            else SetVelocity(Velocity() + impulse / m);
            break;
        }
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (isKinematic || !IsActiveAndEnabled()) return;
    const Vector3 centre = GetTransform().Position();
    Vector3 at = centre;
    float best = std::numeric_limits<float>::infinity();
    // Finds the point nearest the explosion among the enabled colliders that are not triggers.
    // With none, the push is taken at the object's position and causes no turn.
    for (const Collider* collider : GetGameObject().GetComponents<Collider>()) {
        if (!collider->IsActiveAndEnabled() || collider->IsTrigger()) continue;
        const Vector3 p = collider->ClosestPoint(explosionPosition);
        const float d2 = glm::length2(p - explosionPosition);
        if (d2 < best) {
            best = d2;
            at = p;
        }
    }
    const float distance = glm::length(at - explosionPosition);
    if (explosionRadius > 0.f && distance > explosionRadius) return;
    // The check above keeps this between 0 and 1: at distance 4 with radius 10 it is 0.6, so a
    // force of 100 becomes 60.
    const float falloff = explosionRadius > 0.f ? 1.f - distance / explosionRadius : 1.f;
    // Lowering the centre tilts every push upwards.
    const Vector3 from = explosionPosition - Math::Up * upwardsModifier;
    Vector3 direction = at - from;
    // Normalizing a zero vector would give NaN. If the nearest point lies on the lowered centre,
    // the direction runs to the object's position, and if that coincides too, straight up.
    if (glm::length2(direction) < 1e-12f) direction = centre - from;
    direction = glm::length2(direction) < 1e-12f ? Math::Up : glm::normalize(direction);
    AddForceAtPosition(direction * (explosionForce * falloff), at, mode);
}

void Rigidbody::OnEnable() { PhysicsModule::Of(Engine::Current()).WorldFor(GetGameObject()).Add(*this); }

void Rigidbody::OnDisable() {
    // Uses the body's own Home rather than looking the world up again, so it leaves the world it
    // was added to; a null _body gives no world and nothing happens.
    if (Detail::World* world = WorldOf(_body)) world->Remove(*this);
}

}  // namespace Platform::Physics
