/*
 * Stores and edits an open cubic Bezier path as one array in which indices divisible by three are
 * anchors and the rest are controls. Point edits pass a range check and are flattened to the
 * path's space; MovePoint then lets the control mode decide whether neighbouring controls are
 * dragged, turned or recomputed. Automatic placement runs in two passes, first the controls around
 * the anchors and then the two end controls, which read what the first pass wrote. Evaluate and
 * Derivative work only on the four points handed to them.
 */
#include "platform/bezier/bezier_path.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/reflection.h"
#include "platform/core/log.h"

IRONVALE_ENUM_NAMES(Platform::Bezier::PathSpace, XYZ, XZ)
IRONVALE_ENUM_NAMES(Platform::Bezier::ControlMode, Aligned, Mirrored, Free, Automatic)

namespace Platform::Bezier {

namespace {
constexpr float kMinAutoControlLength = 0.01f;
constexpr float kTiny = 1e-6f;
}  // namespace

BezierPath::BezierPath(const Vector3& centre, PathSpace pathSpace) : space(pathSpace) {
    // Flatten reads space, which the initialiser list has already set. The offsets run along x, so
    // flattening the centre alone keeps all four points in the plane.
    const Vector3 c = Flatten(centre);
    points = {c + Vector3(-2.f, 0.f, 0.f), c + Vector3(-1.f, 0.f, 0.f), c + Vector3(1.f, 0.f, 0.f),
              c + Vector3(2.f, 0.f, 0.f)};
}

void BezierPath::Reflect(Reflector& r) {
    r.Field("points", &BezierPath::points);
    r.Field("space", &BezierPath::space);
    r.Field("controlMode", &BezierPath::controlMode);
    r.Field("autoControlLength", &BezierPath::autoControlLength);
}

// Sizes 4, 7 and 10 pass; 5 gives (5 - 1) % 3 = 1 and fails. The size test comes first, so the
// unsigned subtraction never wraps on an empty vector.
bool BezierPath::IsWellFormed() const { return points.size() >= 4 && (points.size() - 1) % 3 == 0; }

Vector3 BezierPath::Flatten(Vector3 p) const {
    if (space == PathSpace::XZ) p.y = 0.f;
    return p;
}

bool BezierPath::InRange(int32_t index, const char* operation) const {
    if (index >= 0 && index < NumPoints()) return true;
    Log::Error(Format("Bezier path: {0} point |{1}| is outside the path's |{2}| points", operation, index, NumPoints()));
    return false;
}

Vector3 BezierPath::GetPoint(int32_t index) const {
    if (!InRange(index, "get")) return Vector3(0.f);
    return points[static_cast<size_t>(index)];
}

void BezierPath::SetPoint(int32_t index, const Vector3& position) {
    if (!InRange(index, "set")) return;
    points[static_cast<size_t>(index)] = Flatten(position);
}

void BezierPath::MovePoint(int32_t index, const Vector3& position) {
    if (!InRange(index, "move")) return;
    const auto i = static_cast<size_t>(index);
    const Vector3 target = Flatten(position);
    if (IsAnchor(index)) {
        // The offset has to be taken before the anchor is overwritten, since the controls are
        // shifted by it below.
        const Vector3 delta = target - points[i];
        points[i] = target;
        if (controlMode == ControlMode::Automatic) {
            AutoSetAffectedControlPoints(index);
        } else {
            // Shifting both controls by the same offset keeps their lengths and angles. The first
            // anchor has no control before it and the last has none after it, hence the bounds.
            if (i > 0) points[i - 1] += delta;
            if (i + 1 < points.size()) points[i + 1] += delta;
        }
        return;
    }
    if (controlMode == ControlMode::Automatic) return;  // placed from the anchors
    points[i] = target;
    if (controlMode == ControlMode::Free) return;
    // The partner sits on the other side of the shared anchor.
    const bool afterAnchor = index % 3 == 1;
    // Control 4 follows anchor 3 (4 % 3 = 1), so its partner is 2; control 2 precedes anchor 3, so
    // its partner is 4. The path's first and last controls yield -1 and NumPoints(), meaning they
    // have no partner.
    const int32_t anchor = afterAnchor ? index - 1 : index + 1;
    const int32_t partner = afterAnchor ? index - 2 : index + 2;
    if (partner < 0 || partner >= NumPoints()) return;
    const Vector3 a = points[static_cast<size_t>(anchor)];
    const Vector3 away = a - target;
    Vector3& other = points[static_cast<size_t>(partner)];
    if (controlMode == ControlMode::Mirrored) {
        other = a + away;
    } else if (glm::length(away) > kTiny) {
        // Only the partner's direction changes: with the anchor at the origin, a partner 1 unit
        // away and the control moved to (-2, 0, 0), the partner lands on (1, 0, 0). A control
        // lying on its anchor gives no direction to normalise, so the partner then stays put.
        other = a + glm::normalize(away) * glm::length(other - a);
    }
}

std::array<Vector3, 4> BezierPath::GetPointsInSegment(int32_t segment) const {
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires.
    const int32_t k = std::clamp(segment, 0, std::max(NumSegments() - 1, 0));
    const auto first = static_cast<size_t>(k) * 3;
    if (first + 3 >= points.size()) {
        // Not a well-formed path (content error already reported): repeat what there is.
        const Vector3 p = points.empty() ? Vector3(0.f) : points.back();
        return {p, p, p, p};
    }
    return {points[first], points[first + 1], points[first + 2], points[first + 3]};
}

void BezierPath::AddSegmentToEnd(const Vector3& anchor) {
    if (!IsWellFormed()) {
        Log::Error(Format("Bezier path: |{0}| points do not make a path; no segment added", NumPoints()));
        return;
    }
    const Vector3 last = points.back();
    const Vector3 previousControl = points[points.size() - 2];
    // The first new control mirrors the last one, so the path leaves the old end as it arrived.
    const Vector3 first = last * 2.f - previousControl;
    const Vector3 target = Flatten(anchor);
    // With an old control at (1, 0, 0), old end at (2, 0, 0) and new anchor at (5, 0, 0), the new
    // controls are (3, 0, 0) and (4, 0, 0).
    const Vector3 second = (first + target) * 0.5f;
    points.push_back(Flatten(first));
    points.push_back(Flatten(second));
    points.push_back(target);
    // The old end, three indices back, has become an inner anchor, so its controls are recomputed
    // along with the new ones.
    if (controlMode == ControlMode::Automatic) AutoSetAffectedControlPoints(NumPoints() - 1);
}

void BezierPath::DeleteSegment(int32_t anchorIndex) {
    if (!InRange(anchorIndex, "delete segment at")) return;
    if (!IsAnchor(anchorIndex)) {
        Log::Error(Format("Bezier path: point |{0}| is not an anchor; no segment deleted", anchorIndex));
        return;
    }
    if (NumSegments() <= 1) return;  // an open path keeps its one segment
    const auto a = static_cast<ptrdiff_t>(anchorIndex);
    if (anchorIndex == 0) {
        points.erase(points.begin(), points.begin() + 3);
    } else if (anchorIndex == NumPoints() - 1) {
        points.erase(points.end() - 3, points.end());
    } else {
        // For anchor 3 this removes points 2, 3 and 4, leaving 1 and 5 as the controls of the
        // merged segment. Each branch takes out exactly three points, which preserves the 3n + 1
        // count.
        points.erase(points.begin() + a - 1, points.begin() + a + 2);
    }
    if (controlMode == ControlMode::Automatic) AutoSetAllControlPoints();
}

void BezierPath::SetControlPointMode(ControlMode mode) {
    controlMode = mode;
    if (mode == ControlMode::Automatic) AutoSetAllControlPoints();
}

void BezierPath::SetAutoControlLength(float length) {
    // NaN and infinity fall back to the default, whereas finite values that are too small,
    // negative ones included, are raised to the minimum.
    autoControlLength = std::isfinite(length) ? std::max(length, kMinAutoControlLength) : DefaultAutoControlLength;
    if (controlMode == ControlMode::Automatic) AutoSetAllControlPoints();
}

void BezierPath::SetSpace(PathSpace newSpace) {
    // Must be set before the loop, because Flatten reads it. Heights dropped on the way to XZ do
    // not come back when switching to XYZ again.
    space = newSpace;
    for (Vector3& p : points) p = Flatten(p);
    if (controlMode == ControlMode::Automatic) AutoSetAllControlPoints();
}

Vector3 BezierPath::Evaluate(const std::array<Vector3, 4>& s, float t) {
    const float u = 1.f - t;
    // The four weights sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    return s[0] * (u * u * u) + s[1] * (3.f * u * u * t) + s[2] * (3.f * u * t * t) + s[3] * (t * t * t);
}

Vector3 BezierPath::Derivative(const std::array<Vector3, 4>& s, float t) {
    const float u = 1.f - t;
    // This is the rate of change per unit of t, not per unit of length, so callers needing a
    // direction must normalise it. It is zero at t = 0 when the first two points coincide.
    return (s[1] - s[0]) * (3.f * u * u) + (s[2] - s[1]) * (6.f * u * t) + (s[3] - s[2]) * (3.f * t * t);
}

// ------------------------------------------------------------------ automatic controls

void BezierPath::AutoSetAllControlPoints() {
    if (!IsWellFormed()) return;
    for (int32_t a = 0; a < NumPoints(); a += 3) AutoSetAnchorControlPoints(a);
    // Has to follow the loop: with two or more segments, the end controls are averaged from inner
    // controls that the loop has just placed.
    AutoSetStartAndEndControls();
}

void BezierPath::AutoSetAffectedControlPoints(int32_t anchorIndex) {
    if (!IsWellFormed()) return;
    // Moving anchor 6 changes the neighbour distances and directions of anchors 3, 6 and 9 and of
    // no others.
    for (int32_t a = anchorIndex - 3; a <= anchorIndex + 3; a += 3)
        if (a >= 0 && a < NumPoints()) AutoSetAnchorControlPoints(a);
    AutoSetStartAndEndControls();
}

void BezierPath::AutoSetAnchorControlPoints(int32_t anchorIndex) {
    const auto i = static_cast<size_t>(anchorIndex);
    // Example with length 0.3: an anchor at the origin with neighbours (-10, 0, 0) and (0, 0, 10)
    // gets the direction (1, 0, 1) normalised, and controls 3 units out, near (-2.12, 0, -2.12)
    // and (2.12, 0, 2.12).
    const Vector3 anchor = points[i];
    Vector3 toPrevious(0.f);
    Vector3 toNext(0.f);
    float previousDistance = 0.f;
    float nextDistance = 0.f;
    if (i >= 3) {
        const Vector3 offset = points[i - 3] - anchor;
        previousDistance = glm::length(offset);
        // A neighbour on the same spot leaves the direction at zero, which avoids dividing by a
        // vanishing length.
        if (previousDistance > kTiny) toPrevious = offset / previousDistance;
    }
    if (i + 3 < points.size()) {
        const Vector3 offset = points[i + 3] - anchor;
        nextDistance = glm::length(offset);
        if (nextDistance > kTiny) toNext = offset / nextDistance;
    }
    // Along the path through the anchor: from the previous neighbour's side to the next one's.
    Vector3 direction = toNext - toPrevious;
    if (glm::length(direction) < kTiny) {
        // A hairpin (both neighbours the same way): cross the turn side on.
        const Vector3 side = glm::cross(Math::Up, toNext != Vector3(0.f) ? toNext : toPrevious);
        // The cross product vanishes when the neighbours lie straight up or down, or both coincide
        // with the anchor; a fixed axis then keeps the normalise below valid.
        direction = glm::length(side) > kTiny ? side : Math::Right;
    }
    direction = glm::normalize(direction);
    if (i >= 1) points[i - 1] = Flatten(anchor - direction * (previousDistance * autoControlLength));
    if (i + 1 < points.size()) points[i + 1] = Flatten(anchor + direction * (nextDistance * autoControlLength));
}

void BezierPath::AutoSetStartAndEndControls() {
    const size_t n = points.size();
    // Averaging cannot serve here, as points 1 and 2 would each depend on the other. For anchors
    // 10 apart and length 0.3, the controls sit 3 units in from either end.
    if (NumSegments() == 1) {
        // Two anchors only: the controls lie on the chord.
        points[1] = points[0] + (points[3] - points[0]) * autoControlLength;
        points[2] = points[3] + (points[0] - points[3]) * autoControlLength;
        return;
    }
    points[1] = (points[0] + points[2]) * 0.5f;
    points[n - 2] = (points[n - 1] + points[n - 3]) * 0.5f;
}

}  // namespace Platform::Bezier
