/*
 * Turns objects by a fixed amount per physics step or by elapsed time per frame. Rotate, and
 * RotateObject with newRotate set, keep their own running angles from Start onwards and write them
 * back, so a rotation set elsewhere is overwritten.
 */
#include "level_objects/rotators.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace Ironvale {

void RotateObject::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("newRotate", &RotateObject::newRotate);
    r.Field("x", &RotateObject::x);
    r.Field("y", &RotateObject::y);
    r.Field("z", &RotateObject::z);
}

void RotateObject::Start() {
    const Platform::Vector3 angles = GetTransform().LocalEulerAngles();
    rotX = angles.x;
    rotY = angles.y;
    rotZ = angles.z;
}

// No delta time is involved, so speed follows the step rate: x = 2 at 50 steps a second turns 100
// degrees a second.
void RotateObject::FixedUpdate() {
    if (!newRotate) {
        GetTransform().Rotate(Platform::Vector3(x, y, z));
        return;
    }
    if (x != 0.f) rotX += x;
    if (y != 0.f) rotY += y;
    if (z != 0.f) rotZ += z;
    GetTransform().SetLocalEulerAngles(Platform::Vector3(rotX, rotY, rotZ));
}

void Rotate::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("angle", &Rotate::angle);
}

void Rotate::Start() { angle = GetTransform().EulerAngles(); }

void Rotate::Update() {
    // A frame of 0.02 seconds adds 2 degrees.
    angle.y += DegreesPerSecond * Platform::Time::DeltaTime();
    GetTransform().SetEulerAngles(angle);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::RotateObject)
IRONVALE_REGISTER_COMPONENT(Ironvale::Rotate)
