#pragma once
// Exact shape tests behind the queries: rays, swept spheres and sphere overlaps against spheres,
// capsules, boxes and triangles. Private to the physics module.
//
// Conventions: directions are unit length, `length` is how far the ray or sweep goes, and a ray
// that starts inside a solid shape does not hit it (callers that need the far side cast back).

#include <optional>

#include "platform/math.h"

namespace Platform::Physics::Detail {

struct ShapeHit {
    float Distance = 0.f;
    Vector3 Normal{0.f, 1.f, 0.f};
};

[[nodiscard]] Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);
// `p` and the result in the box's own frame (centred, axis-aligned, half extents `h`).
[[nodiscard]] Vector3 ClosestPointOnBox(const Vector3& p, const Vector3& h);
[[nodiscard]] Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);

// First entry of the ray into the shape within `length`; none when it misses or starts inside.
[[nodiscard]] std::optional<float> RaySphere(const Vector3& o, const Vector3& d, float length, const Vector3& c,
                                             float r);
[[nodiscard]] std::optional<float> RayCapsule(const Vector3& o, const Vector3& d, float length, const Vector3& a,
                                              const Vector3& b, float r);
// In the box's own frame; the normal is the face entered.
[[nodiscard]] std::optional<ShapeHit> RayBox(const Vector3& o, const Vector3& d, float length, const Vector3& h);
// Only the front face (counter-clockwise seen from outside) when `cullBack`.
[[nodiscard]] std::optional<ShapeHit> RayTriangle(const Vector3& o, const Vector3& d, float length, const Vector3& a,
                                                  const Vector3& b, const Vector3& c, bool cullBack);

// First contact of a sphere of radius `r` moving from `o` along `d`; none when it misses. A sweep
// that starts overlapping is the caller's business (it is reported at distance 0).
[[nodiscard]] std::optional<float> SweepSphereBox(const Vector3& o, const Vector3& d, float length, float r,
                                                  const Vector3& h);
[[nodiscard]] std::optional<float> SweepSphereTriangle(const Vector3& o, const Vector3& d, float length, float r,
                                                       const Vector3& a, const Vector3& b, const Vector3& c);

}  // namespace Platform::Physics::Detail
