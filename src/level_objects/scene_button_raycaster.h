#pragma once
// Testers' shortcut: with the global setting manualySwitchGameLevelTriggers on, a tap on a
// pressure button that no unit stands on flips it (and so everything bound to it). The taps are
// the pointers the pointer event system follows; one that lands on the interface is left to it.
// Every button along the tap ray counts, whatever stands in front of it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/math.h"
#include "platform/physics/physics.h"

namespace Ironvale {

class SceneButtonRaycaster final : public Platform::Component {
public:
    IRONVALE_COMPONENT(SceneButtonRaycaster, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // raycastDistance, layerName

    SceneButtonRaycaster() = default;
    // A copy keeps the authored fields and works out its own mask when it starts.
    SceneButtonRaycaster(const SceneButtonRaycaster& other);

    // The bit of layerName, made at the start; 0 when the project has no such layer.
    [[nodiscard]] int32_t LayerMask() const { return layerMask; }

    float raycastDistance = 1000.f;  // world units
    std::string layerName = "SceneButton";

protected:
    void Start() override;
    void Update() override;

private:
    void Tap(const Platform::Vector2& screenPoint);

    int32_t layerMask = 0;
    std::vector<Platform::Physics::RaycastHit> _hits;  // grows by doubling while a ray fills it
    bool _warnedNoCamera = false;
};

}  // namespace Ironvale
