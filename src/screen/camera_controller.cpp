/*
 * Moves a camera smoothly after the tagged player and keeps it facing that player. Start picks the
 * target and the offset, Update turns the offset and blends the position, and LateUpdate stores
 * where the camera ended up. That stored position is the starting point of the next Update.
 */
#include "screen/camera_controller.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"

namespace Utilities {

void CameraController::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("rotateSpeed", &CameraController::rotateSpeed);
    r.Field("offsetDistance", &CameraController::offsetDistance);
    r.Field("offsetHeight", &CameraController::offsetHeight);
    r.Field("smoothing", &CameraController::smoothing);
    r.Field("following", &CameraController::following);
}

void CameraController::Start() {
    const auto players = Platform::GameObject::FindGameObjectsWithTag("Player");
    // If several objects carry the tag, the first one returned is used.
    cameraTarget = players.empty() ? nullptr : players.front();
    if (cameraTarget.IsNull()) {
        Platform::Log::Warning(Platform::Format("Camera controller on |{0}|: no object tagged Player", GetGameObject().Path()));
        lastPosition = GetTransform().Position();
        return;
    }
    const Platform::Vector3 target = cameraTarget->GetTransform().Position();
    lastPosition = target + Platform::Vector3(0.f, offsetHeight, -offsetDistance);
    offset = Platform::Vector3(0.f, offsetHeight, -offsetDistance);
}

void CameraController::Update() {
    using Platform::Input::KeyCode;
    if (Platform::Input::GetKeyDown(KeyCode::F)) following = !following;
    // Q wins when both keys are held.
    rotate = Platform::Input::GetKey(KeyCode::Q) ? -1.f : Platform::Input::GetKey(KeyCode::E) ? 1.f : 0.f;

    const Platform::GameObject* target = cameraTarget.Get();
    if (target == nullptr) return;
    const Platform::Vector3 targetPosition = target->GetTransform().Position();
    Platform::Transform& self = GetTransform();
    if (following) {
        // The turn builds up in the offset itself, so its length and height stay the same.
        offset = Platform::Math::AngleAxis(rotate * rotateSpeed, Platform::Math::Up) * offset;
        // At smoothing 2 and a 0.02 s frame, t is 0.04: the camera covers 4% of the remaining gap.
        const float t = smoothing * Platform::Time::DeltaTime();
        self.SetPosition(Platform::Math::Mix(lastPosition, targetPosition + offset, t));
    } else {
        // Not following holds the position, but the camera still turns towards the target below.
        self.SetPosition(lastPosition);
    }
    self.LookAt(targetPosition);
}

void CameraController::LateUpdate() { lastPosition = GetTransform().Position(); }

}  // namespace Utilities

IRONVALE_REGISTER_COMPONENT(Utilities::CameraController)
