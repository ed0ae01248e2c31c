/*
 * Passes a stick direction on to the unit and plays its moving animation until the direction
 * becomes zero, the unit dies or the enemies are all dead. The code here moves nothing itself; it
 * hands the direction over through SetMovingDirection.
 */
#include "units/fsm_midcore_moving_state.h"

#include "core/i_unit.h"
#include "customizer/unit_animator.h"
#include "platform/math.h"

namespace Ironvale {

FsmMidcoreMovingState::FsmMidcoreMovingState(IUnit& unit) : FsmBaseState(unit) {}

void FsmMidcoreMovingState::OnEnter() {
    FsmBaseState::OnEnter();
    SetAgentEnabled(true);
    SetSpeedParameter(1.f);
}

void FsmMidcoreMovingState::OnExit() {
    SetSpeedParameter(0.f);
    // Leaving through Dead or Dance would otherwise keep the last stick direction on the unit.
    ThisUnit.SetMovingDirection(Platform::Vector2(0.f));
}

FsmStateKind FsmMidcoreMovingState::Event(const FsmEventArgs& args) {
    switch (args.Id()) {
        case FsmEventType::MiddleCoreMoveDirection: {
            // An event whose data is not a Vector2 counts as a zero direction and so ends the
            // walk.
            const auto* direction = std::get_if<Platform::Vector2>(&args.Data());
            const Platform::Vector2 value = direction != nullptr ? *direction : Platform::Vector2(0.f);
            ThisUnit.SetMovingDirection(value);
            // A released stick ends the walk: the unit waits again.
            if (value.x == 0.f && value.y == 0.f) return FsmStateKind::Starting;
            return Kind();
        }
        case FsmEventType::Dead:
            if (UnitAnimator* animator = AnimatorComponent()) animator->SetDead();
            return FsmStateKind::Dead;
        case FsmEventType::AllEnemiesIsDead:
            return FsmStateKind::Dance;
        default:
            return Kind();
    }
}

}  // namespace Ironvale
