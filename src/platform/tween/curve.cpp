/*
 * Builds simple two-key curves and evaluates any key list, finding the two keys around a time by
 * binary search and blending them with a cubic Hermite piece. The search relies on the keys being
 * in time order; nothing here sorts them.
 */
#include "platform/tween/curve.h"

namespace Platform::Tween {

Curve Curve::Linear(float from, float to) {
    const float slope = to - from;
    return Curve{{{0.f, from, slope, slope}, {1.f, to, slope, slope}}};
}

Curve Curve::EaseInOut(float from, float to) {
    return Curve{{{0.f, from, 0.f, 0.f}, {1.f, to, 0.f, 0.f}}};
}

float Curve::Evaluate(float time) const {
    if (keys.empty()) return 0.f;
    if (!(time > keys.front().time)) return keys.front().value;  // NaN reads the first key
    if (time >= keys.back().time) return keys.back().value;

    // Last key at or before `time`; keys are few, a binary search keeps long curves cheap.
    size_t lo = 0;
    size_t hi = keys.size() - 1;
    // Holds throughout: keys[lo].time <= time < keys[hi].time. The early returns ensure it at the
    // start, and a single key never gets this far.
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (keys[mid].time <= time) lo = mid;
        else hi = mid;
    }
    const CurveKey& a = keys[lo];
    const CurveKey& b = keys[hi];
    const float span = b.time - a.time;
    if (span <= 0.f) return b.value;
    const float t = (time - a.time) / span;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.f * t3 - 3.f * t2 + 1.f;
    const float h10 = t3 - 2.f * t2 + t;
    const float h01 = -2.f * t3 + 3.f * t2;
    const float h11 = t3 - t2;
    // Tangents are per unit of time but t runs 0..1, hence the factor span: a slope of 3 across a
    // span of 2 counts as 6.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace Platform::Tween
