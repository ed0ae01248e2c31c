/*
 * Holds an on/off state, shows it on the animator and lists the units in the trigger. Start
 * applies the level-start state through the virtual SwitchTo and then subscribes to the round
 * status, where a change to Running leads to ResetToLevelStart. Units are held weakly, so the list
 * keeps none of them alive, and expired entries are swept out when a living unit enters or a unit
 * leaves.
 */
#include "level_objects/switchable_base.h"

#include <algorithm>

#include "core/i_unit.h"
#include "core/level_core.h"
#include "framework/sound_system.h"
#include "paths/unit_of_object.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"

namespace Ironvale {

namespace {
bool SameUnit(const std::weak_ptr<IUnit>& listed, const std::shared_ptr<IUnit>& unit) {
    // Compares ownership rather than pointers, which also works for an expired entry and needs no
    // lock.
    return !listed.owner_before(unit) && !unit.owner_before(listed);
}
}  // namespace

const int32_t SwitchableBase::On = Platform::Animation::ParameterId("On");

void SwitchableBase::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("isOnAtLevelStart", &SwitchableBase::isOnAtLevelStart);
}

SwitchableBase::SwitchableBase(const SwitchableBase& other)
    : Component(other), isOnAtLevelStart(other.isOnAtLevelStart) {}

Platform::Animation::Animator* SwitchableBase::Animator() const { return _animator.Get(); }

bool SwitchableBase::HasUnitInside() const {
    // Skips expired entries itself, so the answer does not depend on when the list was last swept.
    return std::any_of(_unitsInCollider.begin(), _unitsInCollider.end(),
                       [](const std::weak_ptr<IUnit>& unit) { return !unit.expired(); });
}

// ---------------------------------------------------------------- lifecycle

void SwitchableBase::Awake() { _animator = GetComponent<Platform::Animation::Animator>(); }

void SwitchableBase::Start() {
    // The call is virtual, so a subclass's own SwitchTo runs here. With isOnAtLevelStart false the
    // state already matches, and nothing reaches the animator.
    SwitchTo(isOnAtLevelStart, true);
    LevelCore* core = LevelCore::Instance();
    if (core == nullptr) {
        Platform::Log::Warning(Platform::Format(
            "[SWITCHABLE] |{0}| found no running level: it never goes back to its level-start state",
            GetGameObject().Path()));
        return;
    }
    _levelCore = core;
    _statusSubscription = core->onRoundStatusChanged.Subscribe(this, &SwitchableBase::OnRoundStatusChanged);
}

void SwitchableBase::OnDestroy() {
    if (LevelCore* core = _levelCore.Get()) core->onRoundStatusChanged.Unsubscribe(_statusSubscription);
    _statusSubscription = {};
    _levelCore = nullptr;
}

// ---------------------------------------------------------------- state

void SwitchableBase::SwitchTo(bool toOn, bool /*initialSet*/) {
    if (toOn == _isOn) return;
    _isOn = toOn;
    if (Platform::Animation::Animator* animator = _animator.Get()) animator->SetBool(On, toOn);
}

void SwitchableBase::OnRoundStatusChanged(RoundStatus status) {
    if (status == RoundStatus::Running) ResetToLevelStart();
}

void SwitchableBase::ResetToLevelStart() {
    ++_resetCount;
    _unitsInCollider.clear();
    // Forced to the other state first, so the level-start state below always applies.
    _isOn = !isOnAtLevelStart;
    // Rebind must come before SwitchTo, because it puts the animator back to its defaults and
    // would wipe an "On" set earlier. With isOnAtLevelStart true, _isOn is false at this point,
    // and SwitchTo then sets both it and the parameter to true.
    if (Platform::Animation::Animator* animator = _animator.Get()) animator->Rebind();
    SwitchTo(isOnAtLevelStart, true);
}

// ---------------------------------------------------------------- units inside

std::shared_ptr<IUnit> SwitchableBase::UnitOf(const Platform::Physics::Collider& collider) {
    return UnitOfObject(&collider.GetGameObject());
}

void SwitchableBase::ForgetExpiredUnits() {
    std::erase_if(_unitsInCollider, [](const std::weak_ptr<IUnit>& unit) { return unit.expired(); });
}

void SwitchableBase::OnTriggerEnter(Platform::Physics::Collider& other) {
    const std::shared_ptr<IUnit> unit = UnitOf(other);
    if (!unit || unit->Health() == 0) return;
    ForgetExpiredUnits();
    // Keeps a unit from being listed twice when a second collider of its body enters.
    const bool listed = std::any_of(_unitsInCollider.begin(), _unitsInCollider.end(),
                                    [&](const std::weak_ptr<IUnit>& entry) { return SameUnit(entry, unit); });
    if (!listed) _unitsInCollider.push_back(unit);
}

void SwitchableBase::OnTriggerExit(Platform::Physics::Collider& other) {
    const std::shared_ptr<IUnit> unit = UnitOf(other);
    // Health is not asked for here as it is on entry, so a unit that died inside is still taken
    // off the list when it leaves.
    if (!unit) return;
    std::erase_if(_unitsInCollider,
                  [&](const std::weak_ptr<IUnit>& entry) { return entry.expired() || SameUnit(entry, unit); });
}

void SwitchableBase::PlayUnscaled(Keystack::Systems::Sound::Sound sound) {
    if (auto* sounds = Keystack::Systems::Sound::SoundSystem::Instance()) sounds->PlaySoundUnscaled(sound, false);
}

}  // namespace Ironvale
