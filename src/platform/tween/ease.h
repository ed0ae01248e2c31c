#pragma once
// Easing functions: progress 0..1 in, eased progress out (0 at 0, 1 at 1; Back and Elastic
// overshoot in between).

#include <cstdint>

namespace Platform::Tween {

enum class Ease : int32_t {
    Linear = 0,
    InSine = 1,
    OutSine = 2,
    InOutSine = 3,
    InQuad = 4,
    OutQuad = 5,  // what a tween uses unless told otherwise
    InOutQuad = 6,
    InCubic = 7,
    OutCubic = 8,
    InOutCubic = 9,
    InQuart = 10,
    OutQuart = 11,
    InOutQuart = 12,
    InQuint = 13,
    OutQuint = 14,
    InOutQuint = 15,
    InExpo = 16,
    OutExpo = 17,
    InOutExpo = 18,
    InCirc = 19,
    OutCirc = 20,
    InOutCirc = 21,
    InBack = 22,
    OutBack = 23,
    InOutBack = 24,
    InElastic = 25,
    OutElastic = 26,
    InOutElastic = 27,
    InBounce = 28,
    OutBounce = 29,
    InOutBounce = 30,
};

inline constexpr Ease DefaultEase = Ease::OutQuad;

// `t` is clamped to 0..1 first; an unknown value eases linearly.
[[nodiscard]] float Evaluate(Ease ease, float t);

}  // namespace Platform::Tween
