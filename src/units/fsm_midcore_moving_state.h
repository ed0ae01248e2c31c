#pragma once
// Stick-controlled moving: the unit would walk where the touch stick points. Every unit carries
// it, but nothing posts the stick's direction yet, so no unit enters it in play.

#include "units/fsm_base_state.h"

namespace Ironvale {

class FsmMidcoreMovingState final : public FsmBaseState {
public:
    static constexpr FsmStateKind StateKind = FsmStateKind::MidcoreMoving;

    explicit FsmMidcoreMovingState(IUnit& unit);

    [[nodiscard]] FsmStateKind Kind() const override { return StateKind; }
    void OnEnter() override;
    [[nodiscard]] FsmStateKind Event(const FsmEventArgs& args) override;
    void OnExit() override;
};

}  // namespace Ironvale
