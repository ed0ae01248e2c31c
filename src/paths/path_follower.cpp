#include "paths/path_follower.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/fsm_event_args.h"
#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/unit_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/math.h"
#include "platform/physics/physics.h"

namespace Ironvale {

namespace {

// The end of a walk stays this far inside the path, so the last rotation still faces along it.
constexpr float kEndMargin = 0.00001f;
// The look-ahead ray starts this high above the unit's feet, clear of the ground it stands on.
constexpr float kRayLift = 0.1f;

// The bit of a named layer; an unknown name gives none, where a plain shift would give bit 31.
uint32_t LayerBit(std::string_view name) {
    const int32_t layer = Platform::Layers::NameToLayer(name);
    if (layer < 0) {
        Platform::Log::Warning(
            Platform::Format("[UNIT] Layer |{0}| is not defined: path followers do not stop for it", name));
        return 0;
    }
    return 1u << (static_cast<uint32_t>(layer) & 31u);
}

}  // namespace

PathFollower::PathFollower(const PathFollower& other)
    : Component(other),
      _pathCreator(other._pathCreator),
      _speed(other._speed),
      _unit(other._unit),
      _distanceTravelled(other._distanceTravelled),
      _isDone(other._isDone),
      _obstaclesLayer(other._obstaclesLayer),
      _pathBlocked(other._pathBlocked) {}

void PathFollower::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_speed", &PathFollower::_speed);
}

void PathFollower::Init(const std::shared_ptr<IUnit>& unit) {
    _unit = unit;
    if (unit == nullptr) return;
    if (const UnitSettings* settings = unit->Settings()) {
        _speed = settings->moveSpeed;
    } else {
        Platform::Log::Warning(Platform::Format(
            "[UNIT] Unit id |{0}| has no settings: its follower keeps speed |{1}|", unit->Id(), _speed));
    }
    _obstaclesLayer = static_cast<int32_t>(LayerBit("Obstacle") | LayerBit("RemovableObstacle"));
}

void PathFollower::SetPath(Platform::Bezier::BezierPathComponent* path) {
    // Once subscribed, the reshape handler moves along to the path being followed.
    if (_subscribed) {
        if (auto* old = _pathCreator.Get()) old->PathUpdated.Unsubscribe(_pathUpdated);
        _pathUpdated = {};
        if (path != nullptr) _pathUpdated = path->PathUpdated.Subscribe(this, &PathFollower::OnPathChanged);
    }
    _distanceTravelled = 0.f;
    _pathCreator = path;
    _isDone = false;
    _pathBlocked = false;
    _reportedEmptyPath = false;
}

void PathFollower::Start() {
    // Units are built, bound and given their path in one go before this; a follower with no path
    // now never listens, whatever it is given later.
    auto* path = _pathCreator.Get();
    if (path == nullptr) return;
    _subscribed = true;
    _pathUpdated = path->PathUpdated.Subscribe(this, &PathFollower::OnPathChanged);
    if (LevelCore* core = LevelCore::Instance()) {
        _levelCore = core;
        _timeInject = core->onRoundTimeInject.Subscribe(this, &PathFollower::RoundTimeInject);
    }
}

void PathFollower::OnDestroy() {
    if (!_subscribed) return;
    if (auto* path = _pathCreator.Get()) path->PathUpdated.Unsubscribe(_pathUpdated);
    if (LevelCore* core = _levelCore.Get()) core->onRoundTimeInject.Unsubscribe(_timeInject);
    _pathUpdated = {};
    _timeInject = {};
    _subscribed = false;
}

void PathFollower::RoundTimeInject(float deltaTime) {
    auto* path = _pathCreator.Get();
    const std::shared_ptr<IUnit> unit = _unit.lock();
    if (path == nullptr || unit == nullptr || !IsActiveAndEnabled()) return;
    const Platform::Bezier::VertexPath& vertexPath = path->Path();
    if (vertexPath.Empty()) {
        if (!_reportedEmptyPath) {
            Platform::Log::Warning(
                Platform::Format("[UNIT] Path |{0}| has no points to walk", path->GetGameObject().Path()));
            _reportedEmptyPath = true;
        }
        return;
    }

    TestPathBlock(*unit, deltaTime);
    if (_pathBlocked) return;

    const float length = vertexPath.Length();
    _distanceTravelled += _speed * deltaTime;
    if (_distanceTravelled >= length) {
        _isDone = true;
        _distanceTravelled = length - kEndMargin;
    }

    // Facing along the path, with the roll a tilted stretch would give taken out of the local
    // rotation: units stand upright on their spawn point whatever the path does. One write, so
    // the body's transform changes once a step.
    Platform::Transform& transform = GetTransform();
    const Platform::Transform* parent = transform.Parent();
    const Platform::Quaternion parentRotation = parent != nullptr ? parent->Rotation() : Platform::Math::Identity();
    const Platform::Vector3 euler = Platform::Math::ToEuler(
        Platform::Math::Inverse(parentRotation) * vertexPath.GetRotationAtDistance(_distanceTravelled));
    transform.SetPositionAndRotation(vertexPath.GetPointAtDistance(_distanceTravelled),
                                     parentRotation * Platform::Math::Euler(euler.x, euler.y, 0.f));

    // Posted on every step while done and on: the walking state leaves on the first and stops us.
    if (_isDone) unit->PostFsmEvent(FsmEventArgs(FsmEventType::PathDone));
}

void PathFollower::TestPathBlock(float deltaTime) {
    if (const std::shared_ptr<IUnit> unit = _unit.lock()) TestPathBlock(*unit, deltaTime);
}

void PathFollower::TestPathBlock(IUnit& unit, float deltaTime) {
    auto* path = _pathCreator.Get();
    if (path == nullptr) return;
    const Platform::Bezier::VertexPath& vertexPath = path->Path();

    const float target = std::min(_distanceTravelled + _testObstacleDistance + _speed * deltaTime, vertexPath.Length());
    const float lookAhead = target - _distanceTravelled;
    // At the very end there is nothing left to look at: a unit standing there is never blocked.
    if (!(lookAhead > 0.f)) return;

    const Platform::Vector3 position = GetTransform().Position();
    const Platform::Vector3 ahead = vertexPath.GetPointAtDistance(target);
    Platform::Vector3 direction = ahead - position;
    const float span = Platform::Math::Length(direction);
    // Standing right on the look-ahead point gives no line to it: look along the path instead.
    direction = span > Platform::Math::Epsilon ? direction / span : vertexPath.GetDirectionAtDistance(target);

    const bool hit = Platform::Physics::Physics::Raycast(position + Platform::Vector3(0.f, kRayLift, 0.f), direction,
                                                         lookAhead,
                                                         Platform::LayerMask{static_cast<uint32_t>(_obstaclesLayer)})
                         .has_value();
    if (hit && !_pathBlocked) {
        _pathBlocked = true;
        unit.PostFsmEvent(FsmEventArgs(FsmEventType::PathBlocked));
    } else if (!hit && _pathBlocked) {
        _pathBlocked = false;
        unit.PostFsmEvent(FsmEventArgs(FsmEventType::PathBlockRemoved));
    }
}

void PathFollower::OnPathChanged() {
    auto* path = _pathCreator.Get();
    if (path == nullptr) return;
    _distanceTravelled = path->Path().GetClosestDistanceAlongPath(GetTransform().Position());
}

void PathFollower::BoostSpeed(float speedMultiplier, float boostDuration) {
    // The factor is divided back later: zero or a non-number would leave the unit stuck or flying.
    if (!(speedMultiplier > 0.f) || !std::isfinite(speedMultiplier) || !std::isfinite(boostDuration)) {
        Platform::Log::Warning(Platform::Format("[UNIT] Speed boost |{0}| for |{1}| s on |{2}| refused",
                                                speedMultiplier, boostDuration, GetGameObject().Path()));
        return;
    }
    // Without a running routine the factor would never come off again.
    if (!GetGameObject().ActiveInHierarchy()) {
        Platform::Log::Warning(
            Platform::Format("[UNIT] Speed boost on inactive |{0}| refused", GetGameObject().Path()));
        return;
    }
    _speed *= speedMultiplier;
    StartRoutine(RestoreSpeed(speedMultiplier, boostDuration));
}

Platform::Routine PathFollower::RestoreSpeed(float speedMultiplier, float boostDuration) {
    co_await Platform::WaitSeconds{boostDuration};
    _speed /= speedMultiplier;
}

PathFollower* PathFollower::FindAbove(const Platform::GameObject* object) {
    return object != nullptr ? object->GetComponentInParent<PathFollower>() : nullptr;
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::PathFollower)
