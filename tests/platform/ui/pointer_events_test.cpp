/*
 * Scripts touches and a mouse against a small scene and checks which objects hear about them.
 * Down, Move and Up put one input into the script and step the engine once, and recorder
 * components on the scene's objects write what they receive into a shared journal, which the tests
 * compare entry by entry. An entry reads object, event, pointer number and, after the @, the
 * object then under the pointer. Some tests also look at the event system's own pointer data or at
 * a button's state and clicks.
 */
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "ui_fixture.h"

using namespace Testing;
using Platform::UI::Button;
using Platform::UI::CanvasGroup;
using Platform::UI::SelectionState;
using Lines = std::vector<std::string>;

namespace {

// A level in miniature: the camera behind the player's side looking down at the field, a spawn
// point that takes drags, the unit standing on it and the end-of-path marker below it, the ground,
// and a screen canvas with a button at the top.
class PointerTest : public UiTest {
protected:
    PointerTest() {
        MakeMainCamera({0.f, 12.f, -12.f}, {45.f, 0.f, 0.f});
        UseGeometry();
        GameObject& ground = GameObject::Create("Ground");
        ground.AddComponent<TestGround>();

        spawn = &GameObject::Create("SpawnPoint");
        spawn->GetTransform().SetPosition({0.f, 0.f, -4.f});
        // The recorder sits on the parent, while the unit and the marker are its children without
        // handlers, so a drag that starts on either has to climb to reach it.
        field = &spawn->AddComponent<DragRecorder>(&journal);
        unit = &MakeSphere("Unit", {0.f, 0.5f, -4.f}, 0.5f, &spawn->GetTransform());
        marker = &MakeSphere("EndPathMarker", {2.f, 0.3f, 2.f}, 0.3f, &spawn->GetTransform());
        marker->SetTag("EndPathMarker");

        Canvas& canvas = MakeCanvas("Hud");
        // Hung 40 below the top edge, 300 by 150 in size. On a 1080 by 1920 screen at one unit a
        // pixel that is x 390 to 690 and y 1730 to 1880, which holds kSpeedPoint.
        speed = &MakeRect(canvas, "Speed", {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -40.f}, {300.f, 150.f})
                     .GetGameObject();
        speed->AddComponent<Image>();
        speed->AddComponent<PointerRecorder>(&journal);
        engine.Step();
    }

    // The step makes the input take effect before the next one is scripted, so a test can look at
    // the pointer or the journal right after a call.
    void Down(int finger, Vector2 at) {
        script.TouchDown(finger, at);
        engine.Step();
    }
    void Move(int finger, Vector2 at) {
        script.TouchMove(finger, at);
        engine.Step();
    }
    void Up(int finger, Vector2 at) {
        script.TouchUp(finger, at);
        engine.Step();
    }

    [[nodiscard]] Vector2 UnitPoint() const { return OnScreen(unit->GetTransform().Position()); }
    [[nodiscard]] static Vector2 GroundPoint(float x, float z) { return OnScreen({x, 0.f, z}); }
    static constexpr Vector2 kSpeedPoint{540.f, 1800.f};

    GameObject* spawn = nullptr;
    DragRecorder* field = nullptr;
    GameObject* unit = nullptr;
    GameObject* marker = nullptr;
    GameObject* speed = nullptr;
};

TEST_F(PointerTest, PressDragAndReleaseAcrossTheSceneDeliverExactlyTheseEvents) {
    // A tap on the screen button: it enters, presses, releases, clicks and leaves.
    Down(0, kSpeedPoint);
    Up(0, kSpeedPoint);
    // A drag from the unit over the ground and onto the button, released there.
    const Vector2 start = UnitPoint();
    Down(0, start);
    // This first move of 20 pixels yields both BeginDrag and the first Drag. The press began on
    // the unit, so the release over the button gives it no Up or Click.
    Move(0, start + Vector2(0.f, 20.f));
    Move(0, GroundPoint(1.f, 0.f));
    Move(0, GroundPoint(2.f, 4.f));
    Move(0, kSpeedPoint);
    Up(0, kSpeedPoint);

    EXPECT_EQ(journal, (Lines{
                           "Speed.Enter#0@Speed",
                           "Speed.Down#0@Speed",
                           "Speed.Up#0@Speed",
                           "Speed.Click#0@Speed",
                           "Speed.Exit#0@Speed",
                           // The unit handles nothing: its drags go up to the spawn point.
                           "SpawnPoint.BeginDrag#0@Unit",
                           "SpawnPoint.Drag#0@Unit",
                           "SpawnPoint.Drag#0@Ground",
                           "SpawnPoint.Drag#0@Ground",
                           // Over the button the drag goes on; the button only sees the finger pass.
                           "Speed.Enter#0@Speed",
                           "SpawnPoint.Drag#0@Speed",
                           "SpawnPoint.EndDrag#0@Speed",
                           "Speed.Exit#0@Speed",
                       }));
    // One position per Drag entry above. The size is asserted because the next line would
    // otherwise read past the end of a short list.
    ASSERT_EQ(field->Positions.size(), 4u);
    EXPECT_EQ(field->Positions[1], GroundPoint(1.f, 0.f)) << "drag events carry the pointer's screen position";
}

TEST_F(PointerTest, DragsFromTheEndOfPathMarkerReachTheSpawnPointAbove) {
    const Vector2 start = OnScreen(marker->GetTransform().Position());
    Down(0, start);
    Move(0, start + Vector2(15.f, 0.f));
    Up(0, start + Vector2(15.f, 0.f));
    EXPECT_EQ(journal, (Lines{"SpawnPoint.BeginDrag#0@EndPathMarker", "SpawnPoint.Drag#0@EndPathMarker",
                              "SpawnPoint.EndDrag#0@EndPathMarker"}));
}

TEST_F(PointerTest, ADragOnEmptyGroundReachesNobody) {
    Down(0, GroundPoint(-3.f, 5.f));
    // Read while the finger is down. The ground has no recorder on it and no parent, so the drag
    // that follows leaves the journal empty although the hit is real.
    const PointerEventData* data = events.FindPointer(0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ObjectUnderPointer()->Name(), "Ground");
    EXPECT_FALSE(data->PointerCurrentRaycast.IsInterface);
    EXPECT_NEAR(data->PointerCurrentRaycast.WorldPosition.x, -3.f, 1e-3f);
    EXPECT_NEAR(data->PointerCurrentRaycast.WorldPosition.z, 5.f, 1e-3f);
    Move(0, GroundPoint(0.f, 0.f));
    Up(0, GroundPoint(0.f, 0.f));
    EXPECT_TRUE(journal.empty());
}

TEST_F(PointerTest, ARefusedDragGetsNothingMoreUntilTheNextPress) {
    // The recorder still logs the BeginDrag it refuses, but no Drag or EndDrag may follow, not
    // even on release.
    field->RefuseAll = true;
    const Vector2 start = UnitPoint();
    Down(0, start);
    Move(0, start + Vector2(0.f, 30.f));
    Move(0, GroundPoint(1.f, 0.f));
    Up(0, GroundPoint(1.f, 0.f));
    EXPECT_EQ(journal, (Lines{"SpawnPoint.BeginDrag#0@Unit"}));

    journal.clear();
    field->RefuseAll = false;
    Down(0, start);
    Move(0, start + Vector2(0.f, 30.f));
    Up(0, start + Vector2(0.f, 30.f));
    EXPECT_EQ(journal, (Lines{"SpawnPoint.BeginDrag#0@Unit", "SpawnPoint.Drag#0@Unit", "SpawnPoint.EndDrag#0@Unit"}))
        << "the next press starts afresh";
}

TEST_F(PointerTest, ASecondFingerDragsWhileTheFirstIsLive) {
    GameObject& other = GameObject::Create("OtherSpawn");
    other.AddComponent<DragRecorder>(&journal);
    GameObject& otherUnit = MakeSphere("OtherUnit", {-3.f, 0.5f, -4.f}, 0.5f, &other.GetTransform());
    const Vector2 a = UnitPoint();
    const Vector2 b = OnScreen(otherUnit.GetTransform().Position());

    Down(0, a);
    Move(0, a + Vector2(0.f, 20.f));
    Down(1, b);
    Move(1, b + Vector2(0.f, 20.f));
    Move(0, a + Vector2(0.f, 40.f));
    Up(1, b + Vector2(0.f, 20.f));
    // At 120 pixels the finger has left the unit for the ground, yet the drag stays with the spawn
    // point where it began, and lifting finger 1 has not disturbed it.
    Move(0, a + Vector2(0.f, 120.f));
    Up(0, a + Vector2(0.f, 120.f));
    EXPECT_EQ(journal, (Lines{
                           "SpawnPoint.BeginDrag#0@Unit",
                           "SpawnPoint.Drag#0@Unit",
                           "OtherSpawn.BeginDrag#1@OtherUnit",
                           "OtherSpawn.Drag#1@OtherUnit",
                           "SpawnPoint.Drag#0@Unit",
                           "OtherSpawn.EndDrag#1@OtherUnit",
                           "SpawnPoint.Drag#0@Ground",
                           "SpawnPoint.EndDrag#0@Ground",
                       }));
}

TEST_F(PointerTest, AHandlerThatTakesOneDragAtATimeRefusesTheSecondFingerAndKeepsTheFirst) {
    field->OneAtATime = true;  // as the field input does with its shared "taking input" flag
    const Vector2 a = UnitPoint();
    Down(0, a);
    Move(0, a + Vector2(0.f, 20.f));
    // The second finger lands on the same unit 10 pixels to the side, so both drags climb to the
    // one recorder. Its release must not end the first finger's drag.
    Down(1, a + Vector2(10.f, 0.f));
    Move(1, a + Vector2(10.f, 40.f));
    Move(1, a + Vector2(10.f, 60.f));
    Move(0, a + Vector2(0.f, 40.f));
    Up(1, a + Vector2(10.f, 60.f));
    Up(0, a + Vector2(0.f, 40.f));
    EXPECT_EQ(journal, (Lines{
                           "SpawnPoint.BeginDrag#0@Unit",
                           "SpawnPoint.Drag#0@Unit",
                           "SpawnPoint.BeginDrag#1@Unit",  // refused
                           "SpawnPoint.Drag#0@Unit",
                           "SpawnPoint.EndDrag#0@Unit",
                       }));
    EXPECT_EQ(field->Live, 0);
}

TEST_F(PointerTest, TheInterfaceComesBeforeTheWorldUnlessItLetsThePointerThrough) {
    Canvas& overlay = MakeCanvas("Overlay");
    // Anchors at opposite corners with zero size stretch the cover over the whole canvas, and its
    // Image gives the pointer something to hit.
    GameObject& cover = MakeRect(overlay, "Cover", {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f})
                            .GetGameObject();
    cover.AddComponent<Image>();
    const Vector2 start = UnitPoint();
    Down(0, start);
    EXPECT_TRUE(events.IsPointerOverInterface(0));
    EXPECT_EQ(events.FindPointer(0)->ObjectUnderPointer(), &cover);
    Move(0, start + Vector2(0.f, 30.f));
    Up(0, start + Vector2(0.f, 30.f));
    EXPECT_TRUE(journal.empty()) << "the cover takes the press; nothing under it hears it";

    // The cover stays in place but lets the pointer pass, so the press reaches the unit and gives
    // BeginDrag, Drag and EndDrag, the three entries counted below.
    cover.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    Down(0, start);
    EXPECT_FALSE(events.IsPointerOverInterface(0));
    Move(0, start + Vector2(0.f, 30.f));
    Up(0, start + Vector2(0.f, 30.f));
    EXPECT_EQ(journal.size(), 3u) << "through the group, the drag reaches the spawn point again";

    // Layers outside the event mask are not hit: the ray goes on to the ground.
    unit->SetLayer(2);
    // The cover still lets the pointer through here, so it is the unit's new layer that changes
    // the hit.
    Down(0, start);
    EXPECT_EQ(events.FindPointer(0)->ObjectUnderPointer()->Name(), "Ground");
    Up(0, start);
}

TEST_F(PointerTest, AMouseHoveringEntersAndLeavesParentAndChildOnce) {
    Canvas& canvas = MakeCanvas("Panel");
    Image& parent = MakeImage(canvas, "Parent", {0.f, 0.f}, {400.f, 400.f});
    parent.GetGameObject().AddComponent<PointerRecorder>(&journal);
    Image& child = MakeImage(parent, "Child", {0.f, 0.f}, {100.f, 100.f});
    child.GetGameObject().AddComponent<PointerRecorder>(&journal);
    // Around the centre (540, 960) the parent spans x 340 to 740 and the child 490 to 590, so x
    // 690 is on the parent but off the child.
    const Vector2 outside{100.f, 100.f}, onParent{540.f + 150.f, 960.f}, onChild{540.f, 960.f};
    // Moving onto the child does not leave the parent, since the child sits below it in the
    // hierarchy; hence five moves give four entries. The mouse shows up as pointer -1.
    for (const Vector2 at : {outside, onParent, onChild, onParent, outside}) {
        script.MouseMove(at);
        engine.Step();
    }
    EXPECT_EQ(journal, (Lines{
                           "Parent.Enter#-1@Parent",
                           "Child.Enter#-1@Child",
                           "Child.Exit#-1@Parent",
                           "Parent.Exit#-1@Ground",
                       }));
}

TEST_F(PointerTest, ADragTakesThePressFromAButtonInsideTheDraggedList) {
    Canvas& canvas = MakeCanvas("Shop");
    Image& list = MakeImage(canvas, "List", {0.f, 0.f}, {800.f, 400.f});
    list.GetGameObject().AddComponent<DragRecorder>(&journal);
    Image& item = MakeImage(list, "Item", {0.f, 0.f}, {200.f, 200.f});
    Button& button = item.GetGameObject().AddComponent<Button>();
    int clicks = 0;
    button.OnClick.Subscribe([&] { ++clicks; });

    // A small wobble stays a tap.
    Down(0, {540.f, 960.f});
    // The wobble is about 5.8 pixels long and stays a tap; the 20 pixels further down start a
    // drag.
    Move(0, {545.f, 963.f});
    Up(0, {545.f, 963.f});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(journal.empty());

    // A real drag: the list scrolls, the button lets go without a click.
    Down(0, {540.f, 960.f});
    EXPECT_EQ(button.CurrentState(), SelectionState::Pressed);
    Move(0, {560.f, 960.f});
    // The press is lost as soon as the drag starts, before the finger lifts, so the release does
    // not click and the count stays at 1.
    EXPECT_NE(button.CurrentState(), SelectionState::Pressed);
    Up(0, {560.f, 960.f});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(journal, (Lines{"List.BeginDrag#0@Item", "List.Drag#0@Item", "List.EndDrag#0@Item"}));
}

TEST_F(PointerTest, WithoutAWorldRaycasterOnlyTheInterfaceIsHit) {
    // With no raycaster for the scene, a press on the unit finds nothing, not even the ground,
    // while the button on the canvas is still hit.
    events.SetWorldRaycaster(nullptr);
    Down(0, UnitPoint());
    EXPECT_EQ(events.FindPointer(0)->ObjectUnderPointer(), nullptr);
    Up(0, UnitPoint());
    Down(0, kSpeedPoint);
    EXPECT_EQ(events.FindPointer(0)->ObjectUnderPointer(), speed);
    Up(0, kSpeedPoint);
}

}  // namespace
