// The finger on the field: which drags start, which points get through, where they sit, and that
// one stuck flag can never lock drawing. Fingers go through scripted input and the real pointer
// event system over real colliders (see paths_world.h for the field).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/static_global_settings.h"
#include "paths/touch_stick_input.h"
#include "paths_world.h"
#include "platform/input/touch_stick.h"

namespace PathsTesting {
namespace {

using Ironvale::LevelFieldInput;
using Ironvale::StaticGlobalSettings;

constexpr float kNear = 1e-3f;

Vector3 Ground(float x, float z) { return {x, 0.f, z}; }

void ExpectPoint(const Vector3& actual, const Vector3& expected, const std::string& what, float tolerance = kNear) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_FLOAT_EQ(actual.y, LevelFieldInput::PathConstY) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

using FieldInput = PathsFixture;

TEST_F(FieldInput, ADragWhoseStartMissesTheStartZonePublishesNothingAndLocksNothing) {
    // The bare spawn point takes the press (its collider is not on the start zone).
    const Vector2 at = OnScreen(Spawn("Bare").GetTransform().Position() + Vector3(0.f, 0.1f, 0.f));
    Down(0, at);
    Move(0, at + Vector2(0.f, 12.f));
    Move(0, OnScreen(Ground(0.f, -5.f)));
    Up(0);
    EXPECT_TRUE(begins.empty());
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(LevelFieldInput::IsDragLive());
    EXPECT_FALSE(Paths().IsDrawingPath());

    // The next drag, from a real start zone, goes through.
    BeginOn("SpawnA");
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0].UnitId, unitA);
    EXPECT_FALSE(begins[0].ContinuePath);
    EXPECT_TRUE(LevelFieldInput::IsDragLive());
}

TEST_F(FieldInput, ASecondFingerIsRefusedWhileTheFirstDrawsUndisturbed) {
    BeginOn("SpawnA", 0);
    DragTo(Ground(-2.5f, -4.5f), "SpawnA", 0);
    BeginOn("SpawnB", 1);
    Move(1, OnScreen(Ground(3.f, -3.f)));
    DragTo(Ground(-2.5f, -3.5f), "SpawnA", 0);
    Move(1, OnScreen(Ground(3.f, -2.f)));
    Up(1);
    EXPECT_EQ(ends, 0) << "the refused finger's lift ends nothing";
    DragTo(Ground(-2.5f, -2.5f), "SpawnA", 0);
    Up(0);

    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0].UnitId, unitA);
    EXPECT_EQ(ends, 1);
    // The begin frame's own point, then the first finger's three.
    ASSERT_EQ(points.size(), 4u);
    ExpectPoint(points[1], Ground(-2.5f, -4.5f), "first finger");
    ExpectPoint(points[2], Ground(-2.5f, -3.5f), "first finger, after the second pressed");
    ExpectPoint(points[3], Ground(-2.5f, -2.5f), "first finger, after the second lifted");
}

// The wall stands at x -1.5 … 1.5, z -0.5 … 0.5; sweeps have radius 0.3 and reach 0.3 further.
TEST_F(FieldInput, PointsWhoseSweepMeetsAnObstacleAreDroppedAndDrawingGoesOnRoundIt) {
    struct Step {
        const char* What;
        Vector3 Target;
        bool Accepted;
    };
    const Step steps[] = {
        {"up the west side", Ground(-2.5f, -5.f), true},
        {"up the west side", Ground(-2.5f, -3.5f), true},
        {"before the wall", Ground(-2.5f, -2.f), true},
        {"across the wall", Ground(0.f, 1.f), false},
        {"clear of the wall from the dropped point, not from the last accepted one", Ground(0.5f, 1.2f), false},
        {"round the corner", Ground(-2.5f, -0.5f), true},
        {"past the corner", Ground(-2.5f, 1.2f), true},
        {"along the far side", Ground(0.5f, 1.2f), true},
        {"short of the wall, but the margin reaches it", Ground(0.5f, 1.05f), false},
        {"away from the wall", Ground(1.f, 1.6f), true},
    };
    BeginOn("SpawnA");
    for (const Step& step : steps) {
        const size_t before = points.size();
        DragTo(step.Target);
        ASSERT_EQ(points.size(), before + (step.Accepted ? 1u : 0u)) << step.What;
        if (step.Accepted) ExpectPoint(points.back(), step.Target, step.What);
        ExpectPoint(Input("SpawnA").PrevPoint(), points.back(), step.What);
    }
}

// maxDrawDistance is 2 and is compared with the squared distance from the last accepted point.
TEST(FieldInputCases, BackOnTheFieldDrawingResumesOnlyNearTheLastAcceptedPoint) {
    struct Case {
        const char* What;
        bool LeaveField;
        float Jump;  // straight ahead of the last accepted point (world units)
        bool Resumes;
    };
    const Case cases[] = {
        {"left and came back near", true, 1.f, true},
        {"left and came back just inside the limit (1.96)", true, 1.4f, true},
        {"left and came back just outside it (2.25)", true, 1.5f, false},
        {"left and came back far", true, 3.f, false},
        {"a long step without leaving the field", false, 3.f, true},
    };
    for (const Case& c : cases) {
        PathsWorld world;
        const Vector3 last = Ground(-2.5f, -4.f);
        world.BeginOn("SpawnA");
        world.DragTo(last);
        if (c.LeaveField) {
            world.Move(0, world.OffField());
            EXPECT_TRUE(world.Input("SpawnA").OutOfField()) << c.What;
        }
        const size_t before = world.points.size();
        world.DragTo(last + Vector3(0.f, 0.f, c.Jump));
        ASSERT_EQ(world.points.size(), before + (c.Resumes ? 1u : 0u)) << c.What;
        EXPECT_EQ(world.Input("SpawnA").OutOfField(), !c.Resumes) << c.What;
        // Coming near the last accepted point always resumes.
        world.DragTo(last + Vector3(0.f, 0.f, 0.5f));
        ExpectPoint(world.points.back(), last + Vector3(0.f, 0.f, 0.5f), c.What);
    }
}

TEST_F(FieldInput, EveryPointSitsAtPathHeightAndTheMarkerWaitsOnTheLastAcceptedOne) {
    BeginOn("SpawnA");
    DragTo(Ground(2.5f, -3.f));
    DragTo(Ground(3.5f, 1.f));
    DragTo({4.f, 0.5f, 3.f});  // on the plateau, half a unit up
    DragTo(Ground(3.5f, 1.f));
    const size_t accepted = points.size();
    DragTo(Ground(0.f, -1.5f));  // behind the wall: refused
    ASSERT_EQ(points.size(), accepted);
    Up(0);

    ASSERT_EQ(begins.size(), 1u);
    EXPECT_FLOAT_EQ(begins[0].Point.y, LevelFieldInput::PathConstY) << "the start zone's top is at 0.1";
    for (const Vector3& point : points) EXPECT_FLOAT_EQ(point.y, LevelFieldInput::PathConstY);
    ExpectPoint(points[points.size() - 2], Ground(4.f, 3.f), "on the plateau");
    const Vector3 marker = Named("MarkerA").GetTransform().Position();
    ExpectPoint(marker, Ground(3.5f, 1.f), "the end-of-path marker");

    // A drag from the marker continues the unit's path, anchored at the marker.
    const Vector2 at = OnScreen(marker + Vector3(0.f, 0.25f, 0.f));
    Down(0, at);
    Move(0, at + Vector2(0.f, 12.f));
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_EQ(begins[1].UnitId, unitA);
    EXPECT_TRUE(begins[1].ContinuePath);
    ExpectPoint(points.back(), Ground(3.5f, 1.f), "the first point of the continued drag", 0.02f);
}

TEST(FieldInputCases, WithNormalizationOffTheRayGoesThroughTheRawPointer) {
    for (const bool normalization : {true, false}) {
        PathsWorld world;
        StaticGlobalSettings::Instance()->pathDrawingNormalization = normalization;
        // Off the unit's centre, on the spawn point's start zone.
        world.BeginOn("SpawnA", 0, {30.f, 0.f});
        const Vector3 spawn = world.Spawn("SpawnA").GetTransform().Position();
        const Vector2 pressed = world.OnScreen(spawn + Vector3(0.f, 0.1f, 0.f)) + Vector2(30.f, 0.f);
        const Vector2 begunAt = pressed + Vector2(0.f, 12.f);
        const Vector2 shift =
            normalization ? world.OnScreen(spawn) - begunAt : Vector2(0.f);
        const Vector2 pointer = begunAt + Vector2(-40.f, 150.f);
        world.Move(0, pointer);
        const std::string what = normalization ? "normalized" : "raw";
        ExpectPoint(world.points.back(), world.OnPlane(pointer + shift), what, 2e-3f);
        EXPECT_NEAR(world.Input("SpawnA").PointerShift().x, shift.x, 1e-3f) << what;
        EXPECT_NEAR(world.Input("SpawnA").PointerShift().y, shift.y, 1e-3f) << what;
    }
}

// Where the unit stands when the finger presses it decides what the drag does: on its point it
// draws anew with the drawing moved under the point (the finger touched it off-centre); on its
// end-of-path marker (where it stands after a round, hiding the marker) it continues the path from
// the marker; elsewhere (here: on the other point's start zone) it draws under the finger.
TEST(FieldInputCases, WhereThePressedUnitStandsDecidesContinuingAndTheOffset) {
    enum class Stand { OnItsPoint, OnItsMarker, AwayFromItsPoint };
    struct Case {
        const char* What;
        Stand Where;
        bool Continues;
        bool Shifted;  // the drawing is moved by the offset from the pressed unit to the anchor
    };
    const Case cases[] = {
        {"on its point", Stand::OnItsPoint, false, true},
        {"on its marker", Stand::OnItsMarker, true, true},
        {"away from its point", Stand::AwayFromItsPoint, false, false},
    };
    for (const Case& c : cases) {
        PathsWorld world;
        // A first path, so the marker waits at its end.
        world.BeginOn("SpawnA");
        world.DragTo(Ground(-2.f, -4.f));
        world.DragTo(Ground(-2.f, -2.5f));
        world.Up(0);
        const Vector3 marker = world.Named("MarkerA").GetTransform().Position();
        ExpectPoint(marker, Ground(-2.f, -2.5f), c.What);

        Platform::Transform& body = *world.Unit(world.unitA)->Transform();
        const Vector3 spawn = world.Spawn("SpawnA").GetTransform().Position();
        const Vector3 stand = c.Where == Stand::OnItsPoint    ? spawn
                              : c.Where == Stand::OnItsMarker ? Vector3(marker.x, 0.f, marker.z)
                                                              : world.Spawn("SpawnB").GetTransform().Position();
        body.SetPosition(stand);
        world.engine->Step();

        // Off the body's centre, then past the drag threshold.
        const Vector2 pressed = world.OnScreen(stand + Vector3(0.f, 0.5f, 0.f)) + Vector2(12.f, 0.f);
        world.Down(0, pressed);
        const Vector2 begunAt = pressed + Vector2(0.f, 12.f);
        world.Move(0, begunAt);
        ASSERT_EQ(world.begins.size(), 2u) << c.What;
        EXPECT_EQ(world.begins[1].UnitId, world.unitA) << c.What;
        EXPECT_EQ(world.begins[1].ContinuePath, c.Continues) << c.What;

        const Vector3 anchor = c.Continues ? marker : spawn;
        const Vector2 shift = c.Shifted ? world.OnScreen(anchor) - begunAt : Vector2(0.f);
        const Vector2 pointer = begunAt + Vector2(-30.f, 120.f);
        world.Move(0, pointer);
        ExpectPoint(world.points.back(), world.OnPlane(pointer + shift), c.What, 2e-3f);
        world.Up(0);
    }
}

// The shared flag must never outlive the drag of the spawn point that set it.
TEST(FieldInputCases, ASpawnPointThatGoesMidDragReleasesTheDrag) {
    struct Case {
        const char* What;
        bool Destroy;    // else switched off
        int EndsHeard;   // switched off ends the drag as a lift would; a destroyed one goes quietly
    };
    const Case cases[] = {{"switched off", false, 1}, {"destroyed", true, 0}};
    for (const Case& c : cases) {
        PathsWorld world;
        world.BeginOn("SpawnA");
        world.DragTo(Ground(-2.5f, -4.5f));
        ASSERT_TRUE(LevelFieldInput::IsDragLive()) << c.What;
        if (c.Destroy) {
            Platform::Object::Destroy(&world.Spawn("SpawnA"));
        } else {
            world.Input("SpawnA").SetEnabled(false);
        }
        world.engine->Step();
        EXPECT_FALSE(LevelFieldInput::IsDragLive()) << c.What;
        EXPECT_EQ(world.ends, c.EndsHeard) << c.What;
        world.Up(0);

        world.BeginOn("SpawnB", 1);
        ASSERT_EQ(world.begins.size(), 2u) << c.What;
        EXPECT_EQ(world.begins[1].UnitId, world.unitB) << c.What;
    }
}

// ---------------------------------------------------------------- touch stick

TEST_F(FieldInput, TheTouchStickPublishesRealChangesAndTheReleaseOnce) {
    GameObject& holder = GameObject::Create("StickHolder");
    auto& stick = holder.AddComponent<Platform::Input::TouchStick>();
    holder.AddComponent<Ironvale::TouchStickInput>().SetTouchStick(&stick);
    std::vector<Vector2> published;
    Ironvale::TouchStickInput::OnMoveDirectionChanged.Subscribe(this, [&](Vector2 d) { published.push_back(d); });

    const float radius = stick.RadiusPixels();
    const Vector2 origin{540.f, 400.f};
    struct Step {
        const char* What;
        int Action;  // 0 down, 1 move, 2 up, 3 nothing
        Vector2 Knob;  // in stick radii from the origin
        std::vector<Vector2> Published;
    };
    const Step steps[] = {
        {"held at the centre: still zero", 0, {0.f, 0.f}, {}},
        {"pushed right", 1, {0.5f, 0.f}, {{0.5f, 0.f}}},
        {"a wobble", 1, {0.52f, 0.f}, {}},
        {"turned enough", 1, {0.5f, 0.06f}, {{0.5f, 0.06f}}},
        {"let go", 2, {0.5f, 0.06f}, {{0.f, 0.f}}},
        {"nothing more", 3, {}, {}},
    };
    for (const Step& step : steps) {
        published.clear();
        const Vector2 at = origin + step.Knob * radius;
        if (step.Action == 0) Down(3, at);
        if (step.Action == 1) Move(3, at);
        if (step.Action == 2) Up(3);
        if (step.Action == 3) engine->Step();
        ASSERT_EQ(published.size(), step.Published.size()) << step.What;
        for (size_t i = 0; i < published.size(); ++i) {
            EXPECT_NEAR(published[i].x, step.Published[i].x, 1e-4f) << step.What;
            EXPECT_NEAR(published[i].y, step.Published[i].y, 1e-4f) << step.What;
        }
    }
    Ironvale::TouchStickInput::OnMoveDirectionChanged.UnsubscribeAll(this);
}

}  // namespace
}  // namespace PathsTesting
