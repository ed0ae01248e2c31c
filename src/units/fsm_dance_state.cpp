#include "units/fsm_dance_state.h"

#include "customizer/unit_animator.h"

namespace Ironvale {

FsmDanceState::FsmDanceState(IUnit& unit) : FsmBaseState(unit) {}

void FsmDanceState::OnEnter() {
    SetAgentEnabled(false);
    FsmBaseState::OnEnter();
    if (UnitAnimator* animator = AnimatorComponent()) animator->SetDance();
}

// The level is over: the pose holds whatever happens.
FsmStateKind FsmDanceState::Event(const FsmEventArgs& /*args*/) { return Kind(); }

}  // namespace Ironvale
