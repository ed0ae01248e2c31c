#include "units/fsm_dead_state.h"

#include "customizer/unit_animator.h"
#include "customizer/unit_visualization.h"

namespace Ironvale {

FsmDeadState::FsmDeadState(IUnit& unit) : FsmBaseState(unit) {}

void FsmDeadState::OnEnter() {
    if (UnitAnimator* animator = AnimatorComponent()) animator->SetDead();
    if (Ironvale::UnitVisualization* look = UnitVisualization()) look->OnDead();
    SetAgentEnabled(false);
}

// Dead for the rest of the round: nothing brings a unit back but the next round.
FsmStateKind FsmDeadState::Event(const FsmEventArgs& /*args*/) { return Kind(); }

}  // namespace Ironvale
