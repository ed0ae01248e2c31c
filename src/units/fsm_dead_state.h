#pragma once
// The unit is dead: its look gives way to the dead body and nothing it is told matters any more.
// A dead unit lets the round end.

#include "units/fsm_base_state.h"

namespace Ironvale {

class FsmDeadState final : public FsmBaseState {
public:
    static constexpr FsmStateKind StateKind = FsmStateKind::Dead;

    explicit FsmDeadState(IUnit& unit);

    [[nodiscard]] FsmStateKind Kind() const override { return StateKind; }
    // No entry line: the death itself is what the log shows elsewhere.
    void OnEnter() override;
    [[nodiscard]] FsmStateKind Event(const FsmEventArgs& args) override;
    [[nodiscard]] bool IsReadyToFinishRound() const override { return true; }
};

}  // namespace Ironvale
