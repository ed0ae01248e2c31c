/*
 * Checks ray, sphere sweep and sphere overlap queries against small worlds whose answers can be
 * worked out by hand or recomputed. One fixture places a few fixed shapes and serves a table of
 * single queries as well as tests that change the world between two queries. The other places
 * sixty balls by a pure function of ball and step, so a plain distance test can act as the
 * reference. Results are compared as ordered lists: casts run by distance, overlaps by the order
 * the colliders were made. Both fixtures build their scene while the engine member exists and call
 * ResetGlobals before it is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "physics_kit.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/geometry/mesh_filter.h"

using Platform::Engine;
using Platform::LayerMask;
using Platform::Vector3;
using Platform::Physics::Collider;
using Platform::Physics::Physics;
using Platform::Physics::QueryTriggerInteraction;
using Platform::Physics::RaycastHit;
using namespace Testing;

namespace {

// A small field: ground, a wall, a trigger pad, three units in a row, a tilted crate, a floating
// deck made of triangles, and two colliders that must never be hit.
class QueryField : public ::testing::Test {
protected:
    void SetUp() override {
        NameFieldLayers();
        // The centre lies half the box's height below zero, so the top is at y = 0 and a ray from
        // y = 5 travels exactly 5 to reach it. The box spans x from -6 to 6 and z from -10 to 10.
        AddBox(Placed("Ground", {0.f, -0.5f, 0.f}, kGround), {12.f, 1.f, 20.f});
        // Spans x -1 to 1, y 0 to 1 and z 2.5 to 3.5. The sweep cases rest on the face at z = 2.5
        // and the side at x = 1, so resizing it shifts their expected distances.
        AddBox(Placed("Wall", {0.f, 0.5f, 3.f}, kObstacle), {2.f, 1.f, 1.f});
        AddSphere(Placed("Pad", {3.f, 0.5f, 0.f}, 0), 0.5f, true);
        // Made from left to right, so a ray coming from the left and the order of creation name
        // the three alike. An overlap centred on UnitB tells the two orders apart: it still lists
        // UnitA first.
        AddUnitCapsule(Placed("UnitA", {-3.f, 0.5f, 0.f}, kUnits));
        AddUnitCapsule(Placed("UnitB", {-2.f, 0.5f, 0.f}, kUnits));
        AddUnitCapsule(Placed("UnitC", {-1.f, 0.5f, 0.f}, kUnits));
        GameObject& tilted = Placed("Tilted", {3.f, 1.f, -6.f}, 0);
        // Turned by 45 degrees, the unit box points an edge at negative x, about 0.707 from its
        // centre. A ray along x at z = -6.2 passes 0.2 beside that edge and meets a slanted face
        // at x = 3 - (0.707 - 0.2), about 2.49.
        tilted.GetTransform().SetEulerAngles({0.f, 45.f, 0.f});
        AddBox(tilted, {1.f, 1.f, 1.f});
        GameObject& deck = Placed("Deck", {5.f, 2.f, 5.f}, kGround);
        deck.AddComponent<Platform::Physics::MeshCollider>().SetSharedMesh(FlatSquare(1.f));
        // The object stays active and just its collider is off. Asleep below is the opposite: the
        // collider is left enabled and the object is inactive, so the two ways of being out of the
        // world are tested apart.
        AddBox(Placed("Off", {0.f, 0.5f, -3.f}, kObstacle), {1.f, 1.f, 1.f}).SetEnabled(false);
        GameObject& asleep = Placed("Asleep", {0.f, 0.5f, -5.f}, kObstacle);
        AddBox(asleep, {1.f, 1.f, 1.f});
        asleep.SetActive(false);
    }
    void TearDown() override { ResetGlobals(); }

    // Declared before the engine, so it is built first and destroyed last and is in place for the
    // whole life of the engine.
    Platform::LogCapture _quiet;
    Engine _engine;
};

// Picks the call a case makes. Sweep is the sphere cast; Overlap takes no direction or distance
// and returns colliders without hit data.
enum class Kind { Ray, Sweep, Overlap };

// One query with its expected answer. Fields that a kind does not use are left at zero: Radius for
// rays, Direction and Distance for overlaps. Buffer is the size of the result array and so the cap
// on the number of results. FirstDistance and FirstNormal are compared for rays and sweeps; an
// empty FirstNormal means the normal is not checked.
struct QueryCase {
    const char* Name;
    Kind Query;
    Vector3 Origin;
    Vector3 Direction;
    float Distance;
    float Radius;
    uint32_t Mask;
    QueryTriggerInteraction Triggers;
    bool GlobalHitsTriggers;
    size_t Buffer;
    std::vector<std::string> Expected;  // names, in result order
    float FirstDistance;                // checked when the result is not empty
    std::optional<Vector3> FirstNormal;
};

constexpr uint32_t kAll = Physics::DefaultRaycastLayers.Value;
constexpr uint32_t kGroundMask = 1u << kGround;
constexpr uint32_t kObstacleMask = 1u << kObstacle;
constexpr uint32_t kUnitsMask = 1u << kUnits;
constexpr float kInf = Physics::Infinity;
// Leaves the decision about triggers to the global switch, which the test sets from
// GlobalHitsTriggers before it queries.
constexpr auto kGlobal = QueryTriggerInteraction::UseGlobal;
const Vector3 kDown{0.f, -1.f, 0.f};
const Vector3 kUp{0.f, 1.f, 0.f};
const Vector3 kForward{0.f, 0.f, 1.f};
const Vector3 kRight{1.f, 0.f, 0.f};
// The sphere starts at z = 1 and moves along x = 1.2, so it passes 0.2 beside the wall's upright
// edge at x = 1, z = 2.5. It touches once its centre is sqrt(0.09 - 0.04), about 0.224, short of
// the edge, which makes the travelled distance 1.5 - 0.224, about 1.276.
const float kEdgeGraze = 1.5f - std::sqrt(0.3f * 0.3f - 0.2f * 0.2f);  // sphere r 0.3 passing 0.2 inside a corner

// Distances follow from the field's sizes. A sweep of radius 0.3 from z = 1 stops 0.3 before the
// wall's face at 2.5, so it travels 1.2; a length of 1.1 therefore finds nothing. From z = 2.3 the
// sphere already reaches 2.6, which counts as a hit at distance 0 with the normal against the
// motion. A ray that starts inside a shape does not report it. Full buffers differ by kind: a ray
// keeps the nearest hits, an overlap the colliders made first.
const QueryCase kCases[] = {
    // rays: masks, ordering, triggers, disabled colliders, lengths
    {"RayDownHitsGround", Kind::Ray, {0, 5, 0}, kDown, kInf, 0, kGroundMask, kGlobal, true, 8, {"Ground"}, 5.f, kUp},
    {"MaskSkipsOtherLayers", Kind::Ray, {0, 5, 3}, kDown, kInf, 0, kGroundMask, kGlobal, true, 8, {"Ground"}, 5.f, {}},
    {"AllHitsNearestFirst", Kind::Ray, {0, 5, 3}, kDown, kInf, 0, kAll, kGlobal, true, 8, {"Wall", "Ground"}, 4.f, kUp},
    {"TriggersHitByDefault", Kind::Ray, {3, 5, 0}, kDown, kInf, 0, kAll, kGlobal, true, 8, {"Pad", "Ground"}, 4.f, kUp},
    {"IgnoreSkipsTriggers", Kind::Ray, {3, 5, 0}, kDown, kInf, 0, kAll, QueryTriggerInteraction::Ignore, true, 8,
     {"Ground"}, 5.f, {}},
    {"GlobalDefaultOff", Kind::Ray, {3, 5, 0}, kDown, kInf, 0, kAll, kGlobal, false, 8, {"Ground"}, 5.f, {}},
    {"CollideOverridesGlobal", Kind::Ray, {3, 5, 0}, kDown, kInf, 0, kAll, QueryTriggerInteraction::Collide, false, 8,
     {"Pad", "Ground"}, 4.f, {}},
    {"DisabledColliderIsNotHit", Kind::Ray, {0, 5, -3}, kDown, kInf, 0, kAll, kGlobal, true, 8, {"Ground"}, 5.f, {}},
    {"InactiveObjectIsNotHit", Kind::Ray, {0, 5, -5}, kDown, kInf, 0, kAll, kGlobal, true, 8, {"Ground"}, 5.f, {}},
    {"ShortRayFallsShort", Kind::Ray, {0, 5, 0}, kDown, 4.9f, 0, kAll, kGlobal, true, 8, {}, 0.f, {}},
    {"RayFromInsideMissesItsShape", Kind::Ray, {0, 0.5f, 3}, kForward, 2.f, 0, kObstacleMask, kGlobal, true, 8, {}, 0.f,
     {}},
    {"ReverseRayFindsIt", Kind::Ray, {0, 0.5f, 4.5f}, -kForward, 2.f, 0, kObstacleMask, kGlobal, true, 8, {"Wall"}, 1.f,
     kForward},
    {"FullBufferKeepsTheNearest", Kind::Ray, {-5, 0.5f, 0}, kRight, kInf, 0, kUnitsMask, kGlobal, true, 2,
     {"UnitA", "UnitB"}, 1.65f, -kRight},
    {"BufferWithRoomHoldsAll", Kind::Ray, {-5, 0.5f, 0}, kRight, kInf, 0, kUnitsMask, kGlobal, true, 8,
     {"UnitA", "UnitB", "UnitC"}, 1.65f, {}},
    {"TiltedBoxFace", Kind::Ray, {0, 1, -6.2f}, kRight, kInf, 0, kAll, kGlobal, true, 8, {"Tilted"},
     3.f - (0.5f * std::sqrt(2.f) - 0.2f), Vector3(-std::sqrt(0.5f), 0.f, -std::sqrt(0.5f))},
    {"MeshFromAbove", Kind::Ray, {5, 5, 5}, kDown, kInf, 0, kGroundMask, kGlobal, true, 8, {"Deck", "Ground"}, 3.f, kUp},
    {"MeshFromBelow", Kind::Ray, {5, 0.5f, 5}, kUp, kInf, 0, kGroundMask, kGlobal, true, 8, {"Deck"}, 1.5f, kDown},
    // sphere sweeps, as the drag input tests a new path point
    {"SweepTouchesObstacle", Kind::Sweep, {0, 0.01f, 1}, kForward, 1.5f, 0.3f, kObstacleMask, kGlobal, true, 8,
     {"Wall"}, 1.2f, -kForward},
    {"SweepPassesBeside", Kind::Sweep, {1.4f, 0.01f, 1}, kForward, 1.5f, 0.3f, kObstacleMask, kGlobal, true, 8, {}, 0.f,
     {}},
    {"SweepGrazesCorner", Kind::Sweep, {1.2f, 0.01f, 1}, kForward, 1.5f, 0.3f, kObstacleMask, kGlobal, true, 8, {"Wall"},
     kEdgeGraze, {}},
    {"SweepFallsShort", Kind::Sweep, {0, 0.01f, 1}, kForward, 1.1f, 0.3f, kObstacleMask, kGlobal, true, 8, {}, 0.f, {}},
    {"SweepStartingOverlappedIsAtZero", Kind::Sweep, {0, 0.01f, 2.3f}, kForward, 1.f, 0.3f, kObstacleMask, kGlobal, true,
     8, {"Wall"}, 0.f, -kForward},
    {"SweepAlongGroundIgnoresIt", Kind::Sweep, {0, 0.01f, 1}, kRight, 3.f, 0.3f, kObstacleMask, kGlobal, true, 8, {}, 0.f,
     {}},
    {"SweepOverMeshFromAbove", Kind::Sweep, {5, 4, 5}, kDown, kInf, 0.5f, kGroundMask, kGlobal, true, 8,
     {"Deck", "Ground"}, 1.5f, kUp},
    // overlaps, as the enemy listener and the mage's blast use them
    {"OverlapFindsUnitsInRadius", Kind::Overlap, {-2, 0.5f, 0}, {}, 0, 1.f, kUnitsMask, kGlobal, true, 8,
     {"UnitA", "UnitB", "UnitC"}, 0.f, {}},
    {"OverlapFullBufferKeepsOldest", Kind::Overlap, {-2, 0.5f, 0}, {}, 0, 1.f, kUnitsMask, kGlobal, true, 2,
     {"UnitA", "UnitB"}, 0.f, {}},
    {"ZeroRadiusInsideShape", Kind::Overlap, {-2, 0.5f, 0.2f}, {}, 0, 0.f, kUnitsMask, kGlobal, true, 8, {"UnitB"}, 0.f,
     {}},
    {"ZeroRadiusOutsideShape", Kind::Overlap, {-2, 0.5f, 0.4f}, {}, 0, 0.f, kUnitsMask, kGlobal, true, 8, {}, 0.f, {}},
    {"OverlapTouchingCounts", Kind::Overlap, {0, 0.5f, 1.5f}, {}, 0, 1.f, kObstacleMask, kGlobal, true, 8, {"Wall"}, 0.f,
     {}},
    {"OverlapSkipsIgnoredTrigger", Kind::Overlap, {3, 0.5f, 0}, {}, 0, 0.1f, ~0u, QueryTriggerInteraction::Ignore, true,
     8, {}, 0.f, {}},
    {"OverlapFindsTrigger", Kind::Overlap, {3, 0.5f, 0}, {}, 0, 0.1f, ~0u, kGlobal, true, 8, {"Pad"}, 0.f, {}},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.Name; }

class QueryCases : public QueryField, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryCases, ReportTheExpectedColliders) {
    const QueryCase& c = GetParam();
    // Set by each case for itself, also where it is true, so a case does not depend on the one
    // that ran before it.
    Physics::SetQueriesHitTriggers(c.GlobalHitsTriggers);
    std::vector<std::string> names;
    if (c.Query == Kind::Overlap) {
        // The vector's size, not its capacity, is what the query may fill, so c.Buffer = 2 leaves
        // room for two results even if three colliders match.
        std::vector<Collider*> found(c.Buffer);
        const int32_t count = Physics::OverlapSphereNonAlloc(c.Origin, c.Radius, found, LayerMask{c.Mask}, c.Triggers);
        for (int32_t i = 0; i < count; ++i) names.push_back(NameOf(found[static_cast<size_t>(i)]));
        // Comparing whole vectors checks number, identity and order in one go. Overlaps stop here
        // because they yield no distance, point or normal.
        EXPECT_EQ(names, c.Expected);
        return;
    }
    std::vector<RaycastHit> hits(c.Buffer);
    const int32_t count =
        c.Query == Kind::Ray
            ? Physics::RaycastNonAlloc(c.Origin, c.Direction, hits, c.Distance, LayerMask{c.Mask}, c.Triggers)
            : Physics::SphereCastNonAlloc(c.Origin, c.Radius, c.Direction, hits, c.Distance, LayerMask{c.Mask},
                                          c.Triggers);
    for (int32_t i = 0; i < count; ++i) names.push_back(NameOf(hits[static_cast<size_t>(i)].Collider));
    EXPECT_EQ(names, c.Expected);
    // Without a hit, hits[0] still holds its default value, so the checks below would compare
    // meaningless numbers.
    if (count == 0) return;
    const RaycastHit& first = hits[0];
    EXPECT_NEAR(first.Distance, c.FirstDistance, 1e-4f);
    // The length of the difference is tested rather than each component, which gives one tolerance
    // for the whole vector.
    if (c.FirstNormal) {
        EXPECT_NEAR(glm::length(first.Normal - *c.FirstNormal), 0.f, 1e-4f) << first.Normal;
    }
    // Holds because the directions in the table have length 1, so Distance is also the factor
    // along Direction.
    if (c.Query == Kind::Ray) {
        EXPECT_NEAR(glm::length(first.Point - (c.Origin + c.Direction * first.Distance)), 0.f, 1e-4f);
    } else if (first.Distance > 0.f) {
        // The contact is on the swept sphere where it stopped.
        const Vector3 centre = c.Origin + c.Direction * first.Distance;
        // The contact must lie one radius from the stopped centre. A sweep that starts overlapped
        // has distance 0 and is left out, since its sphere may reach into the shape instead of
        // just touching it.
        EXPECT_NEAR(glm::length(first.Point - centre), c.Radius, 1e-3f);
    }
}

// The case name becomes part of the test name, so it must be unique within the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Field, QueryCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(QueryField, SingleRayTakesTheNearestAndAllHitsGrow) {
    auto hit = Physics::Raycast(Vector3(0, 5, 3), kDown);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(NameOf(hit->Collider), "Wall");
    // Compares addresses: the hit must hand out the collider's own Transform, not an equal one.
    EXPECT_EQ(hit->GetTransform(), &hit->Collider->GetTransform());

    // More hits than the first buffer holds: the list grows until it has them all.
    for (int i = 0; i < 20; ++i) AddUnitCapsule(Placed("Extra", {0.f, 0.5f, -9.5f + 0.9f * i}, kUnits));
    // The extra capsules stand at z = -9.5 to 7.6 in steps of 0.9, wider than their diameter of
    // 0.7, and the ray covers z = -10 to 10 along x = 0. The three units of the field stand at x =
    // -3 to -1, beside the ray, so the count is exactly 20.
    EXPECT_EQ(Physics::RaycastAll(Vector3(0, 0.5f, -10), kForward, 20.f, LayerMask{kUnitsMask}).size(), 20u);
    // The sphere reaches 10 from the middle and the farthest extra stands 9.5 away, so the 20
    // extras and the field's three units are found.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0.5f, 0), 10.f, LayerMask{kUnitsMask}).size(), 23u);
}

TEST_F(QueryField, ChangesAreSeenByTheNextQueryWithoutACall) {
    GameObject& unit = *GameObject::Find("UnitA");
    // An empty spot of the field. The query below first proves that no unit is there, so a later
    // hit can come from nothing but the move.
    const Vector3 probe(4.f, 0.5f, -8.f);
    ASSERT_FALSE(Physics::Raycast(probe + Vector3(0, 0, -2), kForward, 4.f, LayerMask{kUnitsMask}));

    unit.GetTransform().SetPosition(probe);  // moved by game code
    auto hit = Physics::Raycast(probe + Vector3(0, 0, -2), kForward, 4.f, LayerMask{kUnitsMask});
    ASSERT_TRUE(hit.has_value());
    // The ray starts 2 before the capsule's centre and the capsule's radius is 0.35, so it hits at
    // 1.65.
    EXPECT_NEAR(hit->Distance, 2.f - 0.35f, 1e-4f);

    unit.GetTransform().SetLocalScale(Vector3(2.f));  // twice as fat
    hit = Physics::Raycast(probe + Vector3(0, 0, -2), kForward, 4.f, LayerMask{kUnitsMask});
    ASSERT_TRUE(hit.has_value());
    // Scaling by 2 doubles the radius to 0.7, which brings the hit forward to 1.3.
    EXPECT_NEAR(hit->Distance, 2.f - 0.7f, 1e-4f);

    // A parent carries its child's collider along.
    GameObject& carrier = GameObject::Create("Carrier");
    unit.GetTransform().SetParent(&carrier.GetTransform());
    // The carrier was at the origin when the unit was attached, so this shifts the unit by 3 to z
    // = -5, with its near side at -5.7.
    carrier.GetTransform().SetPosition(Vector3(0, 0, 3));
    // The old ray ends at z = -6 and falls 0.3 short of the unit's new place. The next one starts
    // at z = -7 and reaches it.
    EXPECT_FALSE(Physics::Raycast(probe + Vector3(0, 0, -2), kForward, 4.f, LayerMask{kUnitsMask}));
    EXPECT_TRUE(Physics::Raycast(probe + Vector3(0, 0, 1), kForward, 4.f, LayerMask{kUnitsMask}));

    // Field edits and the enabled flag count too.
    auto& wall = *GameObject::Find("Wall")->GetComponent<Platform::Physics::BoxCollider>();
    // The width grows from 2 to 6, so the wall now reaches x = 3 and a ray at x = 2.5 meets it.
    // Before, it ended at x = 1.
    wall.SetSize(Vector3(6.f, 1.f, 1.f));
    EXPECT_TRUE(Physics::Raycast(Vector3(2.5f, 5, 3), kDown, 10.f, LayerMask{kObstacleMask}));
    wall.SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 3), kDown, 10.f, LayerMask{kObstacleMask}));
    // Enabled again before it becomes a trigger; otherwise the miss below would be explained by
    // the disabled collider and prove nothing about triggers.
    wall.SetEnabled(true);
    wall.SetIsTrigger(true);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 3), kDown, 10.f, LayerMask{kObstacleMask},
                                  QueryTriggerInteraction::Ignore));

    // A regenerated mesh is read again once its version moves on.
    auto& deck = *GameObject::Find("Deck")->GetComponent<Platform::Physics::MeshCollider>();
    // The cast gives write access to the very mesh the collider holds, not a copy. That leaves the
    // pointer unchanged, so the version is the sign of an edit that this test relies on.
    auto square = std::const_pointer_cast<Platform::Mesh>(deck.SharedMesh());
    for (Vector3& p : square->Positions) p.y += 1.f;
    ++square->Version;
    hit = Physics::Raycast(Vector3(5, 5, 5), kDown, 10.f, LayerMask{kGroundMask});
    ASSERT_TRUE(hit.has_value());
    // The raised deck lies at y = 3, so the ray from y = 5 travels 2. A stale copy at y = 2 would
    // answer 3.
    EXPECT_NEAR(hit->Distance, 2.f, 1e-4f);
}

// Queries visit only the Transforms that went stale since the last query: every way of going
// stale between two queries must still be seen, each against a fresh probe.
TEST_F(QueryField, EveryMoveBetweenTwoQueriesIsSeen) {
    GameObject& unit = *GameObject::Find("UnitA");
    Platform::Transform& t = unit.GetTransform();
    // Counts the unit colliders around one spot. The spots used are at least 1 apart, more than
    // the capsule's 0.35 plus the probe's 0.1, so UnitA cannot be seen from a neighbouring spot.
    // UnitB and UnitC stay at z = 0, out of reach.
    auto at = [](float x) { return Physics::OverlapSphere(Vector3(x, 0.5f, 8.f), 0.1f, LayerMask{kUnitsMask}).size(); };
    struct Step {
        const char* What;
        std::function<void()> Change;
        float Expected;  // x where UnitA stands afterwards (z = 8)
    };
    GameObject& carrier = GameObject::Create("Carrier");
    // The steps build on one another: each starts where the last one left UnitA, so their order
    // matters. The probes after a step are queries too, which means the next change starts from a
    // world the queries have already caught up with.
    const Step steps[] = {
        {"moved once", [&] { t.SetPosition({1.f, 0.5f, 8.f}); }, 1.f},
        {"moved, read by game code, moved again",
         [&] {
             t.SetPosition({2.f, 0.5f, 8.f});
             (void)t.Position();
             t.SetPosition({3.f, 0.5f, 8.f});
         },
         3.f},
        {"moved away and back", [&] {
             // The end position equals the start, so the spot at x = 9 must be empty and the one
             // at x = 3 filled once, not twice.
             t.SetPosition({9.f, 0.5f, 8.f});
             (void)t.Position();
             t.SetPosition({3.f, 0.5f, 8.f});
         }, 3.f},
        {"carried by a parent that moved after it was read",
         [&] {
             // The carrier is still at the origin, so the unit stays at x = 3. The query and the
             // read that follow bring both up to date before the carrier moves by 1, which puts
             // the unit at x = 4 without a call on the unit itself.
             t.SetParent(&carrier.GetTransform());
             (void)Physics::OverlapSphere(Vector3(0.f), 0.1f, LayerMask{kUnitsMask});
             (void)carrier.GetTransform().Position();
             carrier.GetTransform().SetPosition({1.f, 0.f, 0.f});
         },
         4.f},
        {"a second collider on it, then the first one gone, then moved",
         [&] {
             auto& extra = AddSphere(unit, 0.2f);
             (void)Physics::OverlapSphere(Vector3(0.f), 0.1f, LayerMask{kUnitsMask});
             // From here the small sphere is the unit's one collider. The queries before and after
             // make the loss of the first collider a change of its own, so the final move has to
             // be noticed through the one that remains.
             Platform::Object::DestroyImmediate(unit.GetComponent<Platform::Physics::CapsuleCollider>());
             (void)Physics::OverlapSphere(Vector3(0.f), 0.1f, LayerMask{kUnitsMask});
             (void)extra;
             // This is a world position: the parent stands at x = 1, yet the unit is expected at
             // 5, not 6.
             t.SetPosition({5.f, 0.5f, 8.f});
         },
         5.f},
    };
    for (const Step& step : steps) {
        step.Change();
        EXPECT_EQ(at(step.Expected), 1u) << step.What;
        // Looks at the other spots as well, so a collider left behind at an old place fails the
        // step. Comparing floats with != is exact here because both sides come from the same
        // literals.
        for (float x : {1.f, 2.f, 3.f, 4.f, 5.f, 9.f}) {
            if (x != step.Expected) {
                EXPECT_EQ(at(x), 0u) << step.What << ", x = " << x;
            }
        }
    }
}

TEST_F(QueryField, GroundPieceCollidesWithTheMeshItShows) {
    GameObject& piece = Placed("Piece", {-4.f, 1.f, 6.f}, kGround);
    // The collider gets no mesh of its own and has no filter to look at yet, so it must pick up
    // the filter's mesh later, by the time of the query.
    auto& collider = piece.AddComponent<Platform::Physics::MeshCollider>();  // before its filter
    auto& filter = piece.AddComponent<Platform::Geometry::MeshFilter>();
    filter.SetSharedMesh(FlatSquare(1.f));
    auto hit = Physics::Raycast(Vector3(-4, 5, 6), kDown, 10.f, LayerMask{kGroundMask});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->Collider, &collider);
    // The piece lies at y = 1, so the hit is at 4. The ground below would give 5.
    EXPECT_NEAR(hit->Distance, 4.f, 1e-4f);

    filter.SetSharedMesh(FlatSquare(0.5f));  // a smaller piece now
    // The ray passes 0.8 from the centre of the piece, outside the smaller square, and so falls
    // through to the ground.
    hit = Physics::Raycast(Vector3(-4.8f, 5, 6), kDown, 10.f, LayerMask{kGroundMask});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(NameOf(hit->Collider), "Ground");
}

TEST_F(QueryField, ImpossibleQueriesFindNothingAndSaySo) {
    // A capture of its own, opened after the field was set up, so the count at the end covers just
    // the queries below.
    Platform::LogCapture log;
    std::vector<RaycastHit> hits(4);
    std::vector<Collider*> found(4);
    EXPECT_EQ(Physics::RaycastNonAlloc(Vector3(0, 5, 0), Vector3(0.f), hits), 0);
    EXPECT_EQ(Physics::RaycastNonAlloc(Vector3(0, 5, 0), kDown, hits, -1.f), 0);
    EXPECT_EQ(Physics::RaycastNonAlloc(Vector3(NAN, 5, 0), kDown, hits), 0);
    EXPECT_EQ(Physics::SphereCastNonAlloc(Vector3(0, 5, 0), -0.5f, kDown, hits), 0);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0, 0, 0), NAN, found), 0);
    EXPECT_EQ(Physics::RaycastNonAlloc(Vector3(0, 5, 0), kDown, std::span<RaycastHit>()), 0);
    // Six calls but five warnings: the first five carry a zero direction, a negative length or
    // radius, or a NaN, while the last merely offers no room for results.
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 5u);
}

}  // namespace

namespace {

// A crowd of balls that walks over the field in steps, some far off it, with the ground and a
// long wall under all of them. Every small query (which reads the grid of entries) and every big
// one (which walks the tree) must find exactly the balls an exact test of each ball finds, in
// the order the colliders were made, also after moves across cells and in and out of the grid.
class CrowdQueries : public ::testing::Test {
protected:
    void SetUp() override {
        NameFieldLayers();
        AddBox(Placed("Ground", {0.f, -0.5f, 0.f}, kGround), {80.f, 1.f, 80.f});
        AddBox(Placed("LongWall", {0.f, 0.5f, 10.f}, kObstacle), {60.f, 1.f, 1.f});
        for (int i = 0; i < kBalls; ++i) {
            GameObject& ball = Placed(Platform::Format("Ball{0}", i).c_str(), Where(i, 0), kUnits);
            // Ball i is stored at index i and the balls are made in that order. Expected relies on
            // both: it looks balls up by index and returns them in the order a query should.
            _balls.push_back(&AddSphere(ball, Radius(i)));
        }
    }
    void TearDown() override { ResetGlobals(); }

    static constexpr int kBalls = 60;
    // Ball i at step s: a loose lattice that drifts and swirls, ball 7 far past the grid's edge,
    // ball 11 jumping in and out of it.
    static Vector3 Where(int i, int s) {
        // Being a pure function, this lets the tests place a ball and later recompute its position
        // without asking the Transform under test.
        if (i == 7) return {150.f + static_cast<float>(s), 0.5f, -140.f};
        if (i == 11 && s % 2 == 1) return {-200.f, 0.5f, 3.f};
        const float a = 0.37f * static_cast<float>(i * 3 + s);
        // The digits of i give column and row through i % 10 and the whole-number division i / 10.
        // Ball 0 at step 0 has angle 0, so it stands at x = -14 and z = -8 + 2.5 = -5.5. Each step
        // drifts the lattice by 0.9 along x.
        return {static_cast<float>(i % 10) * 3.1f - 14.f + 2.5f * std::sin(a) + 0.9f * static_cast<float>(s),
                0.5f, static_cast<float>(i / 10) * 2.9f - 8.f + 2.5f * std::cos(a)};
    }
    static float Radius(int i) { return 0.2f + 0.1f * static_cast<float>(i % 4); }

    // The balls that an exact sphere test keeps, in the order they were made.
    std::vector<Collider*> Expected(const Vector3& centre, float radius, int step,
                                    const std::function<bool(int)>& keep) const {
        // Uses Where(i, step) and not the balls' Transforms, so it is right only while the balls
        // stand at that step. The <= makes touching count as overlapping, as the queries do.
        std::vector<Collider*> out;
        for (int i = 0; i < kBalls; ++i)
            if (keep(i) && Platform::Math::Length(Where(i, step) - centre) <= radius + Radius(i))
                out.push_back(_balls[static_cast<size_t>(i)]);
        return out;
    }

    Platform::LogCapture _quiet;
    Engine _engine;
    std::vector<Collider*> _balls;
};

TEST_F(CrowdQueries, SmallAndBigOverlapsFindWhatTheExactTestFinds) {
    const auto all = [](int) { return true; };
    for (int step = 0; step < 8; ++step) {
        for (int i = 0; i < kBalls; ++i) _balls[static_cast<size_t>(i)]->GetTransform().SetPosition(Where(i, step));
        for (int probe = 0; probe < kBalls; probe += 3) {
            // Slightly off the ball's centre, by about 0.36. With radius 0 the probe is therefore
            // inside its own ball when that has radius 0.4 or 0.5 and outside it at 0.2 or 0.3.
            const Vector3 centre = Where(probe, step) + Vector3(0.3f, 0.f, -0.2f);
            for (float radius : {0.f, 1.f, 3.5f, 6.f, 40.f}) {
                const std::vector<Collider*> found = Physics::OverlapSphere(centre, radius, LayerMask{kUnitsMask});
                EXPECT_EQ(found, Expected(centre, radius, step, all))
                    << "step " << step << ", round ball " << probe << ", radius " << radius;
            }
            // Only the balls the caller keeps, still in order, and the buffer holds just those.
            std::vector<Collider*> kept(kBalls);
            // Reads the parity of i from the last character of the name: the codes of the digits
            // alternate with their values, so "Ball17" ends in an odd code and "Ball20" in an even
            // one.
            const auto odd = [](const Collider& c) { return c.GetGameObject().Name().back() % 2 == 1; };
            const int32_t count = Physics::OverlapSphereNonAlloc(centre, 6.f, kept, LayerMask{kUnitsMask},
                                                                 QueryTriggerInteraction::UseGlobal, odd);
            // Cuts off the unfilled tail, whose null pointers would make the comparison fail.
            kept.resize(static_cast<size_t>(count));
            EXPECT_EQ(kept, Expected(centre, 6.f, step, [](int i) { return i % 2 == 1; })) << "step " << step;
        }
        // A short look-ahead ray reaches the ball far off the field as it does the others.
        const Vector3 far = Where(7, step);
        const auto hit = Physics::Raycast(far - Vector3(1.f, 0.f, 0.f), Vector3(1.f, 0.f, 0.f), 1.f,
                                          LayerMask{kUnitsMask});
        ASSERT_TRUE(hit.has_value()) << "step " << step;
        EXPECT_EQ(hit->Collider, _balls[7]);
        // Ball 7 has radius 0.2 + 0.1 * 3 = 0.5, so a ray of length 1 aimed at its centre hits
        // halfway.
        EXPECT_NEAR(hit->Distance, 1.f - Radius(7), 1e-4f);
    }
}

// Asked by tag, a run of queries on one unchanged world reads a grid of that tag's colliders
// filed once. Each query must answer what the same query with a filter answers, and what the
// exact test of each ball finds, also when between two queries of a run a ball changes tag or
// layer, moves, goes off or comes back.
TEST_F(CrowdQueries, QueriesByTagAnswerAsAFilterDoesWhileTheWorldChangesBetweenThem) {
    // Even balls are Red and odd ones Blue. The exact test further down assumes this split.
    for (int i = 0; i < kBalls; ++i) _balls[static_cast<size_t>(i)]->GetGameObject().SetTag(i % 2 == 0 ? "Red" : "Blue");
    // What happens to the world after query q of a run (of two per probe, one per tag).
    const std::function<void(int, int)> changes[] = {
        [](int, int) {},
        [this](int q, int) {
            // Queries 10 and 11 are centred near ball 10, so the very next Red query must already
            // miss it and the Blue one find it. The tag is put back after query 15, which leaves
            // the next run its usual split.
            if (q == 9) _balls[10]->GetGameObject().SetTag("Blue");
            if (q == 15) _balls[10]->GetGameObject().SetTag("Red");
        },
        [this](int q, int) {
            // The tag stays the same but the ball leaves the layer mask, over the span that holds
            // queries 12 and 13, centred near it.
            if (q == 9) _balls[12]->GetGameObject().SetLayer(kObstacle);
            if (q == 15) _balls[12]->GetGameObject().SetLayer(kUnits);
        },
        [this](int q, int step) {
            // A run has 60 queries, so q takes the values 3, 7, 11 up to 59 and moves those balls
            // one step ahead. Balls 7 and 11, the two with places far off the lattice, are among
            // them.
            if (q % 4 == 3) _balls[static_cast<size_t>(q % kBalls)]->GetTransform().SetPosition(Where(q % kBalls, step + 1));
        },
        [this](int q, int) {
            // The ball is inactive while queries 14 and 15 look right where it stands, and returns
            // afterwards.
            if (q == 9) _balls[14]->GetGameObject().SetActive(false);
            if (q == 15) _balls[14]->GetGameObject().SetActive(true);
        },
    };
    for (size_t c = 0; c < std::size(changes); ++c) {
        for (int step = 0; step < 3; ++step) {
            // Puts the balls back to this step's places, undoing the moves a change made during
            // the run before.
            for (int i = 0; i < kBalls; ++i) _balls[static_cast<size_t>(i)]->GetTransform().SetPosition(Where(i, step));
            int q = 0;
            for (int probe = 0; probe < kBalls; probe += 2) {
                for (const char* tag : {"Red", "Blue"}) {
                    const Vector3 centre = Where(probe, step) + Vector3(0.3f, 0.f, -0.2f);
                    const float radius = probe % 3 == 0 ? 6.f : 3.5f;
                    std::vector<Collider*> byTag(kBalls);
                    byTag.resize(static_cast<size_t>(Physics::OverlapSphereNonAlloc(
                        centre, radius, byTag, LayerMask{kUnitsMask}, QueryTriggerInteraction::UseGlobal,
                        std::string_view(tag))));
                    // The same question with a filter instead of a tag; it is the reference for
                    // the changes where the exact test does not apply.
                    std::vector<Collider*> filtered(kBalls);
                    const auto keep = [tag](const Collider& other) { return other.GetGameObject().CompareTag(tag); };
                    filtered.resize(static_cast<size_t>(Physics::OverlapSphereNonAlloc(
                        centre, radius, filtered, LayerMask{kUnitsMask}, QueryTriggerInteraction::UseGlobal, keep)));
                    EXPECT_EQ(byTag, filtered) << "change " << c << ", step " << step << ", query " << q;
                    // Expected knows nothing of changed tags, layers, places or inactive balls, so
                    // it is compared only while the world is left alone.
                    if (c == 0) {
                        const bool red = std::string_view(tag) == "Red";
                        EXPECT_EQ(byTag, Expected(centre, radius, step, [red](int i) { return (i % 2 == 0) == red; }))
                            << "step " << step << ", query " << q;
                    }
                    // Changes the world after both answers for query q were taken, so they
                    // describe the same world and the next query is the first to meet the change.
                    changes[c](q++, step);
                }
            }
        }
    }
}

}  // namespace
