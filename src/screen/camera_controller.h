#pragma once
// A keyboard-driven follow camera for trying levels: F toggles following, Q and E turn the
// offset about the target. Needs an object tagged "Player" in the scene.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math.h"

namespace Utilities {

class CameraController final : public Platform::Component {
public:
    IRONVALE_COMPONENT(CameraController, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    [[nodiscard]] Platform::GameObject* CameraTarget() const { return cameraTarget.Get(); }
    [[nodiscard]] bool Following() const { return following; }
    [[nodiscard]] Platform::Vector3 Offset() const { return offset; }
    [[nodiscard]] float Rotate() const { return rotate; }

    float rotateSpeed = 1.f;      // degrees per frame while Q or E is held
    float offsetDistance = 8.f;   // behind the target
    float offsetHeight = 6.f;     // above the target
    float smoothing = 2.f;        // follow speed factor

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    Platform::Ref<Platform::GameObject> cameraTarget;
    float rotate = 0.f;
    Platform::Vector3 offset{0.f};
    bool following = true;
    Platform::Vector3 lastPosition{0.f};
};

}  // namespace Utilities
