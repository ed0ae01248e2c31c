#pragma once
// Decorations that turn. RotateObject turns on the physics step, only while a camera sees it;
// Rotate spins about the world's vertical axis at 100 degrees a second, every frame.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/math.h"

namespace Ironvale {

class RotateObject final : public Platform::Component {
public:
    IRONVALE_COMPONENT(RotateObject, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // newRotate, x, y, z

    // false: turn by (x, y, z) degrees about the object's own axes each step; true: add each
    // non-zero of them to the stored angles and set those as the local angles.
    bool newRotate = false;
    float x = 0.f, y = 0.f, z = 0.f;            // degrees per physics step
    float rotX = 0.f, rotY = 0.f, rotZ = 0.f;  // accumulated local angles

    // Turns only while a camera sees it.
    void OnBecameVisible() override { SetEnabled(true); }
    void OnBecameInvisible() override { SetEnabled(false); }

protected:
    void Start() override;
    void FixedUpdate() override;
};

class Rotate final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Rotate, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // angle

    static constexpr float DegreesPerSecond = 100.f;
    Platform::Vector3 angle{0.f};  // world Euler angles, taken from the object before the first frame

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Ironvale
