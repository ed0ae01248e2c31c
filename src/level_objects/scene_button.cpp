/*
 * Turns units entering and leaving the trigger into state changes, and state changes into flips of
 * the bound objects and a move of the cap. The base class keeps the unit list and the state; the
 * trigger handlers let it update that list first and then decide whether to call SwitchTo. The
 * level-start state takes the same path through SwitchTo, where initialSet holds back the flips.
 */
#include "level_objects/scene_button.h"

#include "framework/debug_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"

namespace Ironvale {

void SceneButton::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_bindedSwitchables", &SceneButton::_bindedSwitchables);
    r.Field("baseTransform", &SceneButton::baseTransform);
    r.Field("pressYOffset", &SceneButton::pressYOffset);
}

SceneButton::SceneButton(const SceneButton& other)
    : SwitchableBase(other),
      _bindedSwitchables(other._bindedSwitchables),
      baseTransform(other.baseTransform),
      startYPos(other.startYPos),
      pressYOffset(other.pressYOffset) {}

void SceneButton::Start() {
    // Taken before the base Start, which calls SwitchTo and so may already ask CapPosition for a
    // height.
    startYPos = GetTransform().Position().y;
    SwitchableBase::Start();
    const std::string& path = GetGameObject().Path();
    for (size_t i = 0; i < _bindedSwitchables.size(); ++i)
        if (_bindedSwitchables[i].IsNull())
            Platform::Log::Warning(Platform::Format("[BUTTON] Button |{0}| has nothing bound at |{1}|", path, i));
    if (Platform::Transform* cap = baseTransform.Get()) {
        cap->SetPosition(CapPosition());
    } else {
        Platform::Log::Warning(Platform::Format("[BUTTON] Button |{0}| has no cap (baseTransform) to press", path));
    }
}

Platform::Vector3 SceneButton::CapPosition() const {
    // The target follows the button's present x and z but keeps the height from Start: with
    // startYPos 2 and pressYOffset 0.5 the cap goes to 1.5 while on and to 2 while off.
    const Platform::Vector3 here = GetTransform().Position();
    return {here.x, IsOn() ? startYPos - pressYOffset : startYPos, here.z};
}

void SceneButton::SwitchTo(bool toOn, bool initialSet) {
    if (toOn == IsOn()) return;
    // A button bound, directly or through others, to itself would flip for ever.
    if (_flipping) {
        Platform::Log::Error(Platform::Format("[BUTTON] Button |{0}| is bound into a loop; it is not flipped again",
                                              GetGameObject().Path()));
        return;
    }
    SwitchableBase::SwitchTo(toOn, initialSet);
    if (!initialSet) {
        // Each target goes to the opposite of its own state, not to the button's. If A flips B and
        // B is bound to A, the call back into A ends at the check above.
        _flipping = true;
        for (const auto& bound : _bindedSwitchables)
            if (SwitchableBase* target = bound.Get()) target->SwitchTo(!target->IsOn(), false);
        _flipping = false;
        Keystack::Systems::Debugging::DebugSystem::Log(
            Platform::Format("[BUTTON] Button |{0}| switched to |{1}|", GetGameObject().Name(), IsOn()));
    }
    PlayPressAnimation();
}

void SceneButton::PlayPressAnimation() {
    Platform::Transform* cap = baseTransform.Get();
    if (cap == nullptr) return;
    // The newest press wins; the one before would only fight it to the end of its second.
    _pressTween.Kill();
    _pressTween = Platform::Tween::Move(*cap, CapPosition(), PressDuration);
    _pressTween.SetUpdate(Platform::Tween::UpdateMode::Fixed);
}

void SceneButton::OnTriggerEnter(Platform::Physics::Collider& other) {
    SwitchableBase::OnTriggerEnter(other);
    // Only the first unit presses, as IsOn is already true for a second. A button tapped on
    // beforehand is not flipped by a unit stepping on it, but is released when that unit leaves.
    if (!IsOn() && HasUnitInside()) SwitchTo(true, false);
}

void SceneButton::OnTriggerExit(Platform::Physics::Collider& other) {
    SwitchableBase::OnTriggerExit(other);
    if (IsOn() && !HasUnitInside()) SwitchTo(false, false);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::SceneButton)
