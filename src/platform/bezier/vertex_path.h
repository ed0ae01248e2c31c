#pragma once
// The Bezier path sampled into a polyline of evenly spaced points (every `spacing` units of arc,
// the last gap shorter), which followers walk by distance. Built in the path object's own space
// and kept in world space too, with the object's placement at build time; queries are in world space.

#include <cstdint>
#include <vector>

#include "platform/bezier/bezier_path.h"
#include "platform/math.h"

namespace Platform::Bezier {

// What a distance beyond 0 … Length() means.
enum class EndOfPathRule : int32_t {
    Stop = 0,     // held at the ends
    Loop = 1,     // wraps around to the start
    Reverse = 2,  // walks back and forth
};

class VertexPath {
public:
    // Fine steps walked per sample spacing: at 0.1 spacing a step is 0.02 long, whose chord misses
    // the arc by under a millionth on the tightest curves a finger draws.
    static constexpr int32_t StepsPerSpacing = 5;

    // Rebuilds from `path`, reusing the buffers. A spacing at or below 0.001 is raised to it.
    void Build(const BezierPath& path, float spacing, const Matrix4x4& localToWorld);

    [[nodiscard]] float Length() const { return _worldDistances.empty() ? 0.f : _worldDistances.back(); }
    [[nodiscard]] size_t NumPoints() const { return _worldPoints.size(); }
    [[nodiscard]] bool Empty() const { return _worldPoints.empty(); }

    [[nodiscard]] Vector3 GetPointAtDistance(float distance, EndOfPathRule rule = EndOfPathRule::Stop) const;
    // Unit direction of travel.
    [[nodiscard]] Vector3 GetDirectionAtDistance(float distance, EndOfPathRule rule = EndOfPathRule::Stop) const;
    // Facing along the path (+Z forward), up along the path's normal (world up for a flat path).
    [[nodiscard]] Quaternion GetRotationAtDistance(float distance, EndOfPathRule rule = EndOfPathRule::Stop) const;
    // Distance along the path of the path point nearest to `worldPoint` (the first of equals).
    [[nodiscard]] float GetClosestDistanceAlongPath(const Vector3& worldPoint) const;
    [[nodiscard]] Vector3 GetClosestPointOnPath(const Vector3& worldPoint) const;

    // Samples in the path object's space, for meshes built under it.
    [[nodiscard]] const std::vector<Vector3>& LocalPoints() const { return _localPoints; }
    [[nodiscard]] const std::vector<Vector3>& LocalTangents() const { return _localTangents; }
    [[nodiscard]] const std::vector<Vector3>& LocalNormals() const { return _localNormals; }
    [[nodiscard]] const std::vector<float>& LocalDistances() const { return _localDistances; }
    [[nodiscard]] const std::vector<Vector3>& Points() const { return _worldPoints; }
    [[nodiscard]] const std::vector<float>& Distances() const { return _worldDistances; }

private:
    // Sample index and blend at a distance already mapped into 0 … Length().
    struct Where {
        size_t Index = 0;
        float T = 0.f;
    };
    [[nodiscard]] float MapDistance(float distance, EndOfPathRule rule) const;
    [[nodiscard]] Where Locate(float distance) const;

    std::vector<Vector3> _localPoints;
    std::vector<Vector3> _localTangents;
    std::vector<Vector3> _localNormals;
    std::vector<float> _localDistances;
    std::vector<Vector3> _worldPoints;
    std::vector<Vector3> _worldTangents;
    std::vector<Vector3> _worldNormals;
    std::vector<float> _worldDistances;
};

}  // namespace Platform::Bezier
