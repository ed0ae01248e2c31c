#pragma once
// Making tweens. Each returns a handle to a tween that starts playing on the next update of its
// clock and reads its start values then (so a placement set right after making it counts).
//
//     Tween::Move(transform, target, 1.f).SetUpdate(Tween::UpdateMode::Fixed).OnComplete([&] { Explode(); });
//
// Defaults: ease out-quad, scaled frame clock. Tweens of a transform die with it. A negative or
// non-finite duration, or a jump count below 1, is refused: an error line and an inactive handle.

#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "platform/core/transform.h"
#include "platform/math.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween_handle.h"

namespace Platform::Tween {

enum class RotateMode : int32_t {
    Shortest = 0,   // the shortest turn to the end rotation
    KeepTurns = 1,  // Euler angles interpolated as given: +1800 on y is five full spins
};

// The world axis a look-at turns about; None turns freely.
enum class AxisConstraint : int32_t { None = 0, X = 1, Y = 2, Z = 3 };

// World and local position.
TweenHandle Move(Transform& target, const Vector3& end, float duration);
TweenHandle LocalMove(Transform& target, const Vector3& end, float duration);

// World and local rotation to Euler angles in degrees. KeepTurns starts from the angles the
// transform reports (EulerAngles / LocalEulerAngles) and ends exactly at Euler(end).
TweenHandle Rotate(Transform& target, const Vector3& endEuler, float duration, RotateMode mode = RotateMode::Shortest);
TweenHandle LocalRotate(Transform& target, const Vector3& endEuler, float duration,
                        RotateMode mode = RotateMode::Shortest);

TweenHandle LocalScale(Transform& target, const Vector3& end, float duration);

// World position to `end` along `jumpCount` hops of `jumpHeight` (world y) above the straight line.
TweenHandle Jump(Transform& target, const Vector3& end, float jumpHeight, int32_t jumpCount, float duration);

// Turns the transform to face a world point fixed when the tween is made. With a constraint the
// direction is flattened across that axis first (Y: only yaw changes).
TweenHandle LookAt(Transform& target, const Vector3& worldPoint, float duration,
                   AxisConstraint constraint = AxisConstraint::None, const Vector3& up = Math::Up);

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int32_t> || std::same_as<T, Vector2> ||
                     std::same_as<T, Vector3> || std::same_as<T, Vector4>;

// Any value through a getter and a setter. `owner`, when given, ties the tween to it: pass the
// object whose members the functions touch, so the tween cannot outlive them. Integers round to
// the nearest value.
template <TweenValue T>
TweenHandle To(const Object* owner, std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(T)>> setter, T end, float duration);

// The alpha of a colour through its getter and setter; the other channels are read each step and kept.
TweenHandle ToAlpha(const Object* owner, std::function<Color()> getter, std::function<void(Color)> setter,
                    float endAlpha, float duration);

// An empty sequence; fill it with Append / Join before its first update.
Sequence NewSequence();

}  // namespace Platform::Tween
