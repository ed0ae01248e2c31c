/*
 * Samples a Bezier path into parallel arrays, where one index names the same sample in each, and
 * answers queries by distance on them. Build must run first: it walks the curve in fine steps to
 * place the samples, then derives normals, running distances and the world-space copies. A query
 * maps its distance into the path's range, finds the pair of samples around it and blends them.
 * Closest-point queries go the other way, from a position to a distance. On an empty path they
 * return fixed defaults.
 */
#include "platform/bezier/vertex_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform::Bezier {

namespace {

// Build divides by the spacing, so zero must never reach it.
constexpr float kMinSpacing = 0.001f;

// The test is on the squared length, so vectors shorter than about 1e-7 give the fallback; so does
// NaN, as its comparison is false.
inline Vector3 SafeNormalize(const Vector3& v, const Vector3& fallback) {
    const float lengthSquared = glm::dot(v, v);
    return lengthSquared > 1e-14f ? v * (1.f / std::sqrt(lengthSquared)) : fallback;
}

// The path's up at a sample: the space's up made square to the tangent.
Vector3 NormalFor(const Vector3& tangent, const Vector3& up) {
    // Taking away the part of up that lies along the tangent leaves the square part. For a tangent
    // straight up nothing is left, and Forward, which is square to it, steps in.
    const Vector3 n = up - tangent * glm::dot(up, tangent);
    return SafeNormalize(n, glm::abs(tangent.y) < 0.9f ? Math::Up : Math::Forward);
}

}  // namespace

void VertexPath::Build(const BezierPath& path, float spacing, const Matrix4x4& localToWorld) {
    // Finiteness is tested first because std::max would hand a NaN spacing straight through.
    const float step = std::isfinite(spacing) ? std::max(spacing, kMinSpacing) : kMinSpacing;
    _localPoints.clear();
    _localTangents.clear();
    if (!path.IsWellFormed()) {
        _localNormals.clear();
        _localDistances.clear();
        _worldPoints.clear();
        _worldTangents.clear();
        _worldNormals.clear();
        _worldDistances.clear();
        return;
    }

    // Adds a point and its tangent together, so the two arrays stay the same length. Where the
    // chord is zero too, the tangent before it carries on, or Forward at the start.
    auto push = [&](const std::array<Vector3, 4>& segment, float t, const Vector3& point) {
        const Vector3 previousTangent = _localTangents.empty() ? Math::Forward : _localTangents.back();
        _localPoints.push_back(point);
        // A zero derivative (control on its anchor) reads the chord of the segment instead.
        Vector3 d = BezierPath::Derivative(segment, t);
        if (glm::length2(d) < 1e-12f) d = segment[3] - segment[0];
        _localTangents.push_back(SafeNormalize(d, previousTangent));
    };

    // Walk each segment in fine steps and drop a sample every `step` units of the walked length.
    const int32_t segments = path.NumSegments();
    push(path.GetPointsInSegment(0), 0.f, path.GetPoint(0));
    Vector3 previous = path.GetPoint(0);
    // Carried across segments, so the spacing does not start afresh at each anchor.
    float sinceLast = 0.f;
    for (int32_t s = 0; s < segments; ++s) {
        const std::array<Vector3, 4> seg = path.GetPointsInSegment(s);
        const float controlNet = glm::distance(seg[0], seg[1]) + glm::distance(seg[1], seg[2]) + glm::distance(seg[2], seg[3]);
        // Chord plus half the control polygon, a generous guess at the arc length. A straight
        // segment 1 long gives 1.5, so at 0.1 spacing it is walked in about 75 fine steps.
        const float estimate = glm::distance(seg[0], seg[3]) + controlNet * 0.5f;
        const int32_t divisions = std::max(1, static_cast<int32_t>(std::ceil(estimate / step * StepsPerSpacing)));
        const float dt = 1.f / static_cast<float>(divisions);
        // The segment as a polynomial, evaluated by Horner's rule in the fine walk.
        const Vector3 c3 = seg[3] - seg[0] + (seg[1] - seg[2]) * 3.f;
        const Vector3 c2 = (seg[0] - seg[1] * 2.f + seg[2]) * 3.f;
        const Vector3 c1 = (seg[1] - seg[0]) * 3.f;
        for (int32_t k = 1; k <= divisions; ++k) {
            const float t = static_cast<float>(k) * dt;
            // The last step takes the anchor itself, so rounding in the polynomial leaves no gap
            // between segments.
            const Vector3 point = k == divisions ? seg[3] : ((c3 * t + c2) * t + c1) * t + seg[0];
            float gap = glm::distance(previous, point);
            const float fine = gap;
            // One fine step may hold several samples. With step 0.1, 0.09 walked and a gap of
            // 0.02, the overshoot is 0.01: the sample lies halfway back, and the remaining 0.01 is
            // tested again from there.
            while (sinceLast + gap >= step && gap > 0.f) {
                // The sample lies on this fine step, `overshoot` short of its end.
                const float overshoot = sinceLast + gap - step;
                const Vector3 sample = point + (previous - point) * (overshoot / gap);
                // dt spans the whole fine step, so the overshoot is divided by its full length and
                // not by the gap, which shrinks with each sample.
                push(seg, t - overshoot / fine * dt, sample);
                previous = sample;
                sinceLast = 0.f;
                gap = overshoot;
            }
            sinceLast += gap;
            previous = point;
        }
    }
    // The end anchor closes the path; a last sample very close to it is replaced by it.
    const std::array<Vector3, 4> lastSegment = path.GetPointsInSegment(segments - 1);
    // The size test protects the start anchor. With the push below, a built path has at least two
    // samples, even when its length is zero.
    if (sinceLast < step * 0.01f && _localPoints.size() > 1) {
        _localPoints.pop_back();
        _localTangents.pop_back();
    }
    push(lastSegment, 1.f, lastSegment[3]);
    // A path lives as long as its unit walks it: the slack the samples grew with is given back.
    _localPoints.shrink_to_fit();
    _localTangents.shrink_to_fit();

    const size_t n = _localPoints.size();
    _localNormals.resize(n);
    _localDistances.resize(n);
    _worldPoints.resize(n);
    _worldTangents.resize(n);
    _worldNormals.resize(n);
    _worldDistances.resize(n);
    const Vector3 localUp = Math::Up;  // flat paths lie in the x–z plane; 3D ones keep y up too
    // The upper 3x3 part leaves out the translation, which must not move directions.
    const glm::mat3 linear(localToWorld);
    for (size_t i = 0; i < n; ++i) {
        _localNormals[i] = NormalFor(_localTangents[i], localUp);
        _localDistances[i] = i == 0 ? 0.f : _localDistances[i - 1] + glm::distance(_localPoints[i - 1], _localPoints[i]);
        _worldPoints[i] = Vector3(localToWorld * Vector4(_localPoints[i], 1.f));
        _worldTangents[i] = SafeNormalize(linear * _localTangents[i], _localTangents[i]);
        _worldNormals[i] = SafeNormalize(linear * _localNormals[i], _localNormals[i]);
        // Measured anew between world points, since the object's scale changes lengths: at scale
        // 2, samples 0.1 apart locally are 0.2 apart here.
        _worldDistances[i] = i == 0 ? 0.f : _worldDistances[i - 1] + glm::distance(_worldPoints[i - 1], _worldPoints[i]);
    }
}

float VertexPath::MapDistance(float distance, EndOfPathRule rule) const {
    const float length = Length();
    // A zero length would make fmod return NaN below.
    if (length <= 0.f || !std::isfinite(distance)) return 0.f;
    switch (rule) {
        case EndOfPathRule::Stop: return std::clamp(distance, 0.f, length);
        case EndOfPathRule::Loop: {
            // fmod keeps the sign of its input: on a path 10 long, -3 stays -3 and becomes 7.
            const float d = std::fmod(distance, length);
            return d < 0.f ? d + length : d;
        }
        case EndOfPathRule::Reverse: {
            // There and back is one period of twice the length. On a path 10 long, 13 gives 7, and
            // -3 becomes 17 and then 3.
            float d = std::fmod(distance, 2.f * length);
            if (d < 0.f) d += 2.f * length;
            return d <= length ? d : 2.f * length - d;
        }
    }
    return std::clamp(distance, 0.f, length);
}

// Index + 1 is a valid sample whenever there are two or more, which the callers check first. With
// samples at 0, 0.1, 0.2 and 0.25, a distance of 0.225 gives index 2 and blend 0.5.
VertexPath::Where VertexPath::Locate(float distance) const {
    if (_worldDistances.size() < 2) return {};
    // First sample beyond the distance; the answer lies between it and the one before.
    const auto it = std::upper_bound(_worldDistances.begin(), _worldDistances.end(), distance);
    // The path's very end has no sample beyond it, so it is the last pair fully blended to its
    // second sample.
    if (it == _worldDistances.end()) return {_worldDistances.size() - 2, 1.f};
    const size_t next = std::max<size_t>(static_cast<size_t>(it - _worldDistances.begin()), 1);
    const float span = _worldDistances[next] - _worldDistances[next - 1];
    const float t = span > 0.f ? (distance - _worldDistances[next - 1]) / span : 0.f;
    return {next - 1, std::clamp(t, 0.f, 1.f)};
}

Vector3 VertexPath::GetPointAtDistance(float distance, EndOfPathRule rule) const {
    if (_worldPoints.empty()) return Vector3(0.f);
    if (_worldPoints.size() == 1) return _worldPoints[0];
    const Where w = Locate(MapDistance(distance, rule));
    return glm::mix(_worldPoints[w.Index], _worldPoints[w.Index + 1], w.T);
}

Vector3 VertexPath::GetDirectionAtDistance(float distance, EndOfPathRule rule) const {
    if (_worldTangents.empty()) return Math::Forward;
    if (_worldTangents.size() == 1) return _worldTangents[0];
    const Where w = Locate(MapDistance(distance, rule));
    // A blend of two unit vectors is shorter than 1, so it is normalised again; opposite ones can
    // cancel out, and then the earlier sample's tangent is used.
    return SafeNormalize(glm::mix(_worldTangents[w.Index], _worldTangents[w.Index + 1], w.T), _worldTangents[w.Index]);
}

Quaternion VertexPath::GetRotationAtDistance(float distance, EndOfPathRule rule) const {
    if (_worldTangents.empty()) return Math::Identity();
    if (_worldTangents.size() == 1) return Math::LookRotation(_worldTangents[0], _worldNormals[0]);
    const Where w = Locate(MapDistance(distance, rule));
    const Vector3 forward =
        SafeNormalize(glm::mix(_worldTangents[w.Index], _worldTangents[w.Index + 1], w.T), _worldTangents[w.Index]);
    const Vector3 up = SafeNormalize(glm::mix(_worldNormals[w.Index], _worldNormals[w.Index + 1], w.T), Math::Up);
    return Math::LookRotation(forward, up);
}

// Projects the point onto each piece of the polyline and keeps the nearest foot, so the cost grows
// with the number of samples.
float VertexPath::GetClosestDistanceAlongPath(const Vector3& worldPoint) const {
    if (_worldPoints.size() < 2) return 0.f;
    float best = std::numeric_limits<float>::max();
    float bestDistance = 0.f;
    for (size_t i = 0; i + 1 < _worldPoints.size(); ++i) {
        const Vector3 a = _worldPoints[i];
        const Vector3 ab = _worldPoints[i + 1] - a;
        const float lengthSquared = glm::length2(ab);
        // Clamping keeps the foot between the two samples; coinciding samples count as their first
        // point.
        const float t = lengthSquared > 0.f ? std::clamp(glm::dot(worldPoint - a, ab) / lengthSquared, 0.f, 1.f) : 0.f;
        const float d = glm::length2(worldPoint - (a + ab * t));
        if (d < best) {
            best = d;
            bestDistance = _worldDistances[i] + (_worldDistances[i + 1] - _worldDistances[i]) * t;
        }
    }
    return bestDistance;
}

Vector3 VertexPath::GetClosestPointOnPath(const Vector3& worldPoint) const {
    return GetPointAtDistance(GetClosestDistanceAlongPath(worldPoint));
}

}  // namespace Platform::Bezier
