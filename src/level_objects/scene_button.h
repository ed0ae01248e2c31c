#pragma once
// A pressure button: pressed while a unit stands on it, released when the last one leaves. Each
// press and each release in play flips every object bound to it, so two buttons bound to one
// gate cancel out when both are pressed. Its cap sinks by pressYOffset while on, moved on the
// physics step. Testers may also flip a free button by tapping it (SceneButtonRaycaster).
//
// Content: the button's trigger collider sits on the button object itself, on layer "SceneButton"
// (the tap ray looks there); the cap is a separate object (baseTransform), usually a child.

#include <vector>

#include "level_objects/switchable_base.h"
#include "platform/core/ref.h"
#include "platform/math.h"
#include "platform/tween/tween_handle.h"

namespace Platform {
class Transform;
}

namespace Ironvale {

class SceneButton final : public SwitchableBase {
public:
    IRONVALE_COMPONENT(SceneButton, SwitchableBase)

    static void Reflect(Platform::Reflector& r);  // isOnAtLevelStart, _bindedSwitchables, baseTransform, pressYOffset

    // Seconds the cap takes to sink or rise.
    static constexpr float PressDuration = 1.f;

    SceneButton() = default;
    // A copy keeps the authored fields; its cap is still to be placed and nothing is tweening.
    SceneButton(const SceneButton& other);

    // A change in play flips the bound objects and writes a "[BUTTON]" line; every change moves the cap.
    void SwitchTo(bool toOn, bool initialSet) override;

    [[nodiscard]] const std::vector<Platform::Ref<SwitchableBase>>& BindedSwitchables() const {
        return _bindedSwitchables;
    }
    // The button's own height when it started (world units); the cap rests there while off.
    [[nodiscard]] float StartYPos() const { return startYPos; }
    [[nodiscard]] float PressYOffset() const { return pressYOffset; }

protected:
    void Start() override;
    void OnTriggerEnter(Platform::Physics::Collider& other) override;
    void OnTriggerExit(Platform::Physics::Collider& other) override;

private:
    [[nodiscard]] Platform::Vector3 CapPosition() const;
    void PlayPressAnimation();

    std::vector<Platform::Ref<SwitchableBase>> _bindedSwitchables;
    Platform::Ref<Platform::Transform> baseTransform;
    float startYPos = 0.f;
    float pressYOffset = 0.5f;  // world units

    Platform::Tween::TweenHandle _pressTween;
    bool _flipping = false;  // flipping the bound objects now
};

}  // namespace Ironvale
