#pragma once
// What the files of the physics world share: Bullet conversions, filter groups, the exact shape
// tests. Private to src/platform/physics/, like physics_world.h.

#include <algorithm>
#include <optional>

#include "platform/physics/internal/geometry.h"
#include "platform/physics/internal/physics_world.h"

namespace Platform::Physics::Detail {

// Collision filter groups. Only the dynamics pass uses them: bodies meet bodies and free proxies;
// riding proxies and triggers never pair there (triggers are tested by UpdateTriggers).
enum FilterGroup : int { kFreeGroup = 1, kRidingGroup = 2, kBodyGroup = 4, kTriggerGroup = 8 };
// What a Bullet object's user pointer points at.
enum ObjectTag : int { kProxyTag = 1, kBodyTag = 2 };

inline constexpr float kMinExtent = 1e-4f;
inline constexpr float kSecondsToSleep = 0.4f;
inline constexpr float kBoxMargin = 0.04f;

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

inline float MaxComponent(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }
inline float MinComponent(const Vector3& v) { return std::min(v.x, std::min(v.y, v.z)); }

// Whether two colliders meet: their layers do, or they share a CollisionGroup.
inline bool Meets(int32_t layerA, uint64_t groupA, int32_t layerB, uint64_t groupB) {
    if (!Physics::GetIgnoreLayerCollision(layerA, layerB)) return true;
    return groupA != 0 && groupA == groupB;
}

// The instance id of the nearest object at or above `object` with an enabled CollisionGroup.
[[nodiscard]] uint64_t GroupOf(const GameObject& object);

// Exact tests of one proxy's shape (world space); the tree walk has found the candidates.
[[nodiscard]] std::optional<ShapeHit> RayProxy(const Proxy& p, const Vector3& o, const Vector3& d, float length);
// Distance from a point to a solid shape (0 inside); for meshes, to the surface, and infinity
// beyond `search`.
[[nodiscard]] float DistanceTo(const Proxy& p, const Vector3& x, float search);
// How far a sphere of radius `r` travels along the ray before it touches the shape.
[[nodiscard]] std::optional<float> SweepProxy(const Proxy& p, const Vector3& o, float r, const Vector3& d,
                                              float length);
// Nearest point of the mesh within `search` of `point` (world space); false when none is.
bool MeshClosest(const Proxy& proxy, const Vector3& point, float search, Vector3& nearest, float& distance);
// The triangles of `mesh` scaled by `scale`; null when none is left (bad indices are logged).
[[nodiscard]] std::unique_ptr<MeshShape> BuildMesh(const Mesh& mesh, const Vector3& scale, const Collider& owner);

}  // namespace Platform::Physics::Detail
