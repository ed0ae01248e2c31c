#pragma once
// Walks a unit along its drawn path on injected round time (never the frame clock), so replays,
// speed-ups and pauses act on it like on the rest of the battle. Looks a little way ahead for an
// obstacle and tells the unit when its way is blocked, free again, or at its end. Sits on the
// root of every unit body; finding the nearest follower at or above a collider finds its unit.

#include <cstdint>
#include <memory>

#include "platform/assets/reflection.h"
#include "platform/bezier/bezier_path_component.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace Ironvale {

class IUnit;
class LevelCore;

class PathFollower final : public Platform::Component {
public:
    IRONVALE_COMPONENT(PathFollower, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // _speed

    PathFollower() = default;
    // A clone keeps the follower's fields but none of its subscriptions: it subscribes for itself.
    PathFollower(const PathFollower& other);

    // How far beyond the next step the obstacle test looks (world units).
    static inline float _testObstacleDistance = 1.f;

    // Binds the follower to its unit and takes the unit's move speed; null unbinds (the unit is
    // going away before its body). The follower does not keep the unit alive: once the unit is
    // gone it stands still.
    void Init(const std::shared_ptr<IUnit>& unit);
    // Starts over at the beginning of `path`: not done, not blocked.
    void SetPath(Platform::Bezier::BezierPathComponent* path);
    void RoundTimeInject(float deltaTime);
    void TestPathBlock(float deltaTime);
    // The path was reshaped under the unit: carry on from the closest point to where it stands.
    void OnPathChanged();
    // Multiplies the speed now and divides the factor back after `boostDuration` scaled seconds.
    void BoostSpeed(float speedMultiplier, float boostDuration);

    [[nodiscard]] bool IsDone() const { return _isDone; }
    [[nodiscard]] bool IsPathBlocked() const { return _pathBlocked; }
    [[nodiscard]] float Speed() const { return _speed; }
    [[nodiscard]] float DistanceTravelled() const { return _distanceTravelled; }
    [[nodiscard]] std::shared_ptr<IUnit> Unit() const { return _unit.lock(); }
    [[nodiscard]] Platform::Bezier::BezierPathComponent* Path() const { return _pathCreator.Get(); }

    // The nearest follower on `object` or above it; null when there is none.
    [[nodiscard]] static PathFollower* FindAbove(const Platform::GameObject* object);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void TestPathBlock(IUnit& unit, float deltaTime);
    Platform::Routine RestoreSpeed(float speedMultiplier, float boostDuration);

    Platform::Ref<Platform::Bezier::BezierPathComponent> _pathCreator;
    float _speed = 5.f;
    std::weak_ptr<IUnit> _unit;
    float _distanceTravelled = 0.f;
    bool _isDone = false;
    int32_t _obstaclesLayer = 0;
    bool _pathBlocked = false;
    bool _subscribed = false;
    bool _reportedEmptyPath = false;  // one line per path that has nothing to walk
    Platform::Subscription _pathUpdated;
    Platform::Subscription _timeInject;
    // The controller the time handler went to; it may be gone before this follower is.
    Platform::Ref<LevelCore> _levelCore;
};

}  // namespace Ironvale
