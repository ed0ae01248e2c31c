/*
 * Moves a pointer image over a preset path in repeated runs until the player acts. After a delay,
 * Start launches a routine that reads the tweened distance once per frame and puts the image over
 * the matching point on screen; a distance past the run's end starts the next run. A round status
 * change or the player's own drag leads to Dismiss, which stops the tweens and deactivates the
 * object. Routine, tweens and event handlers share the distance and the hidden flag.
 */
#include "paths/path_tutorial.h"

#include "core/level_core.h"
#include "paths/level_field_input.h"
#include "platform/bezier/bezier_path_component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_transform.h"

namespace Ironvale {

namespace {
const Platform::Color kInvisibleWhite{1.f, 1.f, 1.f, 0.f};
}  // namespace

PathTutorial::PathTutorial(const PathTutorial& other)
    : Component(other),
      _path(other._path),
      _pointerToAnimate(other._pointerToAnimate),
      _speed(other._speed),
      _pointerShiftPx(other._pointerShiftPx) {}

void PathTutorial::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_path", &PathTutorial::_path);
    r.Field("_pointerToAnimate", &PathTutorial::_pointerToAnimate);
    r.Field("_speed", &PathTutorial::_speed);
    r.Field("_pointerShiftPx", &PathTutorial::_pointerShiftPx);
}

void PathTutorial::Start() {
    Platform::UI::Image* pointer = _pointerToAnimate.Get();
    // The negated comparison also catches a NaN speed, which would spoil the run's length and
    // duration. Returning here leaves no subscription and no delayed call behind.
    if (pointer == nullptr || _path.IsNull() || !(_speed > 0.f)) {
        Platform::Log::Error(Platform::Format(
            "[PATHS] Tutorial |{0}| needs a pointer image, a path and a positive speed (speed |{1}|): it shows nothing",
            GetGameObject().Path(), _speed));
        if (pointer != nullptr) pointer->SetColor(kInvisibleWhite);
        return;
    }
    pointer->SetColor(kInvisibleWhite);
    if (LevelCore* core = LevelCore::Instance()) {
        _levelCore = core;
        _statusSubscription = core->onRoundStatusChanged.Subscribe(this, &PathTutorial::OnRoundStatusChanged);
    }
    // The player's own drag: the hand must not run over the path the finger draws.
    LevelFieldInput::OnFieldDragBegin.Subscribe(this, [this](Platform::Vector3, int32_t, bool) { Dismiss(); });
    Invoke(
        [this] {
            // Asked when the delay is over, because Dismiss may have come while it ran.
            if (!_isHidden && GetGameObject().ActiveInHierarchy()) StartRoutine(PointerRoutine());
        },
        StartDelay);
}

void PathTutorial::OnDestroy() {
    LevelFieldInput::OnFieldDragBegin.UnsubscribeAll(this);
    // Unsubscribes from the controller stored in Start, not from whichever instance is current
    // now.
    if (LevelCore* core = _levelCore.Get()) core->onRoundStatusChanged.Unsubscribe(_statusSubscription);
    _statusSubscription = {};
    StopTweens();
}

void PathTutorial::StopTweens() {
    _runTween.Kill(false);
    _fadeTween.Kill(false);
}

void PathTutorial::OnRoundStatusChanged(RoundStatus /*status*/) { Dismiss(); }

void PathTutorial::Dismiss() {
    // The player has got going (a phase change, or their first drag): the hint goes for good.
    if (_isHidden) return;
    // Nothing sets this back, so later calls return early and the routine begins no further run.
    _isHidden = true;
    StopTweens();
    GetGameObject().SetActive(false);
}

Platform::Routine PathTutorial::PointerRoutine() {
    const Platform::Bezier::BezierPathComponent* path = _path.Get();
    if (path == nullptr) co_return;
    // The run goes a little past the path's length, so the pointer rests at its end a while.
    const float maxDistance = path->Path().Length() + 2.f * _speed;
    // With length 10 and speed 2, maxDistance is 14 and this is 15, so the first pass of the loop
    // already counts as a finished run.
    _distanceTravelled = maxDistance + 1.f;  // a new run at once
    const Platform::Ref<Platform::Camera> camera = Platform::Camera::Main();

    while (true) {
        co_await Platform::EndOfFrame{};
        // Fetched again after each wait, since either object may have been destroyed between
        // frames.
        path = _path.Get();
        Platform::UI::Image* pointer = _pointerToAnimate.Get();
        if (path == nullptr || pointer == nullptr) co_return;

        if (_distanceTravelled > maxDistance) {
            if (_isHidden) co_return;
            StopTweens();
            _distanceTravelled = 0.f;
            // The target lies 0.1 beyond maxDistance so that the finished tween trips the test
            // above. In the example it goes from 0 to 14.1 in 14 / 2 = 7 seconds.
            _runTween = Platform::Tween::To<float>(
                            this, [this] { return _distanceTravelled; }, [this](float d) { _distanceTravelled = d; },
                            maxDistance + 0.1f, maxDistance / _speed)
                            .SetEase(Platform::Tween::Ease::InCubic);
            pointer->SetColor(kInvisibleWhite);
            _fadeTween = Platform::Tween::ToAlpha(
                pointer, [pointer] { return pointer->GetColor(); }, [pointer](Platform::Color c) { pointer->SetColor(c); },
                1.f, FadeInDuration);
        }

        // Stop holds a distance past the path's length at its last point, which makes the rest at
        // the end.
        if (const Platform::Camera* view = camera.Get())
            PlacePointer(*view, path->Path().GetPointAtDistance(_distanceTravelled, Platform::Bezier::EndOfPathRule::Stop));
    }
}

void PathTutorial::PlacePointer(const Platform::Camera& camera, const Platform::Vector3& world) const {
    Platform::UI::Image* pointer = _pointerToAnimate.Get();
    if (pointer == nullptr) return;
    const Platform::Vector3 screen = camera.WorldToScreenPoint(world);
    Platform::Transform& placed = pointer->GetTransform();
    // On an overlay canvas world space is screen pixels; the depth stays.
    const Platform::Vector3 target{screen.x + _pointerShiftPx.x, screen.y + _pointerShiftPx.y, placed.Position().z};

    auto* rect = pointer->GetComponent<Platform::UI::RectTransform>();
    const Platform::UI::RectTransform* parentRect = rect != nullptr ? rect->ParentRect() : nullptr;
    if (parentRect == nullptr || placed.Parent() == nullptr) {
        placed.SetPosition(target);
        return;
    }
    // The rectangle places its Transform from its anchors every layout pass: move the anchored
    // position so that pass puts the pointer where we want it.
    const Platform::Vector3 local = placed.Parent()->InverseTransformPoint(target);
    const Platform::UI::Rect area = parentRect->LocalRect();
    // The anchored position counts from the pivot's place between the two anchors. With a parent
    // area from (-400, -300) sized (800, 600) and both anchors at (0, 0), that place is (-400,
    // -300), so local (100, 50) becomes (500, 350).
    const Platform::Vector2 low = area.Min + rect->AnchorMin() * area.Size;
    const Platform::Vector2 high = area.Min + rect->AnchorMax() * area.Size;
    const Platform::Vector2 pivotAt = low + (high - low) * rect->Pivot();
    rect->SetAnchoredPosition(Platform::Vector2(local.x, local.y) - pivotAt);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::PathTutorial)
