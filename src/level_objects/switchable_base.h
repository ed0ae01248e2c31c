#pragma once
// What every two-state level object shares: the state, the animation parameter "On" that shows
// it (the look, blades and colours live in the object's animator controller), the living units
// inside the object's trigger volume, and the way back to the level-start state every time a
// round starts running, so each replayed round meets the same level. Between rounds (unit
// selection, a finished round) an object keeps what the round left it in.
//
// Units are told apart from other colliders through the registry: the unit whose body holds the
// nearest path follower at or above the collider.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/round_status.h"
#include "framework/sound.h"
#include "level_objects/i_switchable.h"
#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Platform {
namespace Animation {
class Animator;
}
namespace Physics {
class Collider;
}
}  // namespace Platform

namespace Ironvale {

class IUnit;
class LevelCore;

class SwitchableBase : public Platform::Component, public ISwitchable {
public:
    IRONVALE_COMPONENT(SwitchableBase, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // isOnAtLevelStart

    // The animator parameter id of "On", the bool that shows the state.
    static const int32_t On;

    SwitchableBase() = default;
    // A copy keeps the authored fields; its state, units and subscriptions are its own.
    SwitchableBase(const SwitchableBase& other);

    [[nodiscard]] bool IsOn() const override { return _isOn; }
    [[nodiscard]] bool IsOnAtLevelStart() const override { return isOnAtLevelStart; }
    void SwitchTo(bool toOn, bool initialSet) override;

    // Units that entered the trigger volume alive, in order of entry, each once. A unit that dies
    // inside stays listed until it leaves; units the registry let go of read expired.
    [[nodiscard]] const std::vector<std::weak_ptr<IUnit>>& UnitsInCollider() const { return _unitsInCollider; }
    // Some listed unit still exists (alive or dead).
    [[nodiscard]] bool HasUnitInside() const;
    // The animator on this object; null when it has none (the state then shows nowhere).
    [[nodiscard]] Platform::Animation::Animator* Animator() const;

protected:
    // Subclasses extend these and call the base.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(Platform::Physics::Collider& other) override;
    void OnTriggerExit(Platform::Physics::Collider& other) override;

    // Back to the level-start state: no units inside, the animation at its default pose, and the
    // level-start state applied through SwitchTo (so it always applies, without play effects).
    virtual void ResetToLevelStart();
    // The registered unit owning `collider`; null for anything that is not a unit.
    [[nodiscard]] static std::shared_ptr<IUnit> UnitOf(const Platform::Physics::Collider& collider);
    // Counts the round resets, so a loop over units can tell that a reset ran under it.
    [[nodiscard]] uint32_t ResetCount() const { return _resetCount; }
    // Switching sounds ignore the time scale; nothing without a sound system.
    static void PlayUnscaled(Keystack::Systems::Sound::Sound sound);
    // Drops the entries of units the registry no longer holds.
    void ForgetExpiredUnits();

private:
    void OnRoundStatusChanged(RoundStatus status);

    bool isOnAtLevelStart = false;

    bool _isOn = false;
    Platform::Ref<Platform::Animation::Animator> _animator;
    std::vector<std::weak_ptr<IUnit>> _unitsInCollider;
    Platform::Ref<LevelCore> _levelCore;
    Platform::Subscription _statusSubscription;
    uint32_t _resetCount = 0;
};

}  // namespace Ironvale
