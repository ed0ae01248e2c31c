#pragma once
// The unit stands and plays its attack at its settings' pace, facing its target; the blows
// themselves come from the attack clip's event. It leaves when the target walks out of reach or
// every enemy in range is gone.

#include <memory>

#include "platform/core/ref.h"
#include "units/fsm_base_state.h"

namespace Platform {
class Transform;
}

namespace Ironvale {

class FsmAttackingState final : public FsmBaseState {
public:
    static constexpr FsmStateKind StateKind = FsmStateKind::Attacking;
    // Seconds the body takes to turn to its target.
    static constexpr float FaceTargetDuration = 0.2f;

    explicit FsmAttackingState(IUnit& unit);

    [[nodiscard]] FsmStateKind Kind() const override { return StateKind; }
    void OnEnter() override;
    [[nodiscard]] FsmStateKind Event(const FsmEventArgs& args) override;
    void OnExit() override;

    // The unit attacked; null once the registry let go of it.
    [[nodiscard]] std::shared_ptr<IUnit> TargetUnit() const { return _targetUnit.lock(); }

private:
    void SetAnimatorsSpeed(float speed) const;

    float _attackDistanceSquared = 0.f;
    Platform::Ref<Platform::Transform> _targetUnitTransform;
    // Weak: two units fighting each other would otherwise keep each other alive past the registry.
    std::weak_ptr<IUnit> _targetUnit;
};

}  // namespace Ironvale
