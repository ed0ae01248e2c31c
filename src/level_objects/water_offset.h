#pragma once
// Scrolls the main texture of its renderer's material (its own copy), for running water.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math.h"

namespace Platform::Render {
class Renderer;
}

namespace Ironvale {

class WaterOffset final : public Platform::Component {
public:
    IRONVALE_COMPONENT(WaterOffset, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // offsetSpeed

    Platform::Vector2 offsetSpeed{0.f};  // texture units per second

protected:
    void Awake() override;
    void Update() override;

private:
    Platform::Ref<Platform::Render::Renderer> _meshRenderer;
};

}  // namespace Ironvale
