#pragma once
// The end-of-level pose. A dancing unit ignores everything and never lets a round end: the level
// is over by then.

#include "units/fsm_base_state.h"

namespace Ironvale {

class FsmDanceState final : public FsmBaseState {
public:
    static constexpr FsmStateKind StateKind = FsmStateKind::Dance;

    explicit FsmDanceState(IUnit& unit);

    [[nodiscard]] FsmStateKind Kind() const override { return StateKind; }
    void OnEnter() override;
    [[nodiscard]] FsmStateKind Event(const FsmEventArgs& args) override;
    [[nodiscard]] bool IsReadyToFinishRound() const override { return false; }
};

}  // namespace Ironvale
