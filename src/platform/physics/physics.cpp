/*
 * Checks the input of ray, sphere sweep and sphere overlap queries, then hands it to the current
 * physics module's world, which does the search. The forms that return an optional or a vector go
 * through the span forms, so those hold the checks. Input that fails them logs a warning and
 * counts as finding nothing, without reaching the world. The gravity, trigger and layer settings
 * kept here belong to the calling thread, so a change made on one thread is not seen on another.
 */
#include "platform/physics/physics.h"

#include <array>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/internal/physics_world.h"

namespace Platform::Physics {

namespace {

// Longest ray we trace: "infinite" rays stop here, far beyond any level.
constexpr float kFarAway = 1e6f;

struct Settings {
    bool QueriesHitTriggers = true;
    Vector3 Gravity{0.f, -9.81f, 0.f};
    std::array<uint32_t, Layers::Count> Collides{};  // bit b of entry a: layers a and b meet

    // All bits set means every layer meets every other, and itself, until IgnoreLayerCollision
    // clears a pair.
    Settings() { Collides.fill(~0u); }
};

// One copy per thread, built with the defaults on that thread's first use. The reference stays
// valid until the thread ends, and ResetSettings assigns into the same object.
Settings& Global() {
    thread_local Settings settings;
    return settings;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The query's own choice wins; UseGlobal leaves the switch and takes this thread's setting, read
// anew at each query.
bool HitsTriggers(QueryTriggerInteraction triggers) {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore: return false;
        case QueryTriggerInteraction::Collide: return true;
        case QueryTriggerInteraction::UseGlobal: break;
    }
    return Global().QueriesHitTriggers;
}

// A unit direction and a usable length, or one warning line and false.
bool PrepareRay(const char* query, const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& unit,
                float& length) {
    // The squared length is enough to reject a direction too short to normalise: 1e-12 here is a
    // length of 1e-6. The test is written as a negated "greater than" so that a NaN fails it too.
    const float length2 = glm::length2(direction);
    if (!Finite(origin) || !Finite(direction) || !(length2 > 1e-12f)) {
        Log::Warning(Format("[PHYSICS] {0}: origin |{1}| and direction |{2}| do not make a ray; nothing is hit", query,
                            origin, direction));
        return false;
    }
    // Zero is a valid distance, and so is infinity, which the cut below turns into 1e6. NaN needs
    // its own test because it compares false with everything and would pass the check for
    // negatives.
    if (std::isnan(maxDistance) || maxDistance < 0.f) {
        Log::Warning(Format("[PHYSICS] {0}: |{1}| is not a distance; nothing is hit", query, maxDistance));
        return false;
    }
    // Outputs are written only once every check has passed. The distance is not scaled by the
    // direction's length: direction (0, 0, 5) with distance 10 gives unit (0, 0, 1) and length 10,
    // not 50.
    unit = direction / std::sqrt(length2);
    length = std::min(maxDistance, kFarAway);
    return true;
}

// Zero passes, which leaves a sphere shrunk to a point; infinity, NaN and negatives are refused.
bool PrepareRadius(const char* query, float radius) {
    if (std::isfinite(radius) && radius >= 0.f) return true;
    Log::Warning(Format("[PHYSICS] {0}: |{1}| is not a radius; nothing is hit", query, radius));
    return false;
}

// Looked up at each call rather than kept, so a query goes to whichever module is current at that
// moment.
Detail::World& TheWorld() { return PhysicsModule::Current().World(); }

}  // namespace

// Null for a hit without a collider, such as a default one.
Transform* RaycastHit::GetTransform() const { return Collider != nullptr ? &Collider->GetTransform() : nullptr; }

Rigidbody* RaycastHit::GetRigidbody() const { return Collider != nullptr ? Collider->AttachedRigidbody() : nullptr; }

// ---------------------------------------------------------------- rays

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           LayerMask layerMask, QueryTriggerInteraction triggers) {
    // A span over this one local makes the single-hit form an ordinary query with room for one
    // result, so nothing is allocated here for it.
    RaycastHit hit;
    if (RaycastNonAlloc(origin, direction, std::span<RaycastHit>(&hit, 1), maxDistance, layerMask, triggers) == 0)
        return std::nullopt;
    return hit;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, LayerMask layerMask,
                                           QueryTriggerInteraction triggers) {
    return Raycast(ray.Origin, ray.Direction, maxDistance, layerMask, triggers);
}

int32_t Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                                 float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
    Vector3 unit;
    float length = 0.f;
    if (!PrepareRay("Raycast", origin, direction, maxDistance, unit, length)) return 0;
    return TheWorld().Raycast(origin, unit, length, layerMask.Value, HitsTriggers(triggers), results);
}

int32_t Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, LayerMask layerMask,
                                 QueryTriggerInteraction triggers) {
    return RaycastNonAlloc(ray.Origin, ray.Direction, results, maxDistance, layerMask, triggers);
}

// The count alone cannot tell a buffer that was just filled from one that was too small, so a full
// buffer means another try at twice the size. With 20 hits the first pass fills all 16 places, the
// second finds 20 in 32, and the vector is cut to 20. Each try runs the whole query again. Refused
// input gives 0 on the first pass, so it warns once and returns an empty vector.
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            LayerMask layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits(16);
    for (;;) {
        const auto count =
            static_cast<size_t>(RaycastNonAlloc(origin, direction, hits, maxDistance, layerMask, triggers));
        if (count < hits.size()) {
            hits.resize(count);
            return hits;
        }
        hits.resize(hits.size() * 2);
    }
}

// ---------------------------------------------------------------- sweeps and overlaps

int32_t Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                    std::span<RaycastHit> results, float maxDistance, LayerMask layerMask,
                                    QueryTriggerInteraction triggers) {
    Vector3 unit;
    float length = 0.f;
    if (!PrepareRay("SphereCast", origin, direction, maxDistance, unit, length)) return 0;
    // Checked after the ray, so a call with both wrong logs only the ray's warning.
    if (!PrepareRadius("SphereCast", radius)) return 0;
    return TheWorld().SphereCast(origin, radius, unit, length, layerMask.Value, HitsTriggers(triggers), results);
}

std::optional<RaycastHit> Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                              float maxDistance, LayerMask layerMask,
                                              QueryTriggerInteraction triggers) {
    RaycastHit hit;
    if (SphereCastNonAlloc(origin, radius, direction, std::span<RaycastHit>(&hit, 1), maxDistance, layerMask,
                           triggers) == 0)
        return std::nullopt;
    return hit;
}

int32_t Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                       LayerMask layerMask, QueryTriggerInteraction triggers) {
    if (!Finite(center)) {
        Log::Warning(Format("[PHYSICS] OverlapSphere: centre |{0}| is not a point; nothing is found", center));
        return 0;
    }
    if (!PrepareRadius("OverlapSphere", radius)) return 0;
    return TheWorld().OverlapSphere(center, radius, layerMask.Value, HitsTriggers(triggers), results, nullptr);
}

// Takes a caller's filter, which the world asks about each candidate before the exact shape test,
// so a cheap test here can save a dearer one.
int32_t Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                       LayerMask layerMask, QueryTriggerInteraction triggers,
                                       const std::function<bool(const Collider&)>& keep) {
    if (!Finite(center)) {
        Log::Warning(Format("[PHYSICS] OverlapSphere: centre |{0}| is not a point; nothing is found", center));
        return 0;
    }
    if (!PrepareRadius("OverlapSphere", radius)) return 0;
    // An empty std::function throws when called, so it is passed on as null, which means no
    // filter.
    return TheWorld().OverlapSphere(center, radius, layerMask.Value, HitsTriggers(triggers), results,
                                    keep ? &keep : nullptr);
}

// Filters by the tag of the collider's object. It has its own path in the world instead of a
// `keep` function, so that many such queries in a row can share a grid of just the matching
// colliders.
int32_t Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                       LayerMask layerMask, QueryTriggerInteraction triggers, std::string_view tag) {
    if (!Finite(center)) {
        Log::Warning(Format("[PHYSICS] OverlapSphere: centre |{0}| is not a point; nothing is found", center));
        return 0;
    }
    if (!PrepareRadius("OverlapSphere", radius)) return 0;
    return TheWorld().OverlapSphereTagged(center, radius, layerMask.Value, HitsTriggers(triggers), tag, results);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> found(16);
    for (;;) {
        const auto count =
            static_cast<size_t>(OverlapSphereNonAlloc(center, radius, found, layerMask, triggers));
        // Only a buffer with room to spare proves that nothing was left out: exactly 16 colliders
        // still cost a second pass with 32 places.
        if (count < found.size()) {
            found.resize(count);
            return found;
        }
        found.resize(found.size() * 2);
    }
}

// ---------------------------------------------------------------- settings

bool Physics::QueriesHitTriggers() { return Global().QueriesHitTriggers; }

void Physics::SetQueriesHitTriggers(bool value) { Global().QueriesHitTriggers = value; }

Vector3 Physics::Gravity() { return Global().Gravity; }

// A vector with an infinite or NaN component is refused whole and the old gravity stays, so the
// stored value is always finite.
void Physics::SetGravity(const Vector3& value) {
    if (!Finite(value)) {
        Log::Error(Format("[PHYSICS] Gravity |{0}| is not a vector; it stays |{1}|", value, Global().Gravity));
        return;
    }
    Global().Gravity = value;
}

void Physics::IgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore) {
    // Must come before the shifts and indexing below: a layer outside the range would index past
    // the array, and shifting by it is undefined.
    if (layerA < 0 || layerA >= Layers::Count || layerB < 0 || layerB >= Layers::Count) {
        Log::Error(Format("[PHYSICS] IgnoreLayerCollision: layers |{0}| and |{1}| must be 0..31", layerA, layerB));
        return;
    }
    // Both halves of the table are written so that the answer does not depend on the order of the
    // layers. Ignoring 3 and 5 clears bit 5 of entry 3 and bit 3 of entry 5. A layer paired with
    // itself just changes the same bit twice.
    auto& collides = Global().Collides;
    const auto a = static_cast<size_t>(layerA);
    const auto b = static_cast<size_t>(layerB);
    if (ignore) {
        collides[a] &= ~(1u << b);
        collides[b] &= ~(1u << a);
    } else {
        collides[a] |= 1u << b;
        collides[b] |= 1u << a;
    }
}

// A layer out of range counts as not ignored, so the pair is treated as meeting. Reading one entry
// is enough because IgnoreLayerCollision keeps the table symmetric.
bool Physics::GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) {
    if (layerA < 0 || layerA >= Layers::Count || layerB < 0 || layerB >= Layers::Count) return false;
    return (Global().Collides[static_cast<size_t>(layerA)] & (1u << layerB)) == 0;
}

// Puts back all the settings at once, layer pairs included, for the calling thread only.
void Physics::ResetSettings() { Global() = Settings(); }

}  // namespace Platform::Physics
