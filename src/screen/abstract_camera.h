#pragma once
// The two camera services (battlefield and interface) share this base: a one-of-a-kind service
// wrapping the engine camera on its own object, so screens in any scene can find it.

#include "framework/singleton.h"
#include "platform/assets/reflection.h"
#include "platform/core/ref.h"
#include "platform/render/camera.h"

namespace Miscellaneous {

class IGameCamera {
public:
    virtual ~IGameCamera() = default;
    // The wrapped engine camera; null when none is set or it is gone.
    [[nodiscard]] virtual Platform::Camera* Camera() const = 0;
};

template <class T>
class AbstractCamera : public Keystack::Miscellaneous::Singleton<T>, public IGameCamera {
public:
    using Super = Keystack::Miscellaneous::Singleton<T>;
    static void Reflect(Platform::Reflector& r) {
        Super::Reflect(r);
        r.Field("_camera", &AbstractCamera::_camera);
    }

    [[nodiscard]] Platform::Camera* Camera() const override { return _camera.Get(); }
    void SetCamera(Platform::Camera* camera) { _camera = camera; }

    void Awake() override {
        Super::Awake();
        // An unset field means the camera beside us; saves wiring in every scene.
        if (_camera.IsNull()) _camera = this->template GetComponent<Platform::Camera>();
    }
    void Initialize() override {}

protected:
    Platform::Ref<Platform::Camera> _camera;
};

// The battlefield camera.
class GameplayCamera final : public AbstractCamera<GameplayCamera> {
public:
    IRONVALE_COMPONENT(GameplayCamera, AbstractCamera<GameplayCamera>)
};

// The interface camera.
class UICamera final : public AbstractCamera<UICamera> {
public:
    IRONVALE_COMPONENT(UICamera, AbstractCamera<UICamera>)
};

}  // namespace Miscellaneous
