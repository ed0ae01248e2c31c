/*
 * Switches the body's path follower on for as long as the state is current and turns path events
 * into animation, sound and the next state. Event sets the blocked flag, and RoundTimeInject reads
 * it to hold back the running sound.
 */
#include "units/fsm_path_moving_state.h"

#include "core/i_unit.h"
#include "core/static_global_settings.h"
#include "customizer/unit_animator.h"
#include "paths/path_follower.h"
#include "platform/core/game_object.h"

namespace Ironvale {

FsmPathMovingState::FsmPathMovingState(IUnit& unit) : FsmBaseState(unit) {
    if (Platform::GameObject* body = unit.Gameobj()) _pathFollower = body->GetComponent<PathFollower>();
}

void FsmPathMovingState::OnEnter() {
    FsmBaseState::OnEnter();
    if (PathFollower* follower = _pathFollower.Get()) follower->SetEnabled(true);
    SubscribeTimeInject();
    SetSpeedParameter(1.f);
    // The states are reused, so a block left from an earlier walk must be cleared. The zero
    // countdown makes the first time step sound at once.
    _blocked = false;
    _soundCountdown = 0.f;
}

void FsmPathMovingState::OnExit() {
    if (PathFollower* follower = _pathFollower.Get()) follower->SetEnabled(false);
    UnsubscribeTimeInject();
    SetSpeedParameter(0.f);
}

FsmStateKind FsmPathMovingState::Event(const FsmEventArgs& args) {
    switch (args.Id()) {
        case FsmEventType::EnemiesInRange: {
            // By default a drawn path is an order: the unit walks it to the end whatever it meets.
            const StaticGlobalSettings* settings = StaticGlobalSettings::Instance();
            const auto ids = args.Ids();
            // Without settings the path is kept too, and the empty check must come before
            // ids.front().
            if (settings == nullptr || !settings->resetPathMoveOnAggro || ids.empty()) return Kind();
            ThisUnit.SetTargetId(ids.front());
            return FsmStateKind::AggroMove;
        }
        case FsmEventType::PathDone:
            return FsmStateKind::Starting;
        case FsmEventType::PathBlocked:
            // The follower stays enabled during a block; this state stops just the animation and
            // the sound.
            SetSpeedParameter(0.f);
            _blocked = true;
            return Kind();
        case FsmEventType::PathBlockRemoved:
            SetSpeedParameter(1.f);
            _blocked = false;
            return Kind();
        case FsmEventType::Dead:
            if (UnitAnimator* animator = AnimatorComponent()) animator->SetDead();
            return FsmStateKind::Dead;
        case FsmEventType::AllEnemiesIsDead:
            return FsmStateKind::Dance;
        default:
            return Kind();
    }
}

void FsmPathMovingState::RoundTimeInject(float deltaTime) {
    // The countdown runs on while blocked, so the steps sound again the moment the way is free.
    _soundCountdown -= deltaTime;
    if (_soundCountdown > 0.f || _blocked) return;
    PlayRunningSound();
    // The countdown restarts from the full interval and drops any overshoot, so sounds fall on
    // whole time steps: with steps of 0.25 it goes 0.4, 0.15, -0.1 and the sound comes every 0.5
    // seconds.
    _soundCountdown = RunningSoundInterval;
}

}  // namespace Ironvale
