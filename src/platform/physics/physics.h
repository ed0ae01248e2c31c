#pragma once
// Scene queries against the colliders of every loaded scene, and the engine-wide physics
// settings. Queries see every Transform as it is at the moment of the call.
//
// Results go into the caller's buffer and the count comes back; a count equal to the buffer's
// size means there may be more, so callers that need them all grow the buffer and ask again.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/layers.h"
#include "platform/geometry/ray.h"
#include "platform/math.h"

namespace Platform {
class Transform;
}

namespace Platform::Physics {

class Collider;
class Rigidbody;

// Whether one query reports trigger colliders.
enum class QueryTriggerInteraction : int32_t {
    UseGlobal = 0,  // Physics::QueriesHitTriggers()
    Ignore = 1,
    Collide = 2,
};

struct RaycastHit {
    Vector3 Point{0.f};   // world space, on the collider's surface
    Vector3 Normal{0.f};  // unit length, facing the query
    float Distance = 0.f; // along the ray or sweep from its origin
    // Valid until the collider is destroyed; read hits right after the query.
    Physics::Collider* Collider = nullptr;

    [[nodiscard]] Transform* GetTransform() const;
    [[nodiscard]] Rigidbody* GetRigidbody() const;
};

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr LayerMask AllLayers{~0u};
    // Every layer but "Ignore Raycast" (2).
    static constexpr LayerMask DefaultRaycastLayers{~(1u << 2)};

    // ---- rays (direction need not be unit length; a ray starting inside a solid shape does not
    // hit that shape; triangle meshes are hit from either side)
    // The nearest hit; none when nothing is hit.
    [[nodiscard]] static std::optional<RaycastHit> Raycast(
        const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
        LayerMask layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    [[nodiscard]] static std::optional<RaycastHit> Raycast(
        const Ray& ray, float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, nearest first (ties: older collider first), as many as fit in `results`.
    static int32_t RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                                   float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int32_t RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = Infinity,
                                   LayerMask layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit in a new list (allocates; per-frame code uses RaycastNonAlloc).
    [[nodiscard]] static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
        LayerMask layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // ---- sphere sweeps: a sphere of `radius` moved from `origin` along `direction`. Colliders
    // it overlaps at the start are reported at distance 0 with the normal against the sweep.
    static int32_t SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                      std::span<RaycastHit> results, float maxDistance = Infinity,
                                      LayerMask layerMask = DefaultRaycastLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    [[nodiscard]] static std::optional<RaycastHit> SphereCast(
        const Vector3& origin, float radius, const Vector3& direction, float maxDistance = Infinity,
        LayerMask layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // ---- overlaps: colliders touching or inside the sphere, oldest collider first. A radius of 0
    // finds the colliders that contain the point.
    static int32_t OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                         LayerMask layerMask = AllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    [[nodiscard]] static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, LayerMask layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same, keeping only the colliders `keep` accepts; it is asked before the exact shape
    // test, so a query that wants few of the colliders around it tests only those.
    static int32_t OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                         LayerMask layerMask, QueryTriggerInteraction triggers,
                                         const std::function<bool(const Collider&)>& keep);
    // The same, keeping only the colliders whose object has tag `tag`. Asked many times with
    // nothing moved in between (every unit looking round itself on the same frame), it reads a
    // grid of just those colliders, filed once; the answers are the same as asking with `keep`.
    static int32_t OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                         LayerMask layerMask, QueryTriggerInteraction triggers, std::string_view tag);

    // ---- engine-wide settings (the content layer sets them from the project settings)
    // Whether queries asking UseGlobal report triggers; true by default.
    [[nodiscard]] static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    // World units per second², (0, -9.81, 0) by default.
    [[nodiscard]] static Vector3 Gravity();
    static void SetGravity(const Vector3& value);
    // Layer pairs that neither collide nor report triggers (queries use their masks instead).
    static void IgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore = true);
    [[nodiscard]] static bool GetIgnoreLayerCollision(int32_t layerA, int32_t layerB);
    // Back to the defaults above, every layer pair colliding.
    static void ResetSettings();
};

}  // namespace Platform::Physics
