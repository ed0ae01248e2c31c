#pragma once
// An open cubic Bezier path: anchors at points 0, 3, 6 … with two control points between each pair,
// so n segments have 3n + 1 points and the last anchor is point 3n. In the flat space every point
// lies in the x–z plane of the path object (y = 0 there; lift the object to lift the path).
//
// Automatic control points: each inner anchor's two controls lie on the line through it that runs
// along the bisector of its neighbour directions (the direction from the previous anchor towards
// the next, turned evenly between them), at auto-control-length × the distance to that neighbour;
// the first and last controls sit half way between their anchor and the next control. This keeps
// the path smooth through every anchor and never overshoots far at sharp corners.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace Platform {
class Reflector;
}

namespace Platform::Bezier {

enum class PathSpace : int32_t { XYZ = 0, XZ = 1 };

enum class ControlMode : int32_t {
    Aligned = 0,    // moving a control turns its partner to stay in line, keeping the partner's length
    Mirrored = 1,   // the partner mirrors it through the anchor
    Free = 2,       // controls move independently
    Automatic = 3,  // controls are placed from the anchors; moving one by hand does nothing
};

class BezierPath {
public:
    static constexpr float DefaultAutoControlLength = 0.3f;

    // A one-segment path of four points around `centre`: anchors 2 units either side along x.
    explicit BezierPath(const Vector3& centre = Vector3(0.f), PathSpace space = PathSpace::XYZ);

    // Serialized fields: points, space, controlMode, autoControlLength.
    static void Reflect(Reflector& r);

    // Points are read and written by index; an index outside the path logs an error (and reads 0).
    [[nodiscard]] Vector3 GetPoint(int32_t index) const;
    // Writes the point as given (flattened in the flat space); no control point follows.
    void SetPoint(int32_t index, const Vector3& position);
    // Moves a point the way editing does: an anchor takes its controls along (automatic mode
    // recomputes them instead); a control keeps its partner aligned or mirrored as the mode says.
    void MovePoint(int32_t index, const Vector3& position);

    [[nodiscard]] int32_t NumPoints() const { return static_cast<int32_t>(points.size()); }
    [[nodiscard]] int32_t NumSegments() const { return (NumPoints() - 1) / 3; }
    [[nodiscard]] int32_t NumAnchors() const { return NumSegments() + 1; }
    [[nodiscard]] static bool IsAnchor(int32_t index) { return index % 3 == 0; }

    // The four points of segment k; k is clamped to the path's segments.
    [[nodiscard]] std::array<Vector3, 4> GetPointsInSegment(int32_t segment) const;

    // Appends one segment ending at `anchor`; its controls continue the path's last direction.
    void AddSegmentToEnd(const Vector3& anchor);
    // Removes the segment at that anchor (the anchor with its controls). The only segment of the
    // path is never removed; an index that is not an anchor logs an error.
    void DeleteSegment(int32_t anchorIndex);

    [[nodiscard]] ControlMode ControlPointMode() const { return controlMode; }
    // Switching to automatic places every control at once.
    void SetControlPointMode(ControlMode mode);
    [[nodiscard]] float AutoControlLength() const { return autoControlLength; }
    // Relative length of automatic controls (kept above 0.01); recomputes them in automatic mode.
    void SetAutoControlLength(float length);
    [[nodiscard]] PathSpace Space() const { return space; }
    // Switching to the flat space flattens every point.
    void SetSpace(PathSpace newSpace);

    [[nodiscard]] const std::vector<Vector3>& Points() const { return points; }
    // Three or more points, 3n + 1 of them: what content must hold.
    [[nodiscard]] bool IsWellFormed() const;

    // Point and first derivative of one segment at t in 0..1.
    [[nodiscard]] static Vector3 Evaluate(const std::array<Vector3, 4>& segment, float t);
    [[nodiscard]] static Vector3 Derivative(const std::array<Vector3, 4>& segment, float t);

    void AutoSetAllControlPoints();

private:
    [[nodiscard]] bool InRange(int32_t index, const char* operation) const;
    [[nodiscard]] Vector3 Flatten(Vector3 p) const;
    void AutoSetAffectedControlPoints(int32_t anchorIndex);
    void AutoSetAnchorControlPoints(int32_t anchorIndex);
    void AutoSetStartAndEndControls();

    // Serialized (content names).
    std::vector<Vector3> points;
    PathSpace space = PathSpace::XYZ;
    ControlMode controlMode = ControlMode::Aligned;
    float autoControlLength = DefaultAutoControlLength;
};

}  // namespace Platform::Bezier
