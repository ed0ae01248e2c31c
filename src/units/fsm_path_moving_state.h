#pragma once
// The unit walks its drawn path: the path follower moves it on the round's time step while this
// state is current, and the state keeps the running sound going while the way is free.

#include "platform/core/ref.h"
#include "units/fsm_base_state.h"

namespace Ironvale {

class PathFollower;

class FsmPathMovingState final : public FsmBaseState {
public:
    static constexpr FsmStateKind StateKind = FsmStateKind::PathMoving;
    // Seconds of round time between two running sounds.
    static constexpr float RunningSoundInterval = 0.4f;

    explicit FsmPathMovingState(IUnit& unit);

    [[nodiscard]] FsmStateKind Kind() const override { return StateKind; }
    void OnEnter() override;
    [[nodiscard]] FsmStateKind Event(const FsmEventArgs& args) override;
    void OnExit() override;

    [[nodiscard]] bool IsBlocked() const { return _blocked; }
    [[nodiscard]] float SoundCountdown() const { return _soundCountdown; }

protected:
    void RoundTimeInject(float deltaTime) override;

private:
    Platform::Ref<PathFollower> _pathFollower;
    bool _blocked = false;
    float _soundCountdown = 0.f;
};

}  // namespace Ironvale
