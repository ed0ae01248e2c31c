/*
 * Runs a unit's fight with one target and answers incoming events with the state to go to next.
 * Entry looks the unit's target id up in the level's unit registry, keeps a weak pointer to the
 * result and starts the turn towards it. The enemy list in a later EnemiesInRange event is then
 * checked against that id and pointer to choose between fighting on, chasing and waiting. Exit
 * drops the target again, so the id stored on the unit is what carries a target from one state to
 * another.
 */
#include "units/fsm_attacking_state.h"

#include <algorithm>

#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "customizer/unit_animator.h"
#include "platform/animation/animator.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"

namespace Ironvale {

// The reach is worked out once here, while the attack speed is read from the settings on every
// entry.
FsmAttackingState::FsmAttackingState(IUnit& unit) : FsmBaseState(unit), _attackDistanceSquared(AttackDistanceSquared()) {}

void FsmAttackingState::OnEnter() {
    FsmBaseState::OnEnter();
    if (UnitAnimator* animator = AnimatorComponent()) animator->SetAttacking();
    // The attack clip sets the pace of the blows, so the unit's attack speed is its playback speed.
    const UnitSettings* settings = ThisUnit.Settings();
    // A negative multiplier is held at 0, so -0.5 freezes the clip instead of handing the
    // animators a negative speed. Without settings the clip plays at 1.
    SetAnimatorsSpeed(settings != nullptr ? std::max(0.f, settings->attackSpeedMultiplier) : 1.f);

    const LevelCore* core = LevelCore::Instance();
    std::shared_ptr<IUnit> target = core != nullptr ? core->UnitFabric().GetUnitById(ThisUnit.TargetId()) : nullptr;
    _targetUnit = target;
    _targetUnitTransform = target != nullptr ? target->Transform() : nullptr;
    Platform::Transform* own = ThisUnit.Transform();
    // The turn is started once per entry; Event never turns the body again.
    if (const Platform::Transform* aim = _targetUnitTransform.Get(); own != nullptr && aim != nullptr)
        Platform::Tween::LookAt(*own, aim->Position(), FaceTargetDuration, Platform::Tween::AxisConstraint::Y);
}

void FsmAttackingState::OnExit() {
    if (UnitAnimator* animator = AnimatorComponent()) animator->UnSetAttacking();
    // The speed was set on the look's own animators, which the other states use too, so without
    // this their clips would keep the attack pace.
    SetAnimatorsSpeed(1.f);
    _targetUnit.reset();
    _targetUnitTransform = nullptr;
}

FsmStateKind FsmAttackingState::Event(const FsmEventArgs& args) {
    switch (args.Id()) {
        case FsmEventType::EnemiesInRange: {
            const auto ids = args.Ids();
            if (ids.empty()) {
                // The fight is over here: back to waiting, which lets the round end.
                ThisUnit.SetTargetId(0);
                return FsmStateKind::Starting;
            }
            // The current target is kept wherever it stands in the list: with target 4 and ids 7,
            // 4 the unit stays on 4.
            if (std::ranges::find(ids, ThisUnit.TargetId()) != ids.end()) {
                const std::shared_ptr<IUnit> target = _targetUnit.lock();
                // The target id is left as it is, so the chase goes after the same unit.
                if (target == nullptr || !IsInReach(*target, _attackDistanceSquared)) return FsmStateKind::AggroMove;
                return Kind();
            }
            // A new target goes through AggroMove even if it is already close, because the target
            // pointer and the facing are set in OnEnter alone.
            ThisUnit.SetTargetId(ids.front());
            return FsmStateKind::AggroMove;
        }
        case FsmEventType::Hit:
            if (UnitAnimator* animator = AnimatorComponent()) animator->SetHit();
            return Kind();
        case FsmEventType::Dead:
            if (UnitAnimator* animator = AnimatorComponent()) {
                animator->UnSetAttacking();
                animator->SetDead();
            }
            return FsmStateKind::Dead;
        case FsmEventType::AllEnemiesIsDead:
            if (UnitAnimator* animator = AnimatorComponent()) animator->UnSetAttacking();
            return FsmStateKind::Dance;
        default:
            return Kind();
    }
}

void FsmAttackingState::SetAnimatorsSpeed(float speed) const {
    const UnitAnimator* animator = AnimatorComponent();
    if (animator == nullptr) return;
    for (Platform::Animation::Animator* controller : animator->Animators())
        if (controller != nullptr) controller->SetSpeed(speed);
}

}  // namespace Ironvale
