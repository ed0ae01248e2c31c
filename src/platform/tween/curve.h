#pragma once
// A sampled curve authored as keys (time, value, tangents), evaluated with cubic Hermite pieces.
// Tweens use one over 0..1 in place of an ease; screens may hold one as a field.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform::Tween {

struct CurveKey {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;   // slope arriving at the key, value per unit of time
    float outTangent = 0.f;  // slope leaving the key

    // A template so that this module need not link the content module; the reflection reads it
    // like any record.
    template <class R>
    static void Reflect(R& r) {
        r.Field("time", &CurveKey::time);
        r.Field("value", &CurveKey::value);
        r.Field("inTangent", &CurveKey::inTangent);
        r.Field("outTangent", &CurveKey::outTangent);
    }
};

struct Curve {
    std::vector<CurveKey> keys;  // in time order

    template <class R>
    static void Reflect(R& r) {
        r.Field("keys", &Curve::keys);
    }

    // Straight from (0, from) to (1, to).
    [[nodiscard]] static Curve Linear(float from = 0.f, float to = 1.f);
    // Flat tangents at both ends: the usual soft start and stop.
    [[nodiscard]] static Curve EaseInOut(float from = 0.f, float to = 1.f);

    // Held at the first and last key outside their range; 0 with no keys.
    [[nodiscard]] float Evaluate(float time) const;
    [[nodiscard]] bool Empty() const { return keys.empty(); }
};

}  // namespace Platform::Tween
