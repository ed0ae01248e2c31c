/*
 * Checks the visible side of units: animation parameters carried from one skin to the next, health
 * bars placed over units, the colour of the reach ring, and dead bodies that fly apart. The base
 * fixture holds a log capture, an engine and an animator controller built in code; the health bar
 * fixture adds a canvas with a panel under it. Tests create objects, run frames and read the
 * components back. The asset store, the project settings, the physics settings and the switch for
 * shown pieces are reached through static calls, so the tests that depend on them set them up
 * before creating anything.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "customizer/dead_body.h"
#include "customizer/unit_animator.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/geometry/mesh_filter.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/game_events.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "screen/abstract_camera.h"
#include "units/agro_radius.h"
#include "units/physics_explode.h"
#include "units/unit_health_bar.h"
#include "units/unit_health_bars_panel.h"

namespace UnitsTesting {
namespace {

namespace Anim = Platform::Animation;
using Platform::GameObject;
using Platform::Vector3;

// One clip, one state, and the five parameters plus an integer one.
std::unique_ptr<Anim::AnimatorController> Controller() {
    auto c = std::make_unique<Anim::AnimatorController>();
    // Sets only the name and the type; a parameter's starting value is left at its default.
    auto parameter = [](const char* name, Anim::ParameterType type) {
        Anim::ParameterDefinition p;
        p.name = name;
        p.type = type;
        return p;
    };
    // The type given here decides how a value has to be carried over, so the list covers float,
    // bool, trigger and integer.
    c->parameters = {parameter("speed", Anim::ParameterType::Float), parameter("attacking", Anim::ParameterType::Bool),
                     parameter("dance", Anim::ParameterType::Bool), parameter("hit", Anim::ParameterType::Trigger),
                     parameter("dead", Anim::ParameterType::Bool), parameter("combo", Anim::ParameterType::Int)};
    Anim::AnimatorState idle;
    idle.name = "Idle";
    c->states = {idle};
    // Has to match the name of a state in the list above.
    c->defaultState = "Idle";
    // Called by hand and last, because this controller comes from no asset and its parameters and
    // states must be in place first.
    c->OnLoaded();
    return c;
}

// The log is the first member, so it is built before the engine and destroyed after it, and
// catches what the engine logs at both ends.
struct Presentation : testing::Test {
    std::unique_ptr<Platform::LogCapture> log = std::make_unique<Platform::LogCapture>();
    std::unique_ptr<Platform::Engine> engine = std::make_unique<Platform::Engine>();
    std::unique_ptr<Anim::AnimatorController> controller = Controller();

    Anim::Animator& AnimatedPart(const std::string& name) {
        auto& go = GameObject::Create(name);
        auto& animator = go.AddComponent<Anim::Animator>();
        // The parts share one controller, which the fixture owns; the animators only get a
        // pointer. Values are still kept per animator, or the tests on changing skins would prove
        // nothing.
        animator.SetController(controller.get());
        return animator;
    }
};

// ------------------------------------------------------------------ animation driver

TEST_F(Presentation, ParametersCrossToNewAnimatorsByTheirType) {
    auto& driverObject = GameObject::Create("Unit");
    auto& driver = driverObject.AddComponent<Ironvale::UnitAnimator>();
    Anim::Animator& old = AnimatedPart("OldSkin");
    // The driver needs its animator before the setters below, which write to the skins it holds at
    // that moment.
    driver.UpdateAnimators({&old});
    driver.SetSpeed(0.75f);
    driver.SetAttacking();
    driver.SetHit();
    // Set on the animator behind the driver's back, so it can only reach the new skins if
    // SaveState reads the animator itself.
    old.SetInteger("combo", 3);
    // Order matters: save while the old skin is still attached, swap the animators, then load into
    // the new ones.
    driver.SaveState();

    Anim::Animator& body = AnimatedPart("NewBody");
    Anim::Animator& cape = AnimatedPart("NewCape");
    driver.UpdateAnimators({&body, &cape});
    driver.LoadState();

    // One saved state is written to both parts of the new skin, so body and cape stay in step.
    for (Anim::Animator* animator : {&body, &cape}) {
        EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0.75f);
        EXPECT_TRUE(animator->GetBool("attacking"));
        EXPECT_TRUE(animator->GetBool("hit")) << "a set trigger stays set";
        EXPECT_FALSE(animator->GetBool("dead"));
        EXPECT_EQ(animator->GetInteger("combo"), 3);
    }
    // One entry for each of the six parameters, "dead" included, although nothing set it.
    EXPECT_EQ(driver.SavedState().size(), controller->parameters.size());
    EXPECT_EQ(log->Count(Platform::LogLevel::Warning), 0u);
}

// The saved type decides which setter is used. A type that fits none of them must log an error
// naming the parameter and write nothing, so "speed" stays at 0 although 4 was saved.
TEST_F(Presentation, AnUnknownParameterTypeIsAnErrorNotACrash) {
    Anim::Animator& part = AnimatedPart("Body");
    Ironvale::SavedParameterValuer saved;
    saved.Name = "speed";
    saved.ParameterType = static_cast<Anim::ParameterType>(9);
    saved.FloatValue = 4.f;
    Ironvale::UnitAnimator::SetParameterValue(part, saved);
    EXPECT_TRUE(log->Contains(Platform::LogLevel::Error, "speed"));
    EXPECT_FLOAT_EQ(part.GetFloat("speed"), 0.f);
}

// The driver passes on attack events from the listeners on its current animators. Changing skins
// has to drop the old subscription, and handing over the same skin twice must not add a second
// one.
TEST_F(Presentation, OneAttackEventPerHitAndOnlyFromTheWornSkin) {
    auto& driver = GameObject::Create("Unit").AddComponent<Ironvale::UnitAnimator>();
    int events = 0;
    driver.OnAnimationAttackEvent.Subscribe([&] { ++events; });
    Anim::Animator& first = AnimatedPart("FirstSkin");
    driver.UpdateAnimators({&first});
    // AnimatedPart adds only an animator, so the listener found here was added by UpdateAnimators.
    auto* firstListener = first.GetComponent<Ironvale::AnimationEventsListener>();
    ASSERT_NE(firstListener, nullptr) << "a listener is added where none was";

    firstListener->ThisUnitAttackHit();
    EXPECT_EQ(events, 1);

    Anim::Animator& second = AnimatedPart("SecondSkin");
    driver.UpdateAnimators({&second});
    driver.UpdateAnimators({&second});  // again: still one subscription
    firstListener->ThisUnitAttackHit();
    EXPECT_EQ(events, 1) << "the old skin's listener is no longer heard";
    // Brings the count to 2; with a doubled subscription this one hit would have made it 3.
    second.GetComponent<Ironvale::AnimationEventsListener>()->ThisUnitAttackHit();
    EXPECT_EQ(events, 2);
    // The second UpdateAnimators call found the listener already there and reused it.
    EXPECT_EQ(second.GetGameObject().GetComponents<Ironvale::AnimationEventsListener>().size(), 1u);
}

// ------------------------------------------------------------------ health bars

struct Bars : Presentation {
    // Both pointers are borrowed from objects created in SetUp and are null before it.
    GameObject* panel = nullptr;
    Platform::UI::Canvas* rootCanvas = nullptr;

    void SetUp() override {
        // Earlier assets are dropped and the root is set before NewBar loads a template from it.
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(IRONVALE_SHIPPED_ASSETS);
        Platform::ProjectSettings::Load(IRONVALE_SHIPPED_ASSETS);
        // A fixed size, because bar positions are compared in screen pixels.
        Platform::Screen::SetSize(540, 960);
        auto& canvasObject = GameObject::Create("Interface");
        canvasObject.AddComponent<Platform::UI::RectTransform>();
        rootCanvas = &canvasObject.AddComponent<Platform::UI::Canvas>();
        panel = &GameObject::Create("Bars", &canvasObject.GetTransform());
        auto& panelRect = panel->AddComponent<Platform::UI::RectTransform>();
        // Anchors from corner to corner stretch the panel over the whole canvas.
        panelRect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
        panel->AddComponent<Ironvale::UnitHealthBarsPanel>();
    }

    // A bar cloned from the shipped template, as units make them.
    Ironvale::UnitHealthBar& NewBar(Platform::Transform& unit, bool friendly) {
        const GameObject* prototype = Platform::AssetStore::LoadTemplate("ui/health_bar");
        // ASSERT_NE can't be used here: it expands to a plain return, which a function that
        // returns a reference doesn't allow.
        EXPECT_NE(prototype, nullptr);
        auto& bar = Platform::Object::Instantiate(*prototype->GetComponent<Ironvale::UnitHealthBar>(), &panel->GetTransform());
        // The offset of 1.5 above the unit is repeated in the expected positions of the tests
        // below, so change them together.
        bar.Init(unit, {0.f, 1.5f, 0.f}, friendly);
        return bar;
    }

    GameObject& GameplayCameraService(const Vector3& at) {
        auto& go = GameObject::Create("GameplayCamera");
        go.GetTransform().SetPosition(at);
        go.GetTransform().SetEulerAngles({55.f, 0.f, 0.f});
        go.AddComponent<Platform::Camera>();
        // Bars look for this service and not for just any camera. The plain camera beside it does
        // the projection.
        go.AddComponent<Miscellaneous::GameplayCamera>();
        return go;
    }
};


// Both images get the same fill, 3 of 12 giving 0.25, and the side only decides which of the two
// is active.
TEST_F(Bars, TheFillIsCurrentOverMaximumAndTheSidePicksTheImage) {
    auto& unit = GameObject::Create("Unit").GetTransform();
    struct Case {
        float Current, Maximum, Fill;
    };
    // The last row has a maximum of 0 and expects an empty bar, where a plain division would give
    // infinity.
    for (const Case c : {Case{3.f, 12.f, 0.25f}, Case{12.f, 12.f, 1.f}, Case{0.f, 12.f, 0.f}, Case{7.f, 10.f, 0.7f}, Case{5.f, 0.f, 0.f}}) {
        // A new bar for each row, so no fill is left over from the row before.
        auto& bar = NewBar(unit, true);
        bar.SetHealth(c.Current, c.Maximum);
        EXPECT_FLOAT_EQ(bar.FillFriendly()->FillAmount(), c.Fill) << c.Current << "/" << c.Maximum;
        EXPECT_FLOAT_EQ(bar.FillEnemy()->FillAmount(), c.Fill);
    }
    auto& friendBar = NewBar(unit, true);
    auto& enemyBar = NewBar(unit, false);
    EXPECT_TRUE(friendBar.FillFriendly()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(friendBar.FillEnemy()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(enemyBar.FillFriendly()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(enemyBar.FillEnemy()->GetGameObject().ActiveSelf());
    EXPECT_EQ(friendBar.FillFriendly()->Type(), Platform::UI::ImageType::Filled);
}

// Takes one bar through three states: no gameplay camera, a camera with the unit standing and then
// walking, and the camera destroyed.
TEST_F(Bars, HiddenWithoutAGameplayCameraThenPlacedOverTheUnit) {
    auto& unit = GameObject::Create("Unit").GetTransform();
    unit.SetPosition({1.f, 0.f, 2.f});
    auto& bar = NewBar(unit, false);
    // Taken before any frame runs, to show that a hidden bar is left where it was and not moved.
    const Vector3 before = bar.GetTransform().Position();
    engine->RunFrames(3);
    EXPECT_FALSE(bar.BarCanvas()->Enabled()) << "no gameplay camera: hidden";
    EXPECT_EQ(bar.GetTransform().Position(), before) << "and not moved to the origin";

    auto& cameraObject = GameplayCameraService({0.f, 12.f, -10.f});
    engine->RunFrames(2);
    ASSERT_TRUE(bar.BarCanvas()->Enabled());
    // The expected place is worked out as the bar should do it: the unit's position plus the
    // offset from NewBar, projected by the gameplay camera.
    const Vector3 screen =
        cameraObject.GetComponent<Platform::Camera>()->WorldToScreenPoint(unit.Position() + Vector3(0.f, 1.5f, 0.f));
    // An overlay canvas: canvas space is screen pixels.
    EXPECT_NEAR(bar.GetTransform().Position().x, screen.x, 0.01f);
    EXPECT_NEAR(bar.GetTransform().Position().y, screen.y, 0.01f);

    // The unit walks: the bar follows, and the layout pass does not pull it back.
    unit.SetPosition({-2.f, 0.f, 4.f});
    engine->RunFrames(2);
    const Vector3 moved =
        cameraObject.GetComponent<Platform::Camera>()->WorldToScreenPoint(unit.Position() + Vector3(0.f, 1.5f, 0.f));
    EXPECT_NEAR(bar.GetTransform().Position().x, moved.x, 0.01f);
    EXPECT_NEAR(bar.GetTransform().Position().y, moved.y, 0.01f);

    Platform::Object::Destroy(&cameraObject);
    // Destroy does not take effect at once, so frames have to pass before the bar can notice that
    // the camera is gone.
    engine->RunFrames(2);
    EXPECT_FALSE(bar.BarCanvas()->Enabled()) << "hidden again once the camera goes";
}

// Two cameras take part. The gameplay camera gives the unit's pixel, and the interface camera
// turns that pixel back into a world point at the canvas's distance, which is where the bar must
// be.
TEST_F(Bars, OnACameraCanvasTheBarSitsWhereTheInterfaceCameraSeesTheUnit) {
    auto& uiObject = GameObject::Create("UICamera");
    // Far from the gameplay camera, so a bar placed at the unit's own world position, or placed
    // with the wrong camera, would miss by a wide margin.
    uiObject.GetTransform().SetPosition({100.f, 0.f, 0.f});
    auto& uiCamera = uiObject.AddComponent<Platform::Camera>();
    uiObject.AddComponent<Miscellaneous::UICamera>();
    rootCanvas->SetRenderMode(Platform::UI::RenderMode::ScreenSpaceCamera);
    rootCanvas->SetWorldCamera(&uiCamera);
    rootCanvas->SetPlaneDistance(10.f);
    auto& gameplay = GameplayCameraService({0.f, 12.f, -10.f});
    auto& unit = GameObject::Create("Unit").GetTransform();
    auto& bar = NewBar(unit, true);
    engine->RunFrames(2);

    const Vector3 screen =
        gameplay.GetComponent<Platform::Camera>()->WorldToScreenPoint(unit.Position() + Vector3(0.f, 1.5f, 0.f));
    // Measured from the canvas's actual position instead of assuming the plane distance set above.
    const float distance = glm::distance(rootCanvas->GetTransform().Position(), uiObject.GetTransform().Position());
    // Only x and y come from the gameplay camera. Its depth is replaced, since it says how far the
    // unit is from that camera and nothing about the canvas.
    const Vector3 expected = uiCamera.ScreenToWorldPoint({screen.x, screen.y, distance});
    EXPECT_NEAR(glm::distance(bar.GetTransform().Position(), expected), 0.f, 1e-3f);
}

TEST_F(Bars, ABarWhoseUnitIsGoneGoesWithIt) {
    // A hit before the first path runs the round without "RoundStageRunning": the panel is not
    // cleared, but the registry destroys every body.
    auto& unit = GameObject::Create("Unit");
    auto& other = GameObject::Create("Other");
    // Ref turns null once its object is destroyed, so it can be asked afterwards; a plain
    // reference would dangle.
    Platform::Ref<Ironvale::UnitHealthBar> orphan = &NewBar(unit.GetTransform(), true);
    Platform::Ref<Ironvale::UnitHealthBar> kept = &NewBar(other.GetTransform(), false);
    // Runs a frame with both units alive, so the bars are in normal use before one unit goes.
    engine->Step();
    Platform::Object::Destroy(&unit);
    engine->RunFrames(2);
    EXPECT_TRUE(orphan.IsNull());
    // Only the bar of the destroyed unit goes, which tells this apart from the panel clearing all
    // its bars.
    EXPECT_FALSE(kept.IsNull());
}

TEST_F(Bars, ThePanelClearsOnTheRoundAndLevelEvents) {
    auto& unit = GameObject::Create("Unit").GetTransform();
    engine->Step();  // the panel initializes and listens
    struct Case {
        const char* Event;
        bool Clears;
    };
    // Starting or leaving a level or a round clears the panel. Finishing a round or winning must
    // leave the bars in place.
    for (const Case c : {Case{"RestartLevel", true}, Case{"RoundStageRunning", true}, Case{"LevelStarted", true},
                         Case{"ExitToMainMenu", true}, Case{"RoundStageFinished", false}, Case{"LevelVictory", false}}) {
        Platform::Ref<Ironvale::UnitHealthBar> first = &NewBar(unit, true);
        Platform::Ref<Ironvale::UnitHealthBar> second = &NewBar(unit, false);
        Platform::UI::GameEvents::Send(c.Event);
        // Read straight after Send, with no frame between, so the clearing has to happen inside
        // the event call.
        EXPECT_EQ(first.IsNull(), c.Clears) << c.Event;
        EXPECT_EQ(second.IsNull(), c.Clears) << c.Event;
        engine->Step();
        // Bars that survived their event are removed by hand, so the next row starts with an empty
        // panel.
        if (!c.Clears) panel->GetComponent<Ironvale::UnitHealthBarsPanel>()->ClearBars();
        engine->Step();
        // Counted only after frames have run, when destroyed bars have also left the panel's list
        // of children.
        EXPECT_EQ(panel->GetTransform().ChildCount(), 0u) << c.Event;
    }
}

// ------------------------------------------------------------------ dead body, reach ring

TEST_F(Presentation, TheReachRingShowsTheColourSetBeforeItsFirstFrame) {
    auto& ring = GameObject::Create("Ring");
    ring.AddComponent<Platform::Geometry::MeshFilter>().SetPrimitive(Platform::Geometry::PrimitiveType::Cylinder);
    auto& renderer = ring.AddComponent<Platform::Render::MeshRenderer>();
    auto& radius = ring.AddComponent<Ironvale::AgroRadius>();
    const Platform::Color blue{0.376f, 0.647f, 0.98f, 0.5f};
    const Platform::Color red{0.97f, 0.44f, 0.44f, 0.5f};
    // The ring makes its material on the first frame and takes the colour stored by then, so this
    // call has to come before the step.
    radius.SetColor(blue);
    engine->Step();
    ASSERT_NE(radius.RingMaterial(), nullptr);
    // Compares addresses: the renderer must draw with the very material the ring reports, not an
    // equal copy.
    EXPECT_EQ(radius.RingMaterial(), &renderer.GetMaterial()) << "its own instance";
    EXPECT_EQ(renderer.GetMaterial().GetColor("_TintColor"), blue);

    radius.SetColor(red);
    engine->RunFrames(2);
    EXPECT_EQ(renderer.GetMaterial().GetColor("_TintColor"), blue) << "a later colour is only stored";
    // SetColor still changes the field after the material is built; the renderer just no longer
    // follows it.
    EXPECT_EQ(radius.InitColor, red);
}

// Follows a dead body from the shipped template through creation, the start of its animation, the
// short wait and the throw.
TEST_F(Presentation, TheShippedDeadBodyWaitsHiddenThenFliesApart) {
    Platform::AssetStore::Clear();
    Platform::AssetStore::SetRoot(IRONVALE_SHIPPED_ASSETS);
    Platform::ProjectSettings::Load(IRONVALE_SHIPPED_ASSETS);
    const GameObject* prototype = Platform::AssetStore::LoadTemplate("units/dead_body");
    ASSERT_NE(prototype, nullptr);
    auto& body = Platform::Object::Instantiate(*prototype->GetComponent<Ironvale::DeadBody>(), {0.f, 0.f, 0.f},
                                               Platform::Math::Identity());
    ASSERT_NE(body.Pieces(), nullptr);
    EXPECT_FALSE(body.Pieces()->ActiveSelf()) << "hidden from creation";

    Platform::Render::Material skin;
    skin.SetMainColor({0.23f, 0.51f, 0.96f, 1.f});
    body.StartBodyAnimation(&skin);
    EXPECT_TRUE(body.Pieces()->ActiveSelf());
    const auto renderers = body.Pieces()->GetComponentsInChildren<Platform::Render::Renderer>();
    ASSERT_GE(renderers.size(), 6u);
    // Addresses again: the pieces all share the one skin passed in, without a copy per piece.
    for (auto* renderer : renderers) EXPECT_EQ(&renderer->SharedMaterial(), &skin);

    // Nothing moves before explodeDelay (0.05 s); every piece is pushed after it.
    const auto parts = body.Pieces()->GetComponentsInChildren<Platform::Physics::Rigidbody>();
    // As many rigidbodies as renderers, so no visible piece is left out of the physics.
    ASSERT_EQ(parts.size(), renderers.size());
    // At 60 frames a second two steps make about 0.033 s, still short of the delay. The six frames
    // after them bring the total to about 0.133 s, well past it.
    engine->Step();
    engine->Step();
    // The limit is above zero, so slight movement before the throw is accepted.
    for (auto* part : parts) EXPECT_LT(glm::length(part->Velocity()), 0.5f) << part->Name();
    engine->RunFrames(6);
    for (auto* part : parts) EXPECT_GT(glm::length(part->Velocity()), 0.5f) << part->Name();
}

// A run nobody watches keeps the pieces hidden and out of the physics world; the body still
// throws them on the same frame, so the random stream ends where it ends with the pieces shown.
TEST_F(Presentation, AHiddenDeadBodySimulatesNothingYetDrawsTheSameRandomNumbers) {
    // Lets the same body die twice from the same seed, once shown and once hidden, and compares
    // the bodies simulated and the state of the random stream.
    Platform::AssetStore::Clear();
    Platform::AssetStore::SetRoot(IRONVALE_SHIPPED_ASSETS);
    Platform::ProjectSettings::Load(IRONVALE_SHIPPED_ASSETS);
    const GameObject* prototype = Platform::AssetStore::LoadTemplate("units/dead_body");
    ASSERT_NE(prototype, nullptr);
    auto& physics = Platform::Physics::PhysicsModule::Of(*engine);
    struct Run {
        size_t Bodies = 0;  // simulated, in either world
        // The number drawn right after the run. From the same seed it comes out equal if both runs
        // used up the stream alike, so it stands for all the draws made before it.
        uint64_t NextBits = 0;
    };
    // Pieces may be simulated in the main world or in the one for effects, so both are counted.
    const auto bodies = [&] { return physics.BodyCount() + physics.EffectBodyCount(); };
    auto die = [&](bool shown) {
        // A static switch, set before the body is created so that it covers the body's whole life.
        Ironvale::DeadBody::SetPiecesShown(shown);
        // Both runs start the stream from the same seed; otherwise NextBits could not be compared.
        Platform::Random::InitState(11);
        const size_t before = bodies();
        auto& body = Platform::Object::Instantiate(*prototype->GetComponent<Ironvale::DeadBody>(), {0.f, 0.f, 0.f},
                                                   Platform::Math::Identity());
        body.StartBodyAnimation(nullptr);
        engine->RunFrames(8);  // past the throw
        // Taken while the body still exists. Subtracting the count from before leaves only what
        // this body added.
        Run run{bodies() - before, Platform::Random::NextBits()};
        EXPECT_EQ(body.Pieces()->ActiveSelf(), shown);
        // Destroyed at once, so the first body's pieces are not still around when the second run
        // counts.
        Platform::Object::DestroyImmediate(&body.GetGameObject());
        return run;
    };
    const Run shown = die(true);
    const Run hidden = die(false);
    // The switch belongs to the class and outlives this test, so it is turned back on for the
    // tests that follow.
    Ironvale::DeadBody::SetPiecesShown(true);
    EXPECT_GE(shown.Bodies, 6u);
    EXPECT_EQ(hidden.Bodies, 0u);
    EXPECT_EQ(hidden.NextBits, shown.NextBits) << "the throw draws the same numbers, hidden or not";
}

// With the project's layer table, where dead pieces pass through each other: the pieces of one
// body still push each other (its legs start inside its trunk), while a second body laid over the
// first moves exactly as if it were alone.
TEST_F(Presentation, TheShippedDeadBodysPiecesMeetEachOtherButNotAnotherBodys) {
    // Lays two bodies exactly over each other with no gravity and no blast, so a leg can only be
    // moved by pieces it collides with.
    Platform::AssetStore::Clear();
    Platform::AssetStore::SetRoot(IRONVALE_SHIPPED_ASSETS);
    const Platform::ProjectSettings& project = Platform::ProjectSettings::Load(IRONVALE_SHIPPED_ASSETS);
    using Platform::Physics::Physics;
    // The project names its layers, while the physics call takes their numbers, so each pair is
    // translated before it is switched off.
    for (const auto& [layer, others] : project.ignoredCollisions)
        for (const std::string& other : others)
            Physics::IgnoreLayerCollision(Platform::Layers::NameToLayer(layer), Platform::Layers::NameToLayer(other));
    Physics::SetGravity(Vector3(0.f));  // and no blast: only the pieces move each other
    const GameObject* prototype = Platform::AssetStore::LoadTemplate("units/dead_body");
    ASSERT_NE(prototype, nullptr);
    auto legOf = [&]() {
        auto& body = Platform::Object::Instantiate(*prototype->GetComponent<Ironvale::DeadBody>(), {0.f, 0.f, 0.f},
                                                   Platform::Math::Identity());
        auto* explode = body.GetComponent<Ironvale::PhysicsExplode>();
        // Minimum and maximum are both 0, so whatever force is picked between them is 0. This has
        // to be set before the animation starts, because the blast follows from that.
        explode->explodeMinForce = explode->explodeMaxForce = 0.f;
        body.StartBodyAnimation(nullptr);
        return &body.GetTransform().Find("Pieces/LegLPiece")->GetTransform();
    };
    const Platform::Transform* first = legOf();
    const Platform::Transform* second = legOf();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Taken before any frame runs, while both legs are still where the template puts them.
    const Vector3 start = first->Position();
    engine->RunFrames(30);
    EXPECT_GT(glm::length(first->Position() - start), 0.01f) << "pushed out of its own trunk";
    // Both legs should be pushed out of their own trunks along the same way. If the bodies
    // collided with each other, the legs would be driven apart and end further away than this.
    EXPECT_LT(glm::length(first->Position() - second->Position()), 0.02f) << "the other body's leg is not in its way";
    // Gravity was changed through a static call and would otherwise carry over to later tests.
    Physics::ResetSettings();
}

}  // namespace
}  // namespace UnitsTesting
