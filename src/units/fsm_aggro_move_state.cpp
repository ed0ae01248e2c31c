/*
 * Walks a unit over the navigation mesh towards its target until it is within attack reach. Range
 * events choose the target and the next state, while RoundTimeInject keeps a path laid and repeats
 * the running sound. Both lead to MakePath, which records the aimed point, the time of the next
 * attempt and, on failure, the time to give up. IsReadyToFinishRound reads that last time, and a
 * complete path clears it.
 */
#include "units/fsm_aggro_move_state.h"

#include <string>

#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "customizer/unit_animator.h"
#include "platform/core/format.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace Ironvale {

namespace {

// Saves the square root, so the result may only be compared with squared limits: an offset of (3,
// 0, 4) gives 25, which matches a reach of 5.
float DistanceSquared(const Platform::Vector3& a, const Platform::Vector3& b) {
    const Platform::Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

std::shared_ptr<IUnit> RegisteredUnit(int32_t id) {
    const LevelCore* core = LevelCore::Instance();
    return core != nullptr ? core->UnitFabric().GetUnitById(id) : nullptr;
}

bool IsAlive(const IUnit* unit) { return unit != nullptr && unit->Health() > 0; }

}  // namespace

FsmAggroMoveState::FsmAggroMoveState(IUnit& unit) : FsmBaseState(unit), _attackDistanceSquared(AttackDistanceSquared()) {}

float FsmAggroMoveState::RoundTime() {
    const LevelCore* core = LevelCore::Instance();
    return core != nullptr ? core->RoundTime() : 0.f;
}

void FsmAggroMoveState::OnEnter() {
    _havePath = false;
    SubscribeTimeInject();
    // Has to come before MakePathToTarget at the end, because MakePath logs an error for an agent
    // that is still stopped.
    if (Platform::Navigation::NavMeshAgent* agent = _navmeshAgent.Get()) agent->SetIsStopped(false);
    _targetUnit = RegisteredUnit(ThisUnit.TargetId());
    _moveSoundRepeatDelay = 0.f;
    // Negative means that no give-up time is running; the first failed path sets one.
    _nopathTime = -1.f;
    FsmBaseState::OnEnter();
    MakePathToTarget();
}

void FsmAggroMoveState::OnExit() {
    UnsubscribeTimeInject();
    if (Platform::Navigation::NavMeshAgent* agent = _navmeshAgent.Get()) agent->SetIsStopped(true);
    SetSpeedParameter(0.f);
    _targetUnit.reset();
}

bool FsmAggroMoveState::IsReadyToFinishRound() const {
    // A target out of reach over the mesh must not hold the round open for ever.
    return _nopathTime > 0.f && RoundTime() >= _nopathTime;
}

FsmStateKind FsmAggroMoveState::Event(const FsmEventArgs& args) {
    switch (args.Id()) {
        case FsmEventType::EnemiesInRange:
            return OnEnemiesInRange(args);
        case FsmEventType::Dead:
            if (UnitAnimator* animator = AnimatorComponent()) animator->UnSetAttacking();
            return FsmStateKind::Dead;
        case FsmEventType::AllEnemiesIsDead:
            if (UnitAnimator* animator = AnimatorComponent()) animator->UnSetAttacking();
            return FsmStateKind::Dance;
        default:
            return Kind();
    }
}

FsmStateKind FsmAggroMoveState::OnEnemiesInRange(const FsmEventArgs& args) {
    const auto ids = args.Ids();
    std::shared_ptr<IUnit> target = _targetUnit.lock();
    // An empty list ends the chase only when the held target is dead or gone. While it lives, the
    // code below goes on with it as the sole candidate.
    if (ids.empty() && !IsAlive(target.get())) {
        ThisUnit.SetTargetId(0);
        return FsmStateKind::Starting;
    }
    const Platform::Transform* own = ThisUnit.Transform();
    if (own == nullptr) return Kind();
    const Platform::Vector3 from = own->Position();

    // The current target goes first and keeps its place on a tie, even after it left the range:
    // a unit does not drop a fleeing enemy. A dead one takes no part, so the unit turns to the
    // nearest of the others.
    std::shared_ptr<IUnit> best;
    float bestDistance = 0.f;
    auto consider = [&](std::shared_ptr<IUnit> candidate) {
        if (!IsAlive(candidate.get()) || candidate->Transform() == nullptr) return;
        const float distance = DistanceSquared(candidate->Transform()->Position(), from);
        // Strictly less, so with the target at squared distance 9 another unit at 9 loses and one
        // at 4 takes over. It also makes it harmless that the target is usually among the ids and
        // gets considered twice.
        if (best == nullptr || distance < bestDistance) {
            best = std::move(candidate);
            bestDistance = distance;
        }
    };
    consider(target);
    if (const LevelCore* core = LevelCore::Instance())
        for (const int32_t id : ids) consider(core->UnitFabric().GetUnitById(id));

    if (best == nullptr) {
        // Only unknown or dead ids: nobody left to go for.
        ThisUnit.SetTargetId(0);
        return FsmStateKind::Starting;
    }
    const Platform::Vector3 targetPosition = best->Transform()->Position();
    if (best == target) {
        if (IsInReach(*best, _attackDistanceSquared)) return FsmStateKind::Attacking;
        // Measured from the point the last path was aimed at, not from the target's previous
        // position, so slow drift adds up until it triggers a new path.
        if (DistanceSquared(targetPosition, _aggroPos) > TargetMovedSquared) MakePath(targetPosition);
        return Kind();
    }
    ThisUnit.SetTargetId(best->Id());
    _targetUnit = best;
    // Reach is tested on the next check, against the new target.
    MakePath(targetPosition);
    return Kind();
}

void FsmAggroMoveState::MakePathToTarget() {
    const std::shared_ptr<IUnit> target = _targetUnit.lock();
    const Platform::Transform* at = target != nullptr ? target->Transform() : nullptr;
    if (at == nullptr) {
        NoPath();
        return;
    }
    MakePath(at->Position());
}

void FsmAggroMoveState::NoPath() {
    _havePath = false;
    const float now = RoundTime();
    _pathRelayTime = now + PathRelayDelay;
    // Set only when none is running, so repeated failures do not push it back: after failures at
    // round times 10 and 12 the delay still counts from 10.
    if (_nopathTime < 0.f) _nopathTime = now + NoPathGiveUpDelay;
    if (Platform::Navigation::NavMeshAgent* agent = _navmeshAgent.Get()) agent->SetSpeed(0.f);
    SetSpeedParameter(0.f);
}

void FsmAggroMoveState::MakePath(const Platform::Vector3& point) {
    _aggroPos = point;
    Platform::Navigation::NavMeshAgent* agent = _navmeshAgent.Get();
    // Speed drops to zero first and comes back only with a complete path, so a unit whose search
    // fails stands still.
    if (agent != nullptr) agent->SetSpeed(0.f);
    SetSpeedParameter(0.f);
    if (agent == nullptr || !agent->IsActiveAndEnabled() || agent->IsStopped()) {
        const Platform::GameObject* body = ThisUnit.Gameobj();
        Platform::Log::Error(Platform::Format("[AGGROMOVE] Unit id |{0}| |{1}|", ThisUnit.Id(),
                                              body != nullptr ? body->Name() : std::string()));
    }
    const Platform::Transform* own = ThisUnit.Transform();
    if (agent != nullptr) {
        _havePath = agent->CalculatePath(point, _path);
    } else {
        // Without an agent the path is only searched for from the body's position, and there is
        // nothing to walk it.
        _havePath = own != nullptr && Platform::Navigation::NavMesh::CalculatePath(own->Position(), point, _path);
    }
    const float now = RoundTime();
    _pathRelayTime = now + PathRelayDelay;
    // A path that stops short of the point counts as a failure too: it is not handed to the agent,
    // and the give-up time starts.
    if (!_havePath || _path.Status() != Platform::Navigation::NavMeshPathStatus::Complete) {
        if (_nopathTime < 0.f) _nopathTime = now + NoPathGiveUpDelay;
        return;
    }
    if (agent != nullptr) {
        const UnitSettings* settings = ThisUnit.Settings();
        agent->SetSpeed(settings != nullptr ? settings->moveSpeed : 0.f);
        agent->SetPath(_path);
    }
    SetSpeedParameter(1.f);
    // The target can be reached again, so a later failure gets the full delay before the unit
    // gives up.
    _nopathTime = -1.f;
}

void FsmAggroMoveState::RoundTimeInject(float deltaTime) {
    Platform::Navigation::NavMeshAgent* agent = _navmeshAgent.Get();
    if (agent == nullptr || !agent->IsActiveAndEnabled() || agent->IsStopped()) return;
    // Arrived, or the agent dropped the path: lay it again to where the target is now.
    if (_havePath && !agent->HasPath()) MakePathToTarget();
    if (!_havePath) {
        // Each attempt moves this time on, which spaces out the path searches instead of running
        // one on every call.
        if (RoundTime() >= _pathRelayTime) MakePathToTarget();
        if (!_havePath) return;
    }
    if (agent->Speed() <= 0.f) return;
    _moveSoundRepeatDelay -= deltaTime;
    // OnEnter zeroes the delay, so the first call with the unit moving plays the sound at once,
    // and later ones wait for the interval.
    if (_moveSoundRepeatDelay > 0.f) return;
    PlayRunningSound();
    _moveSoundRepeatDelay = RunningSoundInterval;
}

}  // namespace Ironvale
