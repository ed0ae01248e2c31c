#pragma once
// A simulated body. Dynamic bodies fall, collide and are pushed by forces; the colliders on the
// same object are their shape, and the body writes its object's Transform after every fixed step.
// Kinematic bodies are moved by game code only and push dynamic ones out of their way.

#include <cstdint>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/math.h"

namespace Platform::Physics {

namespace Detail {
struct Body;
class World;
}  // namespace Detail

enum class ForceMode : int32_t {
    Force = 0,           // newtons, spread over the next fixed step
    Acceleration = 1,    // metres per second², spread over the next fixed step, mass ignored
    Impulse = 2,         // newton seconds, at once
    VelocityChange = 3,  // metres per second, at once, mass ignored
};

class Rigidbody final : public Component {
public:
    IRONVALE_COMPONENT(Rigidbody, Component)

    // Serialized: mass, drag, angularDrag, useGravity, isKinematic.
    static void Reflect(Reflector& r);

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    // Kilograms; values below 1e-7 are raised to it.
    [[nodiscard]] float Mass() const { return mass; }
    void SetMass(float value);
    // Per-second slowing of linear and angular motion (0: none).
    [[nodiscard]] float Drag() const { return drag; }
    void SetDrag(float value);
    [[nodiscard]] float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);
    [[nodiscard]] bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    [[nodiscard]] bool IsKinematic() const { return isKinematic; }
    void SetIsKinematic(bool value);

    // World units per second.
    [[nodiscard]] Vector3 Velocity() const;
    void SetVelocity(const Vector3& value);
    // Degrees per second about each world axis.
    [[nodiscard]] Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& value);
    // Asleep: at rest long enough that the world stopped simulating it until something touches it.
    [[nodiscard]] bool IsSleeping() const;
    void WakeUp();

    // Forces on a kinematic body (or a disabled one) are ignored.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // Pushes at a world point: the part off the centre turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `explosionPosition`. The push is taken at the point of the body's
    // colliders nearest the explosion; it is `explosionForce` there and falls linearly to nothing
    // at `explosionRadius` (beyond it, nothing; a radius of 0 means no falloff). Its direction is
    // reckoned from a centre `upwardsModifier` below the explosion, so bodies are thrown up too.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.f, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Detail::World;

    void MarkChanged();

    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    Vector3 _velocity{0.f};
    Vector3 _angularVelocity{0.f};  // degrees per second
    // Forces gathered since the last fixed step, applied by the next one.
    Vector3 _force{0.f};
    Vector3 _torque{0.f};
    Detail::Body* _body = nullptr;  // set while a dynamic body is simulated
};

}  // namespace Platform::Physics
