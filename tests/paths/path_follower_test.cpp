/*
 * Exercises a path follower on straight Bezier paths: walking, stopping at the end, obstacles,
 * reshaped and replaced paths, facing, speed boosts, unit lookup and teardown. The shared fixture
 * builds a level, a body with a follower and a unit that records posted events. Most tests bind
 * unit and path, run one engine frame so the follower starts listening, then raise the level's
 * time event by hand. Walking is therefore driven by injected steps, while boosts run on the
 * engine clock. Results are read from the follower's distance and flags, the body's transform and
 * the recorded events.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "core/fsm_event_args.h"
#include "core/level_core.h"
#include "core/unit_settings.h"
#include "paths/path_follower.h"
#include "platform/assets/asset_store.h"
#include "platform/bezier/bezier_path_component.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "testing/stub_unit.h"

namespace PathsTesting {
namespace {

using Ironvale::FsmEventType;
using Ironvale::PathFollower;
using Platform::GameObject;
using Platform::Vector3;
using Platform::Bezier::BezierPathComponent;
using Events = std::vector<FsmEventType>;

constexpr int32_t kObstacleLayer = 10;
constexpr int32_t kRemovableLayer = 11;
// How far short of the path's measured length a finished follower stands. It exceeds the tolerance
// of EXPECT_FLOAT_EQ at the lengths used here, so stopping exactly on the end would fail the
// check.
constexpr float kEndMargin = 0.00001f;

// Failing cases print their names, not their bytes.
template <class Case>
    requires requires(const Case& c) { c.Name; }
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as the case structs.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.Name;
}

// A unit that only remembers what its follower told it.
class RecordingUnit final : public Testing::StubUnit {
public:
    // The settings go in by address and must outlive the unit. Walking changes moveSpeed after the
    // unit is built and still expects the follower to walk at the new speed.
    explicit RecordingUnit(const Ironvale::UnitSettings& settings) : StubUnit(&settings, 1) { _pathId = 1; }

    Events Posted;

    [[nodiscard]] bool IsPlayerSide() const override { return true; }
    [[nodiscard]] int32_t Health() const override { return 1; }
    [[nodiscard]] int32_t MaxHealth() const override { return 1; }
    [[nodiscard]] int32_t Damage() const override { return 1; }
    // Keeps just the id, in order of arrival, so a test can compare the whole sequence and notice
    // a repeated or extra event.
    void PostFsmEvent(const Ironvale::FsmEventArgs& fsmEvent) override { Posted.push_back(fsmEvent.Id()); }
};

// A level controller (inert: no level list here, but it raises the time injection we hand it),
// a unit body with its follower at the origin, and straight paths to walk.
class FollowerWorld : public testing::Test {
protected:
    // Nothing here runs a frame. The follower's first frame comes with the test's own
    // engine.Step(), which leaves room to place walls, set a parent or destroy the level
    // beforehand.
    void SetUp() override {
        Platform::Layers::SetName(kObstacleLayer, "Obstacle");
        Platform::Layers::SetName(kRemovableLayer, "RemovableObstacle");
        core = &GameObject::Create("Level").AddComponent<Ironvale::LevelCore>();
        body = &GameObject::Create("Unit");
        follower = &body->AddComponent<PathFollower>();
    }
    // Layer names and physics settings are set through static calls and outlive the fixture.
    // Without the reset, a case that turns trigger hits off would change the tests that run after
    // it.
    void TearDown() override {
        Platform::Layers::Reset();
        Platform::Physics::Physics::ResetSettings();
    }

    // A straight path from `from` to `to`, on an object placed and turned as given.
    BezierPathComponent& StraightPath(const Vector3& from, const Vector3& to, const Vector3& objectEuler = Vector3(0.f)) {
        GameObject& go = GameObject::Create("Path");
        go.GetTransform().SetEulerAngles(objectEuler);
        auto& path = go.AddComponent<BezierPathComponent>();
        Reshape(path, from, to);
        return path;
    }
    static void Reshape(BezierPathComponent& path, const Vector3& from, const Vector3& to) {
        Platform::Bezier::BezierPath& bezier = path.GetBezierPath();
        // Four control points at thirds of the way make one cubic segment that is a straight line
        // with even spacing: from 0 to 10 they lie at 0, 3.33, 6.67 and 10.
        for (int32_t i = 0; i < 4; ++i) bezier.SetPoint(i, from + (to - from) * (static_cast<float>(i) / 3.f));
        // Raised after all four points are in place, so a listener it wakes measures the finished
        // shape and not a half-moved one.
        path.TriggerPathUpdate();
    }
    // A slab across the way at `z`, 0.4 deep and a unit high, standing on the ground.
    Platform::Physics::BoxCollider& Wall(float z, int32_t layer, bool trigger = false) {
        GameObject& go = GameObject::Create("Wall");
        // With a height of 1, a centre at 0.5 puts the base at y = 0. In z the slab reaches 0.2
        // either way, so a wall at 1.5 has its near face at 1.3.
        go.GetTransform().SetPosition({0.f, 0.5f, z});
        go.SetLayer(layer);
        auto& box = go.AddComponent<Platform::Physics::BoxCollider>();
        box.SetSize({2.f, 1.f, 0.4f});
        box.SetIsTrigger(trigger);
        return box;
    }

    // Bound, on its path, through its first frame: listening from now on.
    void Begin(BezierPathComponent* path) {
        // The order matters: the follower subscribes during its first frame, so the unit and path
        // have to be set before the step. StandsStill covers what happens when the path comes
        // later.
        follower->Init(shared);
        follower->SetPath(path);
        engine.Step();
    }
    void Inject(float deltaTime, int times = 1) {
        // Raises the level's event directly, without an engine frame, so the walked time is
        // exactly deltaTime times the number of calls.
        for (int i = 0; i < times; ++i) core->onRoundTimeInject.Invoke(deltaTime);
    }
    [[nodiscard]] Vector3 Position() const { return body->GetTransform().Position(); }

    Platform::LogCapture log;
    // Declared after the log and before the unit, so the log outlives the engine and the fixture
    // drops its hold on the unit before the engine is destroyed.
    Platform::Engine engine;
    Ironvale::UnitSettings settings;
    // Shared, as the registry shares units; the follower holds it weakly.
    std::shared_ptr<RecordingUnit> shared = std::make_shared<RecordingUnit>(settings);
    // Bound to the object that shared owns, so it must be declared after shared. It stays valid
    // for the whole test, even once the body and follower are destroyed.
    RecordingUnit& unit = *shared;
    // These three point at objects the fixture does not own. After a test destroys the level or
    // the body, the matching pointers must not be used again.
    Ironvale::LevelCore* core = nullptr;
    GameObject* body = nullptr;
    PathFollower* follower = nullptr;
};

// ---------------------------------------------------------------- walking

struct StepCase {
    const char* Name;
    float MoveSpeed;
    float DeltaTime;
    // Expected distance per step, MoveSpeed times DeltaTime, written out by hand: 3 units a second
    // for 1/60 s gives 0.05.
    float PerStep;
};

const StepCase kSteps[] = {
    {"FiveUnitsATenthOfASecond", 5.f, 0.1f, 0.5f},
    {"SlowUnitLongStep", 2.f, 0.25f, 0.5f},
    {"OneFrameAtSixty", 3.f, 1.f / 60.f, 0.05f},
    {"NoTimeNoWay", 5.f, 0.f, 0.f},
};

class Walking : public FollowerWorld, public testing::WithParamInterface<StepCase> {};

TEST_P(Walking, EachInjectedStepAdvancesSpeedTimesStepAlongThePath) {
    const StepCase& c = GetParam();
    settings.moveSpeed = c.MoveSpeed;
    Begin(&StraightPath({0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}));
    EXPECT_FLOAT_EQ(follower->Speed(), c.MoveSpeed);
    // Four steps of at most 0.5 cover 2 of the path's 10 units, so the end stays out of reach and
    // no event may be posted.
    for (int step = 1; step <= 4; ++step) {
        Inject(c.DeltaTime);
        const float expected = c.PerStep * static_cast<float>(step);
        EXPECT_NEAR(follower->DistanceTravelled(), expected, 1e-5f) << "step " << step;
        EXPECT_NEAR(Position().z, expected, 1e-4f) << "step " << step;
    }
    EXPECT_FALSE(follower->IsDone());
    EXPECT_TRUE(unit.Posted.empty());
}

// The case name becomes part of the test name, so each Name must be unique within its table and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(PathFollower, Walking, testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FollowerWorld, AUnitGoneWithoutUnbindingLeavesItsBodyStandingAndUnheard) {
    // A separate unit is needed because the fixture keeps its own one alive through shared. Here
    // passing is the last strong reference, so the reset below really ends the unit.
    auto passing = std::make_shared<RecordingUnit>(settings);
    follower->Init(passing);
    follower->SetPath(&StraightPath({0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}));
    engine.Step();
    Inject(0.1f);
    const float walked = Position().z;
    EXPECT_GT(walked, 0.f);
    passing.reset();  // the registry let go, and nobody told the follower
    EXPECT_EQ(follower->Unit(), nullptr);
    Inject(0.1f, 3);
    // Called directly as well, because the obstacle test too must cope with a unit that has
    // expired.
    follower->TestPathBlock(0.1f);
    EXPECT_FLOAT_EQ(Position().z, walked) << "walked on for a unit that is gone";
}

struct EndCase {
    const char* Name;
    float Length;
    int DoneOnStep;  // steps of 0.5
};

// The follower is done on the first step that would carry it past the end. For 2.25, four steps
// reach 2.0 and the fifth would reach 2.5. For 2.05, step four is still 0.05 short, so it also
// takes a fifth.
const EndCase kEnds[] = {
    {"PassesTheEndMidStep", 2.25f, 5},
    {"ShorterThanOneStep", 0.3f, 1},
    {"EndJustPastAStep", 2.05f, 5},
};

class PathEnd : public FollowerWorld, public testing::WithParamInterface<EndCase> {};

TEST_P(PathEnd, TheStepPastTheEndStopsJustShortAndReportsDoneEveryStepAfter) {
    const EndCase& c = GetParam();
    BezierPathComponent& path = StraightPath({0.f, 0.f, 0.f}, {0.f, 0.f, c.Length});
    Begin(&path);
    // The path's own measured length is used, since the stopping distance is compared far more
    // tightly than the nominal length would allow for.
    const float length = path.Path().Length();
    for (int step = 1; step < c.DoneOnStep; ++step) Inject(0.1f);
    EXPECT_FALSE(follower->IsDone());
    EXPECT_TRUE(unit.Posted.empty());

    Inject(0.1f);
    EXPECT_TRUE(follower->IsDone());
    EXPECT_FLOAT_EQ(follower->DistanceTravelled(), length - kEndMargin);
    EXPECT_NEAR(Position().z, c.Length, 1e-4f);
    EXPECT_EQ(unit.Posted, Events{FsmEventType::PathDone});

    // Still switched on and done: the news repeats, the unit stays put.
    Inject(0.1f, 2);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(unit.Posted, (Events{FsmEventType::PathDone, FsmEventType::PathDone, FsmEventType::PathDone}));
    EXPECT_FLOAT_EQ(follower->DistanceTravelled(), length - kEndMargin);
}

INSTANTIATE_TEST_SUITE_P(PathFollower, PathEnd, testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- obstacles

struct ObstacleCase {
    const char* Name;
    float WallZ;  // the wall's middle; its near face is 0.2 closer
    int32_t Layer;
    bool Trigger;
    bool QueriesHitTriggers;
    std::optional<float> BlockedAt;  // distance the unit stands at; none: it walks to the end
};

// The path runs 0 → 10 along z at speed 5 in steps of 0.1: each look reaches 1.5 past the unit.
const ObstacleCase kObstacles[] = {
    {"WallWithinTheFirstLookStopsBeforeAnyStep", 1.5f, kObstacleLayer, false, true, 0.f},
    {"WallWithinTheNextStepsTravelStopsAStepLater", 1.8f, kObstacleLayer, false, true, 0.5f},
    {"GateBlocksLikeAWall", 1.5f, kRemovableLayer, false, true, 0.f},
    {"OtherLayersDoNotBlock", 1.5f, 0, false, true, std::nullopt},
    {"TriggerBlocksWhenQueriesHitTriggers", 1.5f, kObstacleLayer, true, true, 0.f},
    {"TriggerIgnoredWhenQueriesSkipTriggers", 1.5f, kObstacleLayer, true, false, std::nullopt},
    // The look shrinks to what is left of the path, so a wall past the end never blocks.
    {"WallJustPastTheEndNeverBlocks", 10.5f, kObstacleLayer, false, true, std::nullopt},
};

class Obstacles : public FollowerWorld, public testing::WithParamInterface<ObstacleCase> {};

TEST_P(Obstacles, AWallAheadHoldsTheUnitAndItsRemovalLetsItGoOnce) {
    const ObstacleCase& c = GetParam();
    // Set before the first injected step, because that step already looks ahead for obstacles.
    Platform::Physics::Physics::SetQueriesHitTriggers(c.QueriesHitTriggers);
    Platform::Physics::BoxCollider& wall = Wall(c.WallZ, c.Layer, c.Trigger);
    Begin(&StraightPath({0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}));

    if (!c.BlockedAt) {
        // Twenty steps of 0.5 cover the 10 units, and five more leave time for a wrong block at
        // the end to show.
        Inject(0.1f, 25);
        EXPECT_TRUE(follower->IsDone());
        EXPECT_FALSE(follower->IsPathBlocked());
        for (FsmEventType posted : unit.Posted) EXPECT_EQ(posted, FsmEventType::PathDone);
        return;
    }

    // The look comes before the move. With the wall at 1.8 the near face is at 1.6: the first look
    // reaches 1.5 and misses, so the unit walks to 0.5. The second reaches 2.0, hits, and holds it
    // there. The remaining steps must add neither distance nor events.
    Inject(0.1f, 4);
    EXPECT_TRUE(follower->IsPathBlocked());
    EXPECT_FLOAT_EQ(follower->DistanceTravelled(), *c.BlockedAt);
    EXPECT_NEAR(Position().z, *c.BlockedAt, 1e-4f);
    EXPECT_EQ(unit.Posted, Events{FsmEventType::PathBlocked}) << "once per change, not once per step";

    // The gate opens: the next step frees the unit and walks it on at once.
    wall.SetEnabled(false);
    Inject(0.1f);
    EXPECT_FALSE(follower->IsPathBlocked());
    EXPECT_FLOAT_EQ(follower->DistanceTravelled(), *c.BlockedAt + 0.5f);
    // Two further steps would expose a repeated PathBlockRemoved. The unit is then at 2.0 at the
    // furthest, so PathDone cannot mix in.
    Inject(0.1f, 2);
    EXPECT_EQ(unit.Posted, (Events{FsmEventType::PathBlocked, FsmEventType::PathBlockRemoved}));
}

INSTANTIATE_TEST_SUITE_P(PathFollower, Obstacles, testing::ValuesIn(kObstacles),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FollowerWorld, AUnitStandingAtItsEndIsNeverReportedBlocked) {
    Wall(10.25f, kObstacleLayer);  // near face 0.05 past the end
    Begin(&StraightPath({0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}));
    // A look that kept its full 1.5 at the end would reach 11.5 and hit this wall. Steps 20 to 30
    // each report done, which makes the 11 events counted below.
    Inject(0.1f, 30);
    EXPECT_TRUE(follower->IsDone());
    EXPECT_FALSE(follower->IsPathBlocked());
    EXPECT_EQ(unit.Posted.size(), 11u);  // done on step 20, and each step after
    for (FsmEventType posted : unit.Posted) EXPECT_EQ(posted, FsmEventType::PathDone);
}

// ---------------------------------------------------------------- when it listens

TEST_F(FollowerWorld, ASwitchedOffFollowerIgnoresTimeAndKeepsItsDistance) {
    // The near face is at 3.3. Had the five ignored steps counted, the unit would have walked on
    // to 2.0, looked as far as 3.5 and been blocked.
    Wall(3.5f, kObstacleLayer);
    Begin(&StraightPath({0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}));
    Inject(0.1f, 2);
    follower->SetEnabled(false);
    Inject(0.1f, 5);  // would meet the wall and reach it
    EXPECT_FLOAT_EQ(follower->DistanceTravelled(), 1.f);
    EXPECT_FALSE(follower->IsPathBlocked());
    EXPECT_TRUE(unit.Posted.empty());

    follower->SetEnabled(true);
    Inject(0.1f);
    // One step on from 1.0: time that passed while switched off is not made up.
    EXPECT_FLOAT_EQ(follower->DistanceTravelled(), 1.5f);

    // Deactivating the whole body must silence the follower just as disabling the component does.
    body->SetActive(false);
    Inject(0.1f, 3);
    EXPECT_FLOAT_EQ(follower->DistanceTravelled(), 1.5f);
    EXPECT_TRUE(unit.Posted.empty());
}

// How the follower came to its first frame; in none of these does it ever move.
struct StillCase {
    const char* Name;
    bool PathBeforeFirstFrame;
    bool LevelAtFirstFrame;
    bool UnboundAfterwards;
};

const StillCase kStill[] = {
    {"NoPathAtItsFirstFrame", false, true, false},
    {"NoLevelAtItsFirstFrame", true, false, false},
    {"UnboundFromItsUnit", true, true, true},
};

class StandsStill : public FollowerWorld, public testing::WithParamInterface<StillCase> {};

TEST_P(StandsStill, InjectedTimeAndLaterPathsMoveNothing) {
    const StillCase& c = GetParam();
    // Destroyed at once, before the engine step, so the follower finds no level at its first
    // frame. From here on core points at a destroyed object.
    if (!c.LevelAtFirstFrame) Platform::Object::DestroyImmediate(&core->GetGameObject());
    // The path starts at z = 1 while the body stands at 0, so a follower that snapped to its path
    // without walking would be caught by the position check.
    BezierPathComponent& path = StraightPath({0.f, 0.f, 1.f}, {0.f, 0.f, 10.f});
    follower->Init(shared);
    if (c.PathBeforeFirstFrame) follower->SetPath(&path);
    engine.Step();
    follower->SetPath(&path);  // what a later command would do
    if (c.UnboundAfterwards) follower->Init(nullptr);

    // Skipped when the level was destroyed, since Inject goes through core.
    if (c.LevelAtFirstFrame) Inject(0.1f, 5);
    Reshape(path, {0.f, 0.f, -5.f}, {0.f, 0.f, 10.f});
    // After the reshape the path starts at z = -5, so the body at the origin is closest to the
    // point 5 along. An unbound follower, or one without a level, still updates this distance
    // although its body never moves.
    EXPECT_FLOAT_EQ(follower->DistanceTravelled(), c.PathBeforeFirstFrame ? 5.f : 0.f)
        << "only a follower that had its path at its first frame hears the path change";
    EXPECT_EQ(Position(), Vector3(0.f));
    EXPECT_TRUE(unit.Posted.empty());
}

INSTANTIATE_TEST_SUITE_P(PathFollower, StandsStill, testing::ValuesIn(kStill),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FollowerWorld, AReshapedPathIsFollowedOnFromItsPointClosestToTheUnit) {
    BezierPathComponent& path = StraightPath({0.f, 0.f, 0.f}, {0.f, 0.f, 10.f});
    Begin(&path);
    Inject(0.1f, 4);
    ASSERT_NEAR(Position().z, 2.f, 1e-4f);

    // The start moves 3 back: where the unit stands is now 5 along.
    Reshape(path, {0.f, 0.f, -3.f}, {0.f, 0.f, 10.f});
    EXPECT_NEAR(follower->DistanceTravelled(), 5.f, 1e-4f);
    Inject(0.1f);
    EXPECT_NEAR(Position().z, 2.5f, 1e-4f);

    // Bent sideways under the unit: it carries on from its nearest point, not from its old distance.
    Reshape(path, {-4.f, 0.f, 2.5f}, {6.f, 0.f, 2.5f});
    // The unit at x = 0 is 4 from the new start at x = -4. Keeping the old distance of 5.5 would
    // have put it at x = 1.5.
    EXPECT_NEAR(follower->DistanceTravelled(), 4.f, 1e-4f);
    Inject(0.1f);
    EXPECT_NEAR(Position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(Position().z, 2.5f, 1e-4f);
}

TEST_F(FollowerWorld, ANewPathStartsOverAndOnlyItsReshapesCount) {
    BezierPathComponent& first = StraightPath({0.f, 0.f, 0.f}, {0.f, 0.f, 10.f});
    BezierPathComponent& second = StraightPath({0.f, 0.f, 0.f}, {10.f, 0.f, 0.f});
    // Stands across the first path only. The second runs along x at z = 0, clear of the near face
    // at 1.3.
    Wall(1.5f, kObstacleLayer);
    Begin(&first);
    Inject(0.1f, 2);
    // Without a block at this point, the check that SetPath clears it would prove nothing.
    ASSERT_TRUE(follower->IsPathBlocked());

    follower->SetPath(&second);
    EXPECT_FLOAT_EQ(follower->DistanceTravelled(), 0.f);
    EXPECT_FALSE(follower->IsPathBlocked());
    EXPECT_FALSE(follower->IsDone());
    Inject(0.1f, 2);
    EXPECT_NEAR(Position().x, 1.f, 1e-4f);

    Reshape(first, {0.f, 0.f, 0.f}, {0.f, 0.f, 20.f});
    // The point of the old path closest to the unit at x = 1 is its start, so a follower still
    // listening to it would fall back to 0.
    EXPECT_FLOAT_EQ(follower->DistanceTravelled(), 1.f) << "the old path is no longer heard";
    Reshape(second, {-2.f, 0.f, 0.f}, {10.f, 0.f, 0.f});
    // The start moved 2 back, so the 1 already walked becomes 3.
    EXPECT_NEAR(follower->DistanceTravelled(), 3.f, 1e-4f);
}

// ---------------------------------------------------------------- facing

struct FacingCase {
    const char* Name;
    Vector3 PathObjectEuler;  // degrees
    Vector3 ParentEuler;      // the spawn point the body stands under
    Vector3 To;               // the path runs from the origin (in its object's space) to here
    Vector3 Forward;          // where the unit must face, in the world
};

// The rolled object turns about the path's own direction, so the way ahead is unchanged and just
// the tilt could leak into the body. Under the parent turned by 180 degrees, a facing written as a
// local rotation would point the unit along -z.
const FacingCase kFacing[] = {
    {"AlongAFlatPath", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {3.f, 0.f, 3.f}, {0.70710678f, 0.f, 0.70710678f}},
    {"RolledPathLeavesTheUnitUpright", {0.f, 0.f, 30.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}, {0.f, 0.f, 1.f}},
    {"UnderATurnedSpawnPoint", {0.f, 0.f, 0.f}, {0.f, 180.f, 0.f}, {0.f, 0.f, 10.f}, {0.f, 0.f, 1.f}},
};

class Facing : public FollowerWorld, public testing::WithParamInterface<FacingCase> {};

TEST_P(Facing, TheUnitFacesAlongThePathWithNoRoll) {
    const FacingCase& c = GetParam();
    GameObject& spawn = GameObject::Create("Spawn");
    spawn.GetTransform().SetEulerAngles(c.ParentEuler);
    // The spawn point stays at the origin, so its turn is the one thing it can pass on to the
    // body.
    body->GetTransform().SetParent(&spawn.GetTransform(), false);
    Begin(&StraightPath(Vector3(0.f), c.To, c.PathObjectEuler));
    Inject(0.1f);

    const Platform::Transform& transform = body->GetTransform();
    const Vector3 forward = transform.Forward();
    EXPECT_NEAR(forward.x, c.Forward.x, 1e-4f);
    EXPECT_NEAR(forward.y, c.Forward.y, 1e-4f);
    EXPECT_NEAR(forward.z, c.Forward.z, 1e-4f);
    const Vector3 up = transform.Up();
    EXPECT_NEAR(up.y, 1.f, 1e-4f) << "the body stands upright";
    // Wraps the angle so that a roll just below 360 counts as near zero: 359.9999 + 180 leaves
    // 179.9999 after fmod, and subtracting 180 gives -0.0001.
    EXPECT_NEAR(std::fmod(transform.LocalEulerAngles().z + 180.f, 360.f) - 180.f, 0.f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(PathFollower, Facing, testing::ValuesIn(kFacing),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- speed boosts

struct Boost {
    float At;  // seconds on the clock the case is measured by
    float Multiplier;
    float Duration;  // scaled seconds
};
struct SpeedCheck {
    float At;
    float Speed;
};
struct BoostCase {
    const char* Name;
    // Scaled seconds per unscaled second; 0 stops the scaled clock while the checks' clock runs
    // on.
    float TimeScale;
    bool SwitchedOffAfterFirst;
    // Boosts and Checks must be sorted by time, because the test walks each list once from the
    // front.
    std::vector<Boost> Boosts;
    std::vector<SpeedCheck> Checks;  // times are unscaled seconds
};

const BoostCase kBoosts[] = {
    {"DoublesAtOnceAndHalvesBackAfterThreeSeconds", 1.f, false, {{0.f, 2.f, 3.f}}, {{0.f, 10.f}, {2.9f, 10.f}, {3.1f, 5.f}}},
    {"OverlappingBoostsEachTakeTheirOwnFactorBack",
     1.f,
     false,
     {{0.f, 2.f, 3.f}, {1.f, 3.f, 1.f}},
     {{0.5f, 10.f}, {1.5f, 30.f}, {2.1f, 10.f}, {3.1f, 5.f}}},
    {"ALaterLongerBoostOutlastsTheFirst",
     1.f,
     false,
     {{0.f, 2.f, 1.f}, {0.5f, 1.5f, 2.f}},
     {{0.7f, 15.f}, {1.2f, 7.5f}, {2.6f, 5.f}}},
    {"TheScaledClockRestoresSooner", 2.f, false, {{0.f, 2.f, 3.f}}, {{1.4f, 10.f}, {1.6f, 5.f}}},
    {"APausedClockKeepsTheBoost", 0.f, false, {{0.f, 2.f, 3.f}}, {{10.f, 10.f}}},
    {"ASwitchedOffFollowerStillRestores", 1.f, true, {{0.f, 2.f, 3.f}}, {{2.9f, 10.f}, {3.1f, 5.f}}},
};

class SpeedBoosts : public FollowerWorld, public testing::WithParamInterface<BoostCase> {};

TEST_P(SpeedBoosts, EachBoostMultipliesNowAndDividesBackOnTheScaledClock) {
    const BoostCase& c = GetParam();
    follower->Init(shared);
    engine.Step();
    Platform::Time::SetTimeScale(c.TimeScale);
    // Read after the first frame, so the times in the table count from when the follower is
    // already running.
    const float start = Platform::Time::UnscaledTime();
    size_t nextBoost = 0;
    size_t nextCheck = 0;
    // Driven by unscaled time, so the loop still ends when the scaled clock is paused.
    while (nextCheck < c.Checks.size()) {
        const float now = Platform::Time::UnscaledTime() - start;
        // Boosts are applied before the checks of the same frame, so a check at 0 s already sees a
        // boost given at 0 s. The 1e-4 absorbs rounding in the summed frame times.
        for (; nextBoost < c.Boosts.size() && c.Boosts[nextBoost].At <= now + 1e-4f; ++nextBoost) {
            follower->BoostSpeed(c.Boosts[nextBoost].Multiplier, c.Boosts[nextBoost].Duration);
            if (nextBoost == 0 && c.SwitchedOffAfterFirst) follower->SetEnabled(false);
        }
        for (; nextCheck < c.Checks.size() && c.Checks[nextCheck].At <= now + 1e-4f; ++nextCheck)
            EXPECT_FLOAT_EQ(follower->Speed(), c.Checks[nextCheck].Speed) << "at " << c.Checks[nextCheck].At << " s";
        engine.Step();
    }
}

INSTANTIATE_TEST_SUITE_P(PathFollower, SpeedBoosts, testing::ValuesIn(kBoosts),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FollowerWorld, BoostsThatCouldNotBeUndoneAreRefused) {
    follower->Init(shared);
    engine.Step();
    // Counted after setup, so the final comparison covers just the refused boosts.
    const size_t warnings = log.Count(Platform::LogLevel::Warning);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A factor of 0 cannot be divided back out, and a NaN factor would stick to the speed for
    // good. The last pair has a valid factor but a NaN duration.
    const float refused[][2] = {{0.f, 3.f}, {-2.f, 3.f}, {nan, 3.f}, {2.f, nan}};
    for (const auto& boost : refused) follower->BoostSpeed(boost[0], boost[1]);
    body->SetActive(false);
    follower->BoostSpeed(2.f, 3.f);  // no routine could take it back
    EXPECT_FLOAT_EQ(follower->Speed(), 5.f);
    // Four refused pairs plus the call on the inactive body, with one warning each.
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning), warnings + 5);
}

// ---------------------------------------------------------------- finding the unit, and going away

TEST_F(FollowerWorld, TheNearestFollowerAtOrAboveAnObjectIsFound) {
    Platform::AssetStore::SetRoot(IRONVALE_TEST_DATA);
    GameObject* prototype = Platform::AssetStore::LoadTemplate("walker");
    ASSERT_NE(prototype, nullptr);
    GameObject& walker = Platform::Object::Instantiate(*prototype);
    auto* own = walker.GetComponent<PathFollower>();
    ASSERT_NE(own, nullptr);
    EXPECT_FLOAT_EQ(own->Speed(), 7.f) << "the speed authored in content";

    // Relies on the child order in the template: the first child is the collider with the hand
    // below it, the second is a rider with a follower of its own. The rider must find that one,
    // not the walker's.
    GameObject& collider = *walker.Children().at(0);
    GameObject& hand = *collider.Children().at(0);
    GameObject& rider = *walker.Children().at(1);
    own->SetEnabled(false);  // followers are off in every state but walking; they still mark the unit
    struct {
        const GameObject* From;
        const PathFollower* Expected;
    } const cases[] = {
        {&walker, own},
        {&collider, own},
        {&hand, own},
        {&rider, rider.GetComponent<PathFollower>()},
        {&core->GetGameObject(), nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(PathFollower::FindAbove(c.From), c.Expected);
    Platform::AssetStore::Clear();
}

TEST_F(FollowerWorld, AGoneFollowerLeavesNoHandlersBehind) {
    BezierPathComponent& path = StraightPath({0.f, 0.f, 0.f}, {0.f, 0.f, 10.f});
    // Counted before the follower subscribes, so other listeners on these events do not disturb
    // the comparison.
    const size_t timeHandlers = core->onRoundTimeInject.Count();
    const size_t pathHandlers = path.PathUpdated.Count();
    Begin(&path);
    EXPECT_EQ(core->onRoundTimeInject.Count(), timeHandlers + 1);
    EXPECT_EQ(path.PathUpdated.Count(), pathHandlers + 1);

    // The destruction is carried out by the following engine step, after which body and follower
    // are dangling. The checks below therefore use just the level, the path and the unit.
    Platform::Object::Destroy(body);
    engine.Step();
    EXPECT_EQ(core->onRoundTimeInject.Count(), timeHandlers);
    EXPECT_EQ(path.PathUpdated.Count(), pathHandlers);
    // Raises both events once more, so a handler left behind would run here for a follower that no
    // longer exists.
    Inject(0.1f);
    Reshape(path, {0.f, 0.f, -1.f}, {0.f, 0.f, 10.f});
    EXPECT_TRUE(unit.Posted.empty());
}

TEST_F(FollowerWorld, APathOrLevelGoneFirstLeavesTheFollowerStandingQuietly) {
    BezierPathComponent& path = StraightPath({0.f, 0.f, 0.f}, {0.f, 0.f, 10.f});
    Begin(&path);
    Inject(0.1f);
    Platform::Object::Destroy(&path.GetGameObject());
    engine.Step();
    Inject(0.1f, 3);
    EXPECT_EQ(follower->Path(), nullptr);
    // The single step walked before the path went stays as it was: the body neither moves on nor
    // returns to the start.
    EXPECT_NEAR(Position().z, 0.5f, 1e-4f);

    Platform::Object::DestroyImmediate(&core->GetGameObject());
    Platform::Object::DestroyImmediate(body);  // both of its handles are gone already
    engine.Step();
    EXPECT_TRUE(unit.Posted.empty());
}

}  // namespace
}  // namespace PathsTesting
