/*
 * Gives a canvas the camera held by a camera service. Two moments can trigger the binding: Start,
 * if the camera is already there, and the service's initialized event, heard while this component
 * is enabled. The subclasses differ only in which service they ask.
 */
#include "screen/game_camera_setter.h"

#include "platform/core/log.h"
#include "screen/abstract_camera.h"

namespace Miscellaneous {

void GameCameraSetter::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_canvas", &GameCameraSetter::_canvas);
}

Platform::UI::Canvas* GameCameraSetter::TargetCanvas() const {
    // An assigned canvas wins over one on the same object.
    if (auto* canvas = _canvas.Get()) return canvas;
    return GetComponent<Platform::UI::Canvas>();
}

void GameCameraSetter::OnEnable() { InitializedEvent().Subscribe(this, &GameCameraSetter::OnInited); }

// Must name the same object and method as the subscription in OnEnable.
void GameCameraSetter::OnDisable() { InitializedEvent().Unsubscribe(this, &GameCameraSetter::OnInited); }

void GameCameraSetter::Start() {
    // With no camera yet, nothing is bound here and the event does it later.
    if (GetCamera() != nullptr) SetUpCamera();
}

void GameCameraSetter::OnInited() { SetUpCamera(); }

void GameCameraSetter::SetUpCamera() {
    Platform::UI::Canvas* canvas = TargetCanvas();
    if (canvas == nullptr) {
        Platform::Log::Warning(Platform::Format("Camera setter on |{0}| has no canvas to bind", GetGameObject().Path()));
        return;
    }
    // Binding again just sets the camera anew, so running from both Start and the event is fine.
    canvas->SetWorldCamera(GetCamera());
}

Platform::Camera* GameplayCameraSetter::GetCamera() const {
    const GameplayCamera* service = GameplayCamera::Instance();
    return service != nullptr ? service->Camera() : nullptr;
}
Platform::Event<>& GameplayCameraSetter::InitializedEvent() const { return GameplayCamera::OnInitialized(); }

Platform::Camera* UiCameraSetter::GetCamera() const {
    const UICamera* service = UICamera::Instance();
    return service != nullptr ? service->Camera() : nullptr;
}
Platform::Event<>& UiCameraSetter::InitializedEvent() const { return UICamera::OnInitialized(); }

}  // namespace Miscellaneous

// The base setter is left out: it has pure virtual methods and cannot be created.
IRONVALE_REGISTER_COMPONENT(Miscellaneous::GameplayCamera)
IRONVALE_REGISTER_COMPONENT(Miscellaneous::UICamera)
IRONVALE_REGISTER_COMPONENT(Miscellaneous::GameplayCameraSetter)
IRONVALE_REGISTER_COMPONENT(Miscellaneous::UiCameraSetter)
