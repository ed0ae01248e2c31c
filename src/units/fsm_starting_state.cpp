#include "units/fsm_starting_state.h"

#include "core/i_unit.h"
#include "core/level_core.h"
#include "customizer/unit_animator.h"
#include "customizer/unit_visualization.h"

namespace Ironvale {

FsmStartingState::FsmStartingState(IUnit& unit) : FsmBaseState(unit) {}

void FsmStartingState::OnEnter() {
    if (Ironvale::UnitVisualization* look = UnitVisualization()) look->FaceRotateToEnemy(ThisUnit.IsPlayerSide());
    FsmBaseState::OnEnter();
    // A waiting unit must not be pushed about by the others' steering.
    SetAgentEnabled(false);
}

void FsmStartingState::OnExit() { SetAgentEnabled(true); }

FsmStateKind FsmStartingState::Event(const FsmEventArgs& args) {
    switch (args.Id()) {
        case FsmEventType::EnemiesInRange: {
            const auto ids = args.Ids();
            if (ids.empty()) return Kind();
            ThisUnit.SetTargetId(ids.front());
            // Everyone stands still for the first second, so the replayed units line up before
            // the fight starts; the target is kept and the unit sets off at the first check after.
            const LevelCore* core = LevelCore::Instance();
            if (core != nullptr && core->RoundTime() > SetOffRoundTime) return FsmStateKind::AggroMove;
            return Kind();
        }
        case FsmEventType::PathAssigned:
            return FsmStateKind::PathMoving;
        case FsmEventType::HitByUnit:
            ThisUnit.SetTargetId(args.IntData());
            return FsmStateKind::AggroMove;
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

}  // namespace Ironvale
