// The path builder: ids, redraws and continuations, how drag points become anchors (spacing,
// following, erasing, re-aiming) and the back-step from obstacles. Most cases feed points to the
// builder directly, as the field input does; one drawing goes through real fingers end to end.
// Spawn point A stands at (-2, 0, -6); the wall spans x -1.5 … 1.5, z -0.5 … 0.5.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "paths_world.h"
#include "platform/bezier/bezier_path.h"
#include "platform/bezier/road_mesh_component.h"
#include "platform/geometry/mesh.h"
#include "platform/geometry/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace PathsTesting {
namespace {

using Platform::Bezier::BezierPathComponent;

// Comparisons on the ground plane may differ by a millimetre; cases that go through the screen, a
// raycast or a normalised direction pass a wider 2e-3 where they need it.
constexpr float kNear = 1e-3f;

// A drag point as the field input publishes it: on the ground, at path height.
Vector3 Drag(float x, float z) { return {x, Ironvale::LevelFieldInput::PathConstY, z}; }

const Vector3 kSpawnA{-2.f, 0.f, -6.f};

// World positions of the path's anchors, in order from the tail to the drawn end. Points are
// stored as anchor, control, control, anchor, so every third index is an anchor: two segments have
// 7 points and give indices 0, 3 and 6. The points live in the path object's space, hence the
// transform.
std::vector<Vector3> Anchors(const BezierPathComponent& path) {
    std::vector<Vector3> anchors;
    const auto& bezier = path.GetBezierPath();
    for (int32_t i = 0; i < bezier.NumPoints(); i += 3)
        anchors.push_back(path.GetTransform().TransformPoint(bezier.GetPoint(i)));
    return anchors;
}

// Compares x and z and ignores y on purpose: drag points carry PathConstY while many expected
// values are written with y = 0. The label says which step of a table failed.
void ExpectFlat(const Vector3& actual, const Vector3& expected, const std::string& what, float tolerance = kNear) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Shorthands for tests that drive one world through the builder's sequence: Start, any number of
// Feed calls, then Finish. The fixture is itself a PathsWorld, so each TEST_F gets a freshly
// loaded level in which path ids begin at 1.
class PathBuilding : public PathsFixture {
protected:
    // The drag point is (0, 0) whatever the unit, yet the tests expect new paths to start at the
    // spawn point and continued ones at their last anchor, so the start must not come from this
    // argument.
    int32_t Start(int32_t unit, bool continuePath = false) { return Paths().StartNewPath(Drag(0.f, 0.f), unit, continuePath); }
    void Feed(const Vector3& point) { Paths().AddPointToCurrentEditingPath(point); }
    void Finish() { Paths().FinishEditingPath(); }
    // Call this only while the current editing id names an existing path. EXPECT_NE records a
    // failure but does not return, and the dereference follows at once.
    BezierPathComponent& Edited() {
        BezierPathComponent* path = Path(Paths().CurrentEditingPathId());
        EXPECT_NE(path, nullptr);
        return *path;
    }
    [[nodiscard]] int32_t Segments() { return Edited().GetBezierPath().NumSegments(); }
    [[nodiscard]] Vector3 LastAnchor() { return Anchors(Edited()).back(); }
    // Each path is a child object of the manager, so this count shows whether a start created an
    // object or a redraw left one behind.
    [[nodiscard]] size_t PathObjects() const { return Paths().GetTransform().ChildCount(); }
};

// Interleaves two units to show that they share one id counter: a redraw takes the next free
// number, while a continuation takes none. That is why B's redraw gets 4 although A was continued
// after receiving 3.
TEST_F(PathBuilding, IdsCountUpAcrossRedrawsAndAContinuedPathKeepsItsOwn) {
    struct Step {
        const char* What;
        bool UnitA;
        bool Continue;
        int32_t Id;
    };
    const Step steps[] = {
        {"A's first path", true, false, 1},  {"B's first path", false, false, 2}, {"A redrawn", true, false, 3},
        {"A continued", true, true, 3},      {"B continued", false, true, 2},     {"B redrawn", false, false, 4},
    };
    for (const Step& step : steps) {
        // Unit ids are handed out when the world spawns its units, so the table stores which unit
        // is meant and the id is looked up here.
        const int32_t unit = step.UnitA ? unitA : unitB;
        ASSERT_EQ(Start(unit, step.Continue), step.Id) << step.What;
        // The number of reports so far moves z on by one per step, from -4 to 1, so a continued
        // path always gets a point ahead of its end. Keeping x at 2.5 either side passes the wall,
        // which ends at 1.5.
        Feed(Drag(step.UnitA ? -2.5f : 2.5f, static_cast<float>(reports.size()) - 4.f));
        Finish();
        ASSERT_FALSE(reports.empty());
        // The third field is the continue flag as the builder passes it on. The listener relies on
        // it: with false it destroys the unit's previous path, with true it must leave that path
        // alone.
        EXPECT_EQ(reports.back(), (PathReport{step.Id, unit, step.Continue})) << step.What;
        EXPECT_EQ(Unit(unit)->PathID(), step.Id) << step.What;
    }
    // The listener destroyed each redrawn unit's old path.
    EXPECT_EQ(Path(1), nullptr);
    // Paths 1 and 2 went when ids 3 and 4 were reported; the continuations reported the id the
    // unit already had and destroyed nothing.
    EXPECT_EQ(Path(2), nullptr);
    EXPECT_NE(Path(3), nullptr);
    EXPECT_NE(Path(4), nullptr);
    EXPECT_EQ(PathObjects(), 2u);
    // Six starts for four ids: continuing a path raises the event just as a new drawing does.
    EXPECT_EQ(std::count(gameEvents.begin(), gameEvents.end(), "PathDrawingStart"), 6);
}

TEST_F(PathBuilding, AContinuedPathGrowsFromItsLastAnchor) {
    ASSERT_EQ(Start(unitA), 1);
    Feed(Drag(-2.f, -5.f));
    Feed(Drag(-2.f, -4.f));
    Finish();
    const std::vector<Vector3> before = Anchors(*Path(1));
    // Two points give four anchors, because a new path already has two: one 0.1 behind the spawn
    // point and one on it.
    ASSERT_EQ(before.size(), 4u);

    ASSERT_EQ(Start(unitA, true), 1);
    EXPECT_EQ(PathObjects(), 1u) << "no new path object";
    EXPECT_TRUE(Paths().IsDrawingPath());
    // PrevPoint is what spacing is measured from, so it must be restored from the stored path; if
    // it kept the start argument, the first new point would be measured from (0, 0).
    ExpectFlat(Paths().PrevPoint(), Vector3(-2.f, 0.f, -4.f), "starts at the last anchor");
    Feed(Drag(-1.f, -3.5f));
    Finish();

    const std::vector<Vector3> after = Anchors(*Path(1));
    ASSERT_EQ(after.size(), 5u);
    // Every old anchor is compared, the tail at index 0 included, since a continuation must not
    // aim the start segment afresh.
    for (size_t i = 0; i < before.size(); ++i) ExpectFlat(after[i], before[i], "an old anchor");
    ExpectFlat(after.back(), Vector3(-1.f, 0.f, -3.5f), "the new anchor");
    EXPECT_EQ(reports.back(), (PathReport{1, unitA, true}));
}

TEST_F(PathBuilding, ARedrawStartsAtTheOldFirstAnchorAndHidesTheOldRoadMeanwhile) {
    ASSERT_EQ(Start(unitA), 1);
    Feed(Drag(-1.f, -5.f));
    Feed(Drag(0.f, -4.f));
    Finish();
    // This reference is good only until Finish, whose report makes the listener destroy path 1
    // along with its road; both checks on it come before that.
    GameObject& oldRoad = Path(1)->GetGameObject().GetTransform().GetChild(0)->GetGameObject();
    ASSERT_TRUE(oldRoad.ActiveSelf());

    ASSERT_EQ(Start(unitA), 2);
    EXPECT_FALSE(oldRoad.ActiveSelf()) << "the old road is hidden while the new path is drawn";
    // No point has been fed yet, so these two anchors are the start segment alone. Path 1 was
    // aimed at (-1, -5), which put its point 0 near (-2.07, -6.07); a redraw starting from there
    // instead of from the anchor on the spawn point would miss by far more than kNear.
    const std::vector<Vector3> fresh = Anchors(*Path(2));
    ASSERT_EQ(fresh.size(), 2u);
    ExpectFlat(fresh[1], kSpawnA, "the old path's first anchor");
    ExpectFlat(fresh[0], kSpawnA + Vector3(0.f, 0.f, -Ironvale::PathsManager::FirstSegmentLength), "0.1 behind it");
    Feed(Drag(-3.f, -5.f));
    Finish();
    EXPECT_EQ(reports.back(), (PathReport{2, unitA, false}));
    EXPECT_EQ(Path(1), nullptr);
}

// minDrawDistance is 0.2, a squared distance: anchors come about 0.45 apart.
TEST_F(PathBuilding, BetweenAnchorsTheEndOfTheCurveFollowsTheFinger) {
    ASSERT_EQ(Start(unitA), 1);
    Feed(Drag(-2.f, -5.f));
    ASSERT_EQ(Segments(), 2);
    struct Step {
        const char* What;
        Vector3 Point;
        bool NewAnchor;
    };
    // Squared, the distances are 0.16, 0.1936, 0.2025 and 0.09, so only the third exceeds 0.2.
    // Each is measured from the last fixed anchor and not from the previous drag point, otherwise
    // a slow finger would never place one.
    const Step steps[] = {
        {"0.40 from the last anchor", Drag(-1.6f, -5.f), false},
        {"0.44 from it", Drag(-1.56f, -5.f), false},
        {"0.45 from it", Drag(-1.55f, -5.f), true},
        {"0.30 from the new one", Drag(-1.25f, -5.f), false},
    };
    Vector3 anchor = Drag(-2.f, -5.f);
    Vector3 anchorBefore = kSpawnA;
    for (const Step& step : steps) {
        const int32_t segments = Segments();
        Feed(step.Point);
        EXPECT_EQ(Segments(), segments + (step.NewAnchor ? 1 : 0)) << step.What;
        ExpectFlat(LastAnchor(), step.Point, step.What);
        // The old value of anchor moves to anchorBefore as the new one takes its place. Once
        // (-1.55, -5) becomes an anchor, the end that had been following the finger must be back
        // at (-2, -5), which the check on the second-last anchor proves.
        if (step.NewAnchor) anchorBefore = std::exchange(anchor, step.Point);
        // PrevPoint stays on the fixed anchor while the curve's end moves, so the two differ in
        // the steps that add no segment.
        ExpectFlat(Paths().PrevPoint(), anchor, step.What);
        // The anchor before the end stays where it was.
        const std::vector<Vector3> anchors = Anchors(Edited());
        ExpectFlat(anchors[anchors.size() - 2], anchorBefore, step.What);
    }
}

// maxEraseDistance is 0.4, squared, measured from the first anchor of the last segment.
TEST_F(PathBuilding, BackingUpErasesSegmentsDownToTheFirstOne) {
    ASSERT_EQ(Start(unitA), 1);
    // Three points one unit apart on top of the start segment make the four segments checked next.
    for (const float z : {-5.f, -4.f, -3.f}) Feed(Drag(-2.f, z));
    ASSERT_EQ(Segments(), 4);
    struct Step {
        const char* What;
        Vector3 Point;
        int32_t Segments;
        Vector3 End;
    };
    // The first point lies 0.7 from (-2, -4), where the last segment begins: 0.49 is over 0.4, so
    // it adds a segment instead of erasing. The next lies 0.1 from (-2, -3), the new segment's
    // beginning, and removes it. The end then rests on (-2, -3) and not on the finger at -3.1, so
    // a point that erases does not also drag the end.
    const Step steps[] = {
        {"back beside the last segment, beyond the erase limit: a new anchor", Drag(-2.7f, -4.f), 5, Drag(-2.7f, -4.f)},
        {"back over the last segment", Drag(-2.f, -3.1f), 4, Drag(-2.f, -3.f)},
        {"and over the next", Drag(-2.f, -4.f), 3, Drag(-2.f, -4.f)},
        {"and the next", Drag(-2.f, -5.f), 2, Drag(-2.f, -5.f)},
        {"to the start: the first segment is all that is left", Drag(-2.f, -6.f), 1, kSpawnA},
    };
    for (const Step& step : steps) {
        Feed(step.Point);
        EXPECT_EQ(Segments(), step.Segments) << step.What;
        // Removing a segment must take its three points with it and leave the shared anchor; a
        // stray control point would shift every later index.
        EXPECT_EQ(Edited().GetBezierPath().NumPoints(), 3 * step.Segments + 1) << step.What;
        ExpectFlat(LastAnchor(), step.End, step.What);
        ExpectFlat(Paths().PrevPoint(), step.End, step.What);
    }
}

// The start segment lies behind the unit and gives the path its initial heading. Its tail, point
// 0, must swing round so that the path leaves the spawn point towards the first drawn anchor.
TEST(PathBuildingCases, TheFirstAnchorReAimsTheStartSegmentAndOnlyItDoes) {
    struct Case {
        const char* What;
        Vector2 Direction;  // x, z
    };
    const Case cases[] = {{"east", {1.f, 0.f}}, {"west", {-1.f, 0.f}}, {"north-east", {0.6f, 0.8f}}};
    for (const Case& c : cases) {
        PathsWorld world;
        auto& paths = world.Paths();
        ASSERT_EQ(paths.StartNewPath(Drag(0.f, 0.f), world.unitA, false), 1);
        BezierPathComponent& path = *world.Path(1);
        // Read anew on each call, because point 0 moves between the checks.
        auto pointZero = [&] { return path.GetTransform().TransformPoint(path.GetBezierPath().GetPoint(0)); };
        // Checks the vector from point 0 to the spawn point: its length must stay
        // FirstSegmentLength however it is turned, and its direction must match. The Vector2 holds
        // x and z, so aim.y is a z value.
        auto expectAimed = [&](Vector2 direction, const std::string& what) {
            const Vector3 back = kSpawnA - pointZero();
            const Vector2 flat{back.x, back.z};
            EXPECT_NEAR(glm::length(flat), Ironvale::PathsManager::FirstSegmentLength, 2e-3f) << what;
            const Vector2 aim = glm::normalize(flat);
            EXPECT_NEAR(aim.x, direction.x, 1e-3f) << what;
            EXPECT_NEAR(aim.y, direction.y, 1e-3f) << what;
        };
        expectAimed({0.f, 1.f}, std::string(c.What) + ": a new path points along +z");

        const Vector2 d = c.Direction;
        paths.AddPointToCurrentEditingPath(Drag(kSpawnA.x + d.x, kSpawnA.z + d.y));
        // For "east" the first anchor is (-1, -6), so point 0 has to move from (-2, -6.1) to
        // (-2.1, -6).
        expectAimed(d, std::string(c.What) + ": aimed at the first anchor");
        // A turn later on leaves point 0 alone.
        paths.AddPointToCurrentEditingPath(Drag(kSpawnA.x + d.x - d.y, kSpawnA.z + d.y + d.x));
        // The second anchor is one unit along (-d.y, d.x), a right-angle turn, so a wrongly
        // repeated aim would show clearly.
        expectAimed(d, std::string(c.What) + ": after a second anchor");

        // Erased back to the first segment, the next anchor aims it again.
        paths.AddPointToCurrentEditingPath(Drag(kSpawnA.x + d.x, kSpawnA.z + d.y));
        // Each of these two points falls on the beginning of the last segment and erases it,
        // taking three segments down to one. Feeding the spawn point directly would not match the
        // last segment's beginning, one unit away.
        paths.AddPointToCurrentEditingPath(Drag(kSpawnA.x, kSpawnA.z));
        ASSERT_EQ(path.GetBezierPath().NumSegments(), 1) << c.What;
        paths.AddPointToCurrentEditingPath(Drag(kSpawnA.x - d.x, kSpawnA.z - d.y));
        // Aiming the opposite way makes a leftover of the first aim impossible to miss.
        expectAimed(-d, std::string(c.What) + ": aimed again after erasing back");
    }
}

TEST(PathBuildingCases, RefusedDrawingsChangeNothing) {
    struct Case {
        const char* What;
        std::function<void(PathsWorld&)> Setup;
        bool UnitA;  // else unit 0, as stick control would ask
        int32_t DrawingsBefore;
    };
    // Each setup leaves the level in a state that must turn StartNewPath down. In the third, B's
    // drawing is still open, so the values saved below are B's and must survive A's request.
    const Case cases[] = {
        {"after the level is complete", [](PathsWorld& w) { w.Core().CompleteLevel(false); }, true, 0},
        {"after the level is skipped", [](PathsWorld& w) { w.Core().CompleteLevel(true); }, true, 0},
        {"while another drawing goes on",
         [](PathsWorld& w) { ASSERT_EQ(w.Paths().StartNewPath(Drag(0.f, 0.f), w.unitB, false), 1); }, true, 1},
        {"for unit 0 while the level takes no new path", [](PathsWorld&) {}, false, 0},
    };
    for (const Case& c : cases) {
        // A new world for each case, since completing a level cannot be carried into the next one.
        // Worlds share the asset store, the screen and the level core, so one must be gone before
        // another is built.
        PathsWorld world;
        c.Setup(world);
        auto& paths = world.Paths();
        const int32_t unitBefore = paths.CurrentUnitId();
        const bool drawingBefore = paths.IsDrawingPath();
        const size_t objectsBefore = paths.GetTransform().ChildCount();
        const auto startsBefore = std::count(world.gameEvents.begin(), world.gameEvents.end(), "PathDrawingStart");

        EXPECT_EQ(paths.StartNewPath(Drag(1.f, -7.f), c.UnitA ? world.unitA : 0, false), -1) << c.What;
        EXPECT_EQ(paths.CurrentUnitId(), unitBefore) << c.What;
        EXPECT_EQ(paths.IsDrawingPath(), drawingBefore) << c.What;
        EXPECT_EQ(paths.GetTransform().ChildCount(), objectsBefore) << c.What;
        EXPECT_EQ(std::count(world.gameEvents.begin(), world.gameEvents.end(), "PathDrawingStart"), startsBefore)
            << c.What;
        // With no drawing open, stray points and a finish must have no effect. The case with B's
        // drawing skips this, because there they would rightly extend and report B's path.
        if (c.DrawingsBefore == 0) {
            paths.AddPointToCurrentEditingPath(Drag(1.f, -5.f));
            paths.FinishEditingPath();
            EXPECT_TRUE(world.reports.empty()) << c.What;
        }
    }

    // Through the finger too: the field input still reports the drag, the builder draws nothing.
    PathsWorld world;
    // Completed before the press, so the refusal meets the drag's very first event.
    world.Core().CompleteLevel(false);
    world.BeginOn("SpawnA");
    world.DragTo({-2.5f, 0.f, -4.f});
    world.Up(0);
    EXPECT_EQ(world.begins.size(), 1u);
    EXPECT_EQ(world.Paths().GetTransform().ChildCount(), 0u);
    EXPECT_TRUE(world.reports.empty());
}

// An anchor that would stand past an obstacle steps back towards where the path comes from.
TEST(PathBuildingCases, TheObstacleBackStepLandsOnTheFreeSide) {
    struct Case {
        const char* What;
        std::vector<Vector3> Before;  // anchors drawn first
        Vector3 Point;
        bool NewAnchor;
        Vector3 End;  // the path's end afterwards
    };
    // This approach ends at (0, -3), facing the wall's near side at z = -0.5 with 2.5 units of
    // free ground between.
    const std::vector<Vector3> upToTheWall{Drag(-1.f, -5.f), Drag(0.f, -4.f), Drag(0.f, -3.f)};
    std::vector<Vector3> closeToTheWall = upToTheWall;
    closeToTheWall.push_back(Drag(0.f, -1.f));
    // Straight ahead the wall is met at z = -0.5, and one unit back gives -1.5. Obliquely the line
    // (1, 4) meets it 2.5/4 of the way along its length of √17, at about 2.58; less one that is
    // 1.58, or roughly (0.38, -1.47). From (0, -1) the wall is only 0.5 away, so stepping back one
    // unit would land behind the last anchor, and none is added.
    const Case cases[] = {
        {"across the wall: one unit short of it", upToTheWall, Drag(0.f, 2.f), true, Drag(0.f, -1.5f)},
        {"across the wall, obliquely", upToTheWall, Drag(1.f, 1.f), true,
         Drag(0.f, -3.f) + glm::normalize(Vector3(1.f, 0.f, 4.f)) * (2.5f / 4.f * std::sqrt(17.f) - 1.f)},
        {"too near the wall for another anchor", closeToTheWall, Drag(0.f, 2.f), false, Drag(0.f, -1.f)},
        {"nothing in the way", upToTheWall, Drag(3.f, -1.f), true, Drag(3.f, -1.f)},
    };
    for (const Case& c : cases) {
        PathsWorld world;
        auto& paths = world.Paths();
        ASSERT_EQ(paths.StartNewPath(Drag(0.f, 0.f), world.unitA, false), 1);
        for (const Vector3& point : c.Before) paths.AddPointToCurrentEditingPath(point);
        const int32_t segments = world.Path(1)->GetBezierPath().NumSegments();
        paths.AddPointToCurrentEditingPath(c.Point);
        EXPECT_EQ(world.Path(1)->GetBezierPath().NumSegments(), segments + (c.NewAnchor ? 1 : 0)) << c.What;
        const Vector3 end = Anchors(*world.Path(1)).back();
        ExpectFlat(end, c.End, c.What, 2e-3f);
        // The next spacing is measured from PrevPoint, so it must hold the stepped-back position
        // and not the finger's place beyond the wall.
        ExpectFlat(paths.PrevPoint(), c.End, c.What, 2e-3f);
        EXPECT_LT(end.z, -0.5f) << c.What << ": on the side the path comes from";
    }
}

TEST_F(PathBuilding, AFingerDrawsARoadThatIsReportedWhenItLifts) {
    BeginOn("SpawnA");
    EXPECT_TRUE(Paths().IsDrawingPath());
    EXPECT_EQ(std::count(gameEvents.begin(), gameEvents.end(), "PathDrawingStart"), 1);
    // DragTo allows for the input's pointer shift, so the drawn points, not the finger itself,
    // land on these coordinates.
    for (const float z : {-5.f, -4.f, -3.f}) DragTo({-2.5f, 0.f, z});
    EXPECT_TRUE(reports.empty());
    Up(0);
    EXPECT_FALSE(Paths().IsDrawingPath());
    // Comparing the whole list also proves that lifting the finger reports once.
    ASSERT_EQ(reports, (std::vector<PathReport>{{1, unitA, false}}));

    BezierPathComponent* path = Path(1);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetGameObject().Name(), "path_1");
    EXPECT_EQ(static_cast<const Platform::Component*>(path), Core().GetPathById(1));
    ExpectFlat(Anchors(*path).back(), {-2.5f, 0.f, -3.f}, "the last anchor", 2e-3f);
    // The straight lines between the anchors already add up to about 3.12 from the spawn point
    // (1.12 + 1 + 1), and a curve through them cannot be shorter.
    EXPECT_GT(path->Path().Length(), 3.f);

    // The road wears the unit's look, and its renderer shows the mesh the road built.
    auto* road = path->GetComponent<Platform::Bezier::RoadMeshComponent>();
    ASSERT_NE(road, nullptr);
    EXPECT_FLOAT_EQ(road->RoadWidth(), 0.5f);
    EXPECT_FLOAT_EQ(road->Thickness(), 0.05f);
    EXPECT_FLOAT_EQ(road->TextureTiling(), 2.f);
    EXPECT_TRUE(road->FlattenSurface());
    EXPECT_EQ(road->Material(), "materials/road");
    auto* filter = path->GetGameObject().GetComponentInChildren<Platform::Geometry::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->SharedMesh(), nullptr);
    EXPECT_FALSE(filter->SharedMesh()->Empty());
    // Compares vertex positions, so a filter still showing a mesh from an earlier stage of the
    // drawing would fail.
    EXPECT_EQ(filter->SharedMesh()->Positions, road->RoadMesh().Positions);
    auto* renderer = path->GetGameObject().GetComponentInChildren<Platform::Render::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->SharedMaterial().AssetPath(), "materials/road");

    // No engine step follows, so the lookup has to forget the path within the call itself.
    Paths().DestroyPathById(1);
    EXPECT_EQ(Path(1), nullptr) << "destroyed at once";
}

}  // namespace
}  // namespace PathsTesting
