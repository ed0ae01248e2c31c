#pragma once
// Binds a canvas of a level scene to its camera service: at once when the service already runs,
// otherwise as soon as it initializes.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

namespace Miscellaneous {

class GameCameraSetter : public Platform::Component {
public:
    IRONVALE_COMPONENT(GameCameraSetter, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    // The camera to bind to; null while its service is not registered.
    [[nodiscard]] virtual Platform::Camera* GetCamera() const = 0;
    void SetUpCamera();
    void OnInited();

    [[nodiscard]] Platform::UI::Canvas* TargetCanvas() const;
    void SetCanvas(Platform::UI::Canvas* canvas) { _canvas = canvas; }

protected:
    // The OnInitialized callbacks of the camera's class.
    [[nodiscard]] virtual Platform::Event<>& InitializedEvent() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    Platform::Ref<Platform::UI::Canvas> _canvas;
};

class GameplayCameraSetter final : public GameCameraSetter {
public:
    IRONVALE_COMPONENT(GameplayCameraSetter, GameCameraSetter)
    [[nodiscard]] Platform::Camera* GetCamera() const override;

protected:
    [[nodiscard]] Platform::Event<>& InitializedEvent() const override;
};

class UiCameraSetter final : public GameCameraSetter {
public:
    IRONVALE_COMPONENT(UiCameraSetter, GameCameraSetter)
    [[nodiscard]] Platform::Camera* GetCamera() const override;

protected:
    [[nodiscard]] Platform::Event<>& InitializedEvent() const override;
};

}  // namespace Miscellaneous
