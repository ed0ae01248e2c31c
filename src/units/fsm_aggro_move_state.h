#pragma once
// The unit closes on its target over the navigation mesh, re-laying its path when the target
// moves or the agent loses the path, and turns to a nearer enemy when one shows up. A target that
// cannot be reached does not hold the round: after a second without a path the unit lets it end.

#include <cstdint>
#include <memory>

#include "platform/math.h"
#include "platform/navigation/nav_mesh_path.h"
#include "units/fsm_base_state.h"

namespace Ironvale {

class FsmAggroMoveState final : public FsmBaseState {
public:
    static constexpr FsmStateKind StateKind = FsmStateKind::AggroMove;
    // Round seconds before a failed path is tried again.
    static constexpr float PathRelayDelay = 0.2f;
    // Round seconds without a usable path after which the unit lets the round end.
    static constexpr float NoPathGiveUpDelay = 1.f;
    // Seconds between two running sounds.
    static constexpr float RunningSoundInterval = 0.5f;
    // Squared distance the target may drift from where the path was laid before it is re-laid.
    static constexpr float TargetMovedSquared = 0.1f;

    explicit FsmAggroMoveState(IUnit& unit);

    [[nodiscard]] FsmStateKind Kind() const override { return StateKind; }
    void OnEnter() override;
    [[nodiscard]] FsmStateKind Event(const FsmEventArgs& args) override;
    void OnExit() override;
    [[nodiscard]] bool IsReadyToFinishRound() const override;

    // The unit chased; null once the registry let go of it.
    [[nodiscard]] std::shared_ptr<IUnit> TargetUnit() const { return _targetUnit.lock(); }
    [[nodiscard]] bool HavePath() const { return _havePath; }
    [[nodiscard]] const Platform::Vector3& AggroPos() const { return _aggroPos; }
    // Round time at which the unit gives up on reaching its target; negative while it has a path.
    [[nodiscard]] float NoPathTime() const { return _nopathTime; }

protected:
    void RoundTimeInject(float deltaTime) override;

private:
    [[nodiscard]] FsmStateKind OnEnemiesInRange(const FsmEventArgs& args);
    void MakePath(const Platform::Vector3& point);
    void MakePathToTarget();
    // A path that could not be laid: the give-up clock starts, the unit stands.
    void NoPath();
    [[nodiscard]] static float RoundTime();

    Platform::Vector3 _aggroPos{0.f};
    float _attackDistanceSquared = 0.f;
    // Weak: two units chasing each other would otherwise keep each other alive past the registry.
    std::weak_ptr<IUnit> _targetUnit;
    bool _havePath = false;
    Platform::Navigation::NavMeshPath _path;
    float _pathRelayTime = 0.f;
    float _moveSoundRepeatDelay = 0.f;
    float _nopathTime = -1.f;
};

}  // namespace Ironvale
