#pragma once
// What every state of a unit's machine shares: the unit it drives, the body's navigation agent,
// the look and its animator, and the plumbing for the round's time step. The states are built
// once with the unit and entered many times, so nothing here is per-entry.

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "units/fsm.h"

namespace Ironvale {

class IUnit;
class LevelCore;
class UnitAnimator;
class UnitVisualization;

class FsmBaseState : public IFSMState {
public:
    explicit FsmBaseState(IUnit& unit);
    ~FsmBaseState() override;
    FsmBaseState(const FsmBaseState&) = delete;
    FsmBaseState& operator=(const FsmBaseState&) = delete;

    // Writes the entry line: which unit, which body, which state.
    void OnEnter() override;
    [[nodiscard]] FsmStateKind Event(const FsmEventArgs& args) override;
    void OnExit() override {}
    [[nodiscard]] bool IsReadyToFinishRound() const override { return false; }

    // The unit outlives its states: it owns the machine.
    [[nodiscard]] IUnit& Unit() const { return ThisUnit; }
    [[nodiscard]] Platform::Navigation::NavMeshAgent* NavmeshAgent() const { return _navmeshAgent.Get(); }

protected:
    // The look's animator; null when the body has no look (or the look no animator).
    [[nodiscard]] UnitAnimator* AnimatorComponent() const;
    [[nodiscard]] Ironvale::UnitVisualization* UnitVisualization() const;

    // Switches the body's agent on or off; nothing when the body has none.
    void SetAgentEnabled(bool enabled) const;
    // "speed" on every animator of the look, when there is one.
    void SetSpeedParameter(float speed) const;
    // Within this unit's attack distance of `target`, both sizes counted.
    [[nodiscard]] bool IsInReach(const IUnit& target, float attackDistanceSquared) const;
    // attackDistance² of the unit's settings (0 without settings).
    [[nodiscard]] float AttackDistanceSquared() const;
    // The running sound of a moving unit, on the scaled clock, never queued.
    static void PlayRunningSound();

    // The round's time step reaches RoundTimeInject while subscribed; both calls are safe
    // outside a level and when repeated.
    void SubscribeTimeInject();
    void UnsubscribeTimeInject();
    virtual void RoundTimeInject(float /*deltaTime*/) {}

    IUnit& ThisUnit;
    Platform::Ref<Platform::Navigation::NavMeshAgent> _navmeshAgent;

private:
    Platform::Ref<LevelCore> _timeSource;
    Platform::Subscription _timeInject;
    // The time handler goes with this state, unsubscribed or not.
    Platform::Lifetime _lifetime;
};

}  // namespace Ironvale
