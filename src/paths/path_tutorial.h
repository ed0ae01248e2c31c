#pragma once
// The pointer of a tutorial level: a hand on the screen overlay that runs along a preset path
// again and again, fading in at the start of each run, until the first phase change of the level
// hides it for good. Each run accelerates along the path and then rests at its end, about
// (path length / speed) + 2 seconds in all.

#include <cstdint>

#include "core/round_status.h"
#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/math.h"
#include "platform/tween/tween_handle.h"

namespace Platform {
class Camera;
namespace Bezier {
class BezierPathComponent;
}
namespace UI {
class Image;
}
}  // namespace Platform

namespace Ironvale {

class LevelCore;

class PathTutorial final : public Platform::Component {
public:
    IRONVALE_COMPONENT(PathTutorial, Platform::Component)

    // _path, _pointerToAnimate, _speed, _pointerShiftPx.
    static void Reflect(Platform::Reflector& r);

    PathTutorial() = default;
    // A copy keeps the authored fields; it starts its own runs.
    PathTutorial(const PathTutorial& other);

    // Seconds before the first run starts.
    static constexpr float StartDelay = 1.f;
    // Seconds the pointer takes to fade in at the start of a run.
    static constexpr float FadeInDuration = 0.3f;

    [[nodiscard]] bool IsHidden() const { return _isHidden; }
    // Along the preset path (world units).
    [[nodiscard]] float DistanceTravelled() const { return _distanceTravelled; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Dismiss();
    void OnRoundStatusChanged(RoundStatus status);
    Platform::Routine PointerRoutine();
    void PlacePointer(const Platform::Camera& camera, const Platform::Vector3& world) const;
    void StopTweens();

    // Serialized.
    Platform::Ref<Platform::Bezier::BezierPathComponent> _path;
    Platform::Ref<Platform::UI::Image> _pointerToAnimate;
    float _speed = 1.f;                      // path length per second, before easing
    Platform::Vector2 _pointerShiftPx{0.f};  // screen pixels

    float _distanceTravelled = 0.f;
    bool _isHidden = false;
    Platform::Ref<LevelCore> _levelCore;  // the controller whose phase changes hide us
    Platform::Subscription _statusSubscription;
    Platform::Tween::TweenHandle _runTween;
    Platform::Tween::TweenHandle _fadeTween;
};

}  // namespace Ironvale
