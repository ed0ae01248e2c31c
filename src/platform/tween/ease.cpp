/*
 * Turns linear progress into eased progress through one formula per ease. Evaluate settles both
 * ends first, so the formulas only see t strictly between 0 and 1. InOut builds nearly all the
 * in-out eases from an in-curve, and the bounces all rest on OutBounce, so a change to either
 * helper reaches several eases.
 */
#include "platform/tween/ease.h"

#include <cmath>

namespace Platform::Tween {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;          // the usual overshoot of about 10 %
// InOut halves the height of its in-curve and the overshoot with it. This larger factor dips about
// 20 %, which halves to the same 10 % as kBack.
constexpr float kBackInOut = kBack * 1.525f;

float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In-out built from an in-curve: the first half runs it, the second half mirrors it.
template <class In>
float InOut(float t, In in) {
    // The halves meet at 0.5 only if the in-curve gives 1 at 1. With x * x, t = 0.25 gives 0.125
    // and t = 0.75 gives 0.875.
    return t < 0.5f ? in(2.f * t) * 0.5f : 1.f - in(2.f - 2.f * t) * 0.5f;
}

float Power(float t, int n) {
    float r = 1.f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    if (!(t > 0.f)) return 0.f;  // also catches NaN
    // Needed for an exact end: the OutExpo formula alone would give 1 - 2^-10, about 0.999, at t =
    // 1.
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.f) * 0.5f;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad: return InOut(t, [](float x) { return x * x; });
        case Ease::InCubic: return Power(t, 3);
        case Ease::OutCubic: return 1.f - Power(1.f - t, 3);
        case Ease::InOutCubic: return InOut(t, [](float x) { return Power(x, 3); });
        case Ease::InQuart: return Power(t, 4);
        case Ease::OutQuart: return 1.f - Power(1.f - t, 4);
        case Ease::InOutQuart: return InOut(t, [](float x) { return Power(x, 4); });
        case Ease::InQuint: return Power(t, 5);
        case Ease::OutQuint: return 1.f - Power(1.f - t, 5);
        case Ease::InOutQuint: return InOut(t, [](float x) { return Power(x, 5); });
        case Ease::InExpo: return std::pow(2.f, 10.f * t - 10.f);
        case Ease::OutExpo: return 1.f - std::pow(2.f, -10.f * t);
        case Ease::InOutExpo: return InOut(t, [](float x) { return x <= 0.f ? 0.f : std::pow(2.f, 10.f * x - 10.f); });
        case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc: return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc: return InOut(t, [](float x) { return 1.f - std::sqrt(1.f - x * x); });
        case Ease::InBack: return t * t * ((kBack + 1.f) * t - kBack);
        // InBack mirrored, that is 1 - InBack(1 - t), written out with u = t - 1.
        case Ease::OutBack: {
            const float u = t - 1.f;
            return 1.f + u * u * ((kBack + 1.f) * u + kBack);
        }
        case Ease::InOutBack:
            return InOut(t, [](float x) { return x * x * ((kBackInOut + 1.f) * x - kBackInOut); });
        case Ease::InElastic:
            // A sine of period 0.3 under a growing envelope. Near t = 1 the phase nears -0.75 *
            // 2pi/3 = -pi/2, whose sine of -1 brings the result to 1.
            return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * (2.f * kPi / 3.f));
        case Ease::OutElastic:
            return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * (2.f * kPi / 3.f)) + 1.f;
        case Ease::InOutElastic:
            return InOut(t, [](float x) {
                return x <= 0.f ? 0.f : -std::pow(2.f, 10.f * x - 10.f) * std::sin((x * 10.f - 10.75f) * (2.f * kPi / 3.f));
            });
        case Ease::InBounce: return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return InOut(t, [](float x) { return 1.f - OutBounce(1.f - x); });
    }
    return t;
}

}  // namespace Platform::Tween
