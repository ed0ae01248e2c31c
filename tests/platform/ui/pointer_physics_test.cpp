/*
 * Drives one finger through scripted touches over a small scene and checks which handlers run, as
 * a journal of strings. The fixture's constructor builds the world and the screen canvas, and its
 * touch helpers each queue one touch and step the engine so that it is dispatched. The recorders
 * on the spawn point and on the button write to the same journal, so its order is the order of
 * delivery across world and interface.
 */
#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/physics_raycaster.h"
#include "ui_fixture.h"

using namespace Testing;
using Lines = std::vector<std::string>;

namespace {

// The field in miniature with real colliders: ground, a spawn point taking drags, the unit
// standing on it, and a screen button; the event system's own physics ray finds the world.
class PointerOverColliders : public UiTest {
protected:
    PointerOverColliders() {
        events.SetWorldRaycaster(std::make_unique<Platform::UI::PhysicsRaycaster>());
        MakeMainCamera({0.f, 12.f, -12.f}, {45.f, 0.f, 0.f});
        GameObject& ground = GameObject::Create("Ground");
        ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
        ground.AddComponent<Platform::Physics::BoxCollider>().SetSize({12.f, 1.f, 20.f});

        GameObject& spawn = GameObject::Create("SpawnPoint");
        spawn.GetTransform().SetPosition({0.f, 0.f, -4.f});
        // The spawn point has no collider of its own: a ray can only meet its child's sphere, and
        // the drag reaches this recorder through the parent.
        spawn.AddComponent<DragRecorder>(&journal);
        unit = &GameObject::Create("Unit", &spawn.GetTransform());
        unit->GetTransform().SetPosition({0.f, 0.5f, -4.f});
        unit->AddComponent<Platform::Physics::SphereCollider>().SetRadius(0.5f);

        Canvas& canvas = MakeCanvas("Hud");
        GameObject& speed =
            MakeRect(canvas, "Speed", {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -40.f}, {300.f, 150.f}).GetGameObject();
        speed.AddComponent<Image>();
        speed.AddComponent<PointerRecorder>(&journal);
        engine.Step();
    }
    void Down(Vector2 at) {
        script.TouchDown(0, at);
        engine.Step();
    }
    void Move(Vector2 at) {
        script.TouchMove(0, at);
        engine.Step();
    }
    void Up(Vector2 at) {
        script.TouchUp(0, at);
        engine.Step();
    }
    GameObject* unit = nullptr;
};

TEST_F(PointerOverColliders, PressDragAndReleaseReachTheSpawnPointThroughTheUnitsCollider) {
    const Vector2 start = OnScreen(unit->GetTransform().Position());
    Down(start);
    // Twenty pixels are enough to begin a drag while the pointer is still over the unit, hence two
    // entries @Unit from one move.
    Move(start + Vector2(0.f, 20.f));
    Move(OnScreen({2.f, 0.f, 0.f}));
    Move({540.f, 1800.f});
    Up({540.f, 1800.f});
    EXPECT_EQ(journal, (Lines{
                           "SpawnPoint.BeginDrag#0@Unit",
                           "SpawnPoint.Drag#0@Unit",
                           "SpawnPoint.Drag#0@Ground",
                           "Speed.Enter#0@Speed",
                           "SpawnPoint.Drag#0@Speed",
                           "SpawnPoint.EndDrag#0@Speed",
                           "Speed.Exit#0@Speed",
                       }));
}

}  // namespace
