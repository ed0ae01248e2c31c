#pragma once
// The unit waits, facing the enemy side, with its agent off: the first state of every unit and
// where it returns after its path or its fight. A waiting unit lets the round end.

#include "units/fsm_base_state.h"

namespace Ironvale {

class FsmStartingState final : public FsmBaseState {
public:
    static constexpr FsmStateKind StateKind = FsmStateKind::Starting;
    // Units standing at their spawn point hold still this long into the round before they chase.
    static constexpr float SetOffRoundTime = 1.f;

    explicit FsmStartingState(IUnit& unit);

    [[nodiscard]] FsmStateKind Kind() const override { return StateKind; }
    void OnEnter() override;
    [[nodiscard]] FsmStateKind Event(const FsmEventArgs& args) override;
    void OnExit() override;
    [[nodiscard]] bool IsReadyToFinishRound() const override { return true; }
};

}  // namespace Ironvale
