/*
 * Tests screen components on a real engine: setters that give a canvas its camera, the tutorial
 * panel, a button's animator triggers and a camera that follows the player. Camera services and
 * setters are created in different orders, with an engine step as the moment when services
 * initialize, to show that binding works either way round. The button tests call the pointer
 * handlers directly, while the camera tests press scripted keys and step the engine. Each fixture
 * derives from a common one that owns a fresh engine.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input_module.h"
#include "platform/input/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/game_events.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screen/abstract_camera.h"
#include "screen/button_animator.h"
#include "screen/camera_controller.h"
#include "screen/game_camera_setter.h"
#include "screen/tutorial.h"
#include "framework/localization_manager.h"
#include "framework/localized_text.h"
#include "platform/assets/asset_store.h"

namespace ScreenTesting {
namespace {

using Platform::GameObject;
using Platform::Vector3;

struct Screen : testing::Test {
    // Declared before the engine, so it is already capturing while the engine is built and, as
    // members are destroyed in reverse order, still there while the engine shuts down.
    std::unique_ptr<Platform::LogCapture> log = std::make_unique<Platform::LogCapture>();
    std::unique_ptr<Platform::Engine> engine = std::make_unique<Platform::Engine>();

    // Draws through a camera but is given none, so WorldCamera stays null until a setter supplies
    // one.
    static Platform::UI::Canvas& LevelCanvas(const std::string& name) {
        auto& go = GameObject::Create(name);
        go.AddComponent<Platform::UI::RectTransform>();
        auto& canvas = go.AddComponent<Platform::UI::Canvas>();
        canvas.SetRenderMode(Platform::UI::RenderMode::ScreenSpaceCamera);
        return canvas;
    }
    // The camera is added before the service that sits beside it on the same object. It is
    // returned so that a test can compare its address with what a canvas was bound to.
    template <class Service>
    static Platform::Camera& CameraService(const std::string& name) {
        auto& go = GameObject::Create(name);
        auto& camera = go.AddComponent<Platform::Camera>();
        go.AddComponent<Service>();
        return camera;
    }
};

// The two setter kinds, each binding to its own service while the other service runs too.
TEST_F(Screen, EachSetterBindsItsCanvasToItsOwnCameraBeforeTheFirstFrame) {
    Platform::Camera& gameplay = CameraService<Miscellaneous::GameplayCamera>("GameplayCamera");
    Platform::Camera& ui = CameraService<Miscellaneous::UICamera>("UICamera");
    engine->Step();  // both services initialized: the level scene loads after them

    // Both services finished initializing in the step above, so no later initialization will
    // announce them: each setter has to find a service that is already running. The next test
    // covers the opposite order.
    auto& field = LevelCanvas("FieldCanvas");
    field.GetGameObject().AddComponent<Miscellaneous::GameplayCameraSetter>();
    auto& hud = LevelCanvas("HudCanvas");
    hud.GetGameObject().AddComponent<Miscellaneous::UiCameraSetter>();
    engine->Step();

    EXPECT_EQ(field.WorldCamera(), &gameplay);
    EXPECT_EQ(hud.WorldCamera(), &ui);
}

TEST_F(Screen, ACanvasMadeBeforeItsCameraBindsWhenTheServiceInitializes) {
    auto& hud = LevelCanvas("HudCanvas");
    auto& setter = hud.GetGameObject().AddComponent<Miscellaneous::UiCameraSetter>();
    // Lets the setter run with no service present; it must accept that and stay ready for one that
    // comes later.
    engine->Step();
    EXPECT_EQ(setter.GetCamera(), nullptr) << "no service yet: nothing to bind";
    EXPECT_EQ(hud.WorldCamera(), nullptr);

    Platform::Camera& ui = CameraService<Miscellaneous::UICamera>("UICamera");
    EXPECT_EQ(hud.WorldCamera(), nullptr) << "registered, but not initialized yet";
    // Adding the service component was not enough. This step initializes it, and the canvas gets
    // its camera within the same step.
    engine->Step();
    EXPECT_EQ(hud.WorldCamera(), &ui);
}

TEST_F(Screen, ADisabledSetterDoesNotHearTheService) {
    auto& hud = LevelCanvas("HudCanvas");
    auto& setter = hud.GetGameObject().AddComponent<Miscellaneous::GameplayCameraSetter>();
    // The setter spends one step enabled first, so the test covers a setter that was running and
    // is then switched off, not just one that never started.
    engine->Step();
    setter.SetEnabled(false);
    CameraService<Miscellaneous::GameplayCamera>("GameplayCamera");
    engine->Step();
    EXPECT_EQ(hud.WorldCamera(), nullptr);
}

TEST_F(Screen, TheTutorialTextIsSetBeforeTheViewIsAskedToOpen) {
    auto& label = GameObject::Create("TutorialText").AddComponent<Platform::UI::Text>();
    auto& tutorial = GameObject::Create("Tutorial").AddComponent<Interface::Tutorial>();
    tutorial.SetTutorialText(&label);
    std::vector<std::string> seen;
    // Listening without an event name hears every event, hence the check on the name. The label is
    // read at the moment the event arrives: if the panel sent it before setting the text, the old
    // text would be recorded and the comparison below would fail.
    Platform::UI::GameEvents::Listen(this, [&](const std::string& name) {
        if (name == "ShowCustomTutorial") seen.push_back(label.GetText());
    });
    // Reached the way the round controller reaches it.
    auto* panel = Platform::Object::FindObjectOfType<Ironvale::ITutorialPanel>();
    // The panel is looked up by its interface, and that base may sit at another address inside the
    // object. The cast converts the pointer so that the same kind is compared.
    ASSERT_EQ(panel, static_cast<Ironvale::ITutorialPanel*>(&tutorial));
    panel->ShowTutor("Draw a path to the enemy");
    // The listener refers to locals of this test, so it is removed before they go out of scope.
    Platform::UI::GameEvents::UnlistenAll(this);
    EXPECT_EQ(seen, std::vector<std::string>{"Draw a path to the enemy"});
}

// A localized label takes the level's tutorial text as its key.
TEST_F(Screen, ALocalizedTutorialLabelShowsTheTextForTheKey) {
    // The process id keeps test processes running side by side from sharing, or deleting, each
    // other's directory.
    const auto root = std::filesystem::temp_directory_path() / ("ironvale-tutorial-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "resources/Localization/Russian");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before anything reads it.
    std::ofstream(root / "resources/Localization/Russian/tutorial.json")
        << R"({"items": [{"key": "tutorial.gate", "value": "Ворота открыты"}]})";
    // The asset root is global, so the old one is kept here and put back at the end, before the
    // directory it pointed away from is deleted.
    const auto previousRoot = Platform::AssetStore::Root();
    Platform::AssetStore::SetRoot(root);
    auto& service = GameObject::Create("Localization").AddComponent<Keystack::Systems::Localization::LocalizationManager>();
    // Fixes the language, so the result does not depend on the settings of the machine that runs
    // the test.
    service.overrideLocalization = true;
    service.overrideLocIndex = Keystack::Systems::Localization::SystemLanguage::Russian;

    auto& label = GameObject::Create("TutorialText").AddComponent<Platform::UI::Text>();
    label.GetGameObject().AddComponent<Keystack::Systems::Localization::LocalizedText>().key = "tutorial.gate";
    auto& tutorial = GameObject::Create("Tutorial").AddComponent<Interface::Tutorial>();
    tutorial.SetTutorialText(&label);
    tutorial.ShowTutor("tutorial.gate");
    EXPECT_EQ(label.GetText(), "Ворота открыты");
    // The label was created with the key "tutorial.gate", so the first check alone could pass on
    // that key. An unknown key giving the not-found text proves that ShowTutor really replaces it.
    tutorial.ShowTutor("tutorial.unknown");
    EXPECT_EQ(label.GetText(), "%NOTFOUND%");

    Platform::AssetStore::SetRoot(previousRoot);
    std::filesystem::remove_all(root);
}

// ------------------------------------------------------------------ button animation

struct Button : Screen {
    // Three triggers and a single state with no transitions: nothing in this controller uses up a
    // trigger, so it stays set until Fired reads it. OnLoaded is called only after the parameters,
    // state and default state are filled in. The fixture keeps ownership and hands the animator a
    // plain pointer.
    std::unique_ptr<Platform::Animation::AnimatorController> controller = [] {
        auto c = std::make_unique<Platform::Animation::AnimatorController>();
        for (const char* name : {"Highlighted", "Normal", "Pressed"}) {
            Platform::Animation::ParameterDefinition p;
            p.name = name;
            p.type = Platform::Animation::ParameterType::Trigger;
            c->parameters.push_back(p);
        }
        Platform::Animation::AnimatorState idle;
        idle.name = "Normal";
        c->states = {idle};
        c->defaultState = "Normal";
        c->OnLoaded();
        return c;
    }();
    GameObject* button = nullptr;
    Platform::Animation::Animator* animator = nullptr;
    Interface::ButtonAnimator* presses = nullptr;

    void SetUp() override {
        button = &GameObject::Create("Button");
        animator = &button->AddComponent<Platform::Animation::Animator>();
        animator->SetController(controller.get());
        presses = &button->AddComponent<Interface::ButtonAnimator>();
        // One step lets the components start before a test calls the pointer handlers.
        engine->Step();
    }
    // Which of the three triggers is set now (clearing them for the next step).
    std::string Fired() {
        std::string fired;
        for (const char* name : {"Highlighted", "Normal", "Pressed"}) {
            // Several triggers are joined in the order of this list, not in the order they fired:
            // Pressed and then Normal reads "Normal+Pressed". Each is reset after it is read, so a
            // second call reports only what fired in between, and an expected value with one name
            // also proves that the other two stayed quiet.
            if (animator->GetBool(name)) fired += fired.empty() ? name : std::string("+") + name;
            animator->ResetTrigger(name);
        }
        return fired;
    }
};

TEST_F(Button, PointerEventsFireTheirTriggers) {
    Platform::UI::PointerEventData data;
    // PointerEnter is the object now under the pointer. On release it decides the trigger: this
    // button gives Highlighted, any other object gives Normal, as the second half of the test
    // shows.
    data.PointerEnter = button;
    presses->OnPointerEnter(data);
    EXPECT_EQ(Fired(), "Highlighted");
    presses->OnPointerDown(data);
    EXPECT_EQ(Fired(), "Pressed");
    presses->OnPointerUp(data);
    EXPECT_EQ(Fired(), "Highlighted") << "released over the button";

    presses->OnPointerDown(data);
    EXPECT_EQ(Fired(), "Pressed");
    presses->OnPointerExit(data);
    EXPECT_EQ(Fired(), "Normal");
    data.PointerEnter = &GameObject::Create("Elsewhere");
    presses->OnPointerUp(data);
    EXPECT_EQ(Fired(), "Normal") << "slid off before release";
}

// ------------------------------------------------------------------ keyboard camera

struct FollowCamera : Screen {
    GameObject* player = nullptr;
    Utilities::CameraController* controller = nullptr;
    Platform::Input::ScriptedInput* keys = nullptr;

    // The fields are set after the component is added but before the first step, which the tests
    // run themselves. Nothing here hands the player to the controller, so it has to find its
    // target on its own; that is why the player is tagged and placed first.
    void SetUp() override {
        keys = engine->AddModule(std::make_unique<Platform::Input::InputModule>()).Script();
        player = &GameObject::Create("Player");
        player->SetTag("Player");
        player->GetTransform().SetPosition({2.f, 0.f, 1.f});
        auto& cam = GameObject::Create("TestCamera");
        controller = &cam.AddComponent<Utilities::CameraController>();
        controller->offsetDistance = 8.f;
        controller->offsetHeight = 6.f;
        controller->smoothing = 2.f;
        controller->rotateSpeed = 3.f;
    }
};

TEST_F(FollowCamera, WithoutKeysTheOffsetStaysAndTheCameraEasesToIt) {
    engine->Step();
    ASSERT_EQ(controller->CameraTarget(), player);
    // The offset comes from the fields: offsetHeight up and offsetDistance back along z.
    EXPECT_EQ(controller->Offset(), Vector3(0.f, 6.f, -8.f));

    player->GetTransform().SetPosition({-3.f, 0.f, 4.f});
    // Player (-3, 0, 4) plus offset (0, 6, -8) puts the goal at (-3, 6, -4).
    const Vector3 newGoal = player->GetTransform().Position() + Vector3(0.f, 6.f, -8.f);
    float previous = glm::distance(controller->GetTransform().Position(), newGoal);
    for (int i = 0; i < 30; ++i) {
        engine->Step();
        const float now = glm::distance(controller->GetTransform().Position(), newGoal);
        // Strictly closer on each of the 30 frames: a camera that stalls, overshoots or swings
        // back fails, and the message names the frame.
        EXPECT_LT(now, previous) << "frame " << i;
        previous = now;
    }
    EXPECT_EQ(controller->Offset(), Vector3(0.f, 6.f, -8.f));
    // And it looks at the target.
    const Vector3 toTarget = glm::normalize(player->GetTransform().Position() - controller->GetTransform().Position());
    // A dot product above 0.999 means the view direction is within about 2.6 degrees of the
    // target.
    EXPECT_GT(glm::dot(controller->GetTransform().Forward(), toTarget), 0.999f);
}

TEST_F(FollowCamera, QAndETurnTheOffsetAndFFreezesTheCamera) {
    engine->Step();
    keys->KeyDown(Platform::Input::KeyCode::Q);
    engine->Step();
    EXPECT_FLOAT_EQ(controller->Rotate(), -1.f);
    // Releasing Q and pressing E before the same step gives each key exactly one frame of turning.
    // With rotateSpeed 3 that is 3 degrees one way and 3 back, which is why the offset can be
    // expected to return.
    keys->KeyUp(Platform::Input::KeyCode::Q);
    keys->KeyDown(Platform::Input::KeyCode::E);
    engine->Step();
    EXPECT_FLOAT_EQ(controller->Rotate(), 1.f);
    keys->KeyUp(Platform::Input::KeyCode::E);
    engine->Step();
    EXPECT_FLOAT_EQ(controller->Rotate(), 0.f);
    // -3 then +3 degrees: back where it started.
    EXPECT_NEAR(glm::distance(controller->Offset(), Vector3(0.f, 6.f, -8.f)), 0.f, 1e-4f);

    // F is never released, so the frames below also show that holding it does not switch following
    // on again.
    keys->KeyDown(Platform::Input::KeyCode::F);
    engine->Step();
    ASSERT_FALSE(controller->Following());
    const Vector3 frozen = controller->GetTransform().Position();
    // Moving the player gives a camera that still followed somewhere to go. The position is
    // compared exactly, since a frozen camera must not drift at all.
    player->GetTransform().SetPosition({5.f, 0.f, 5.f});
    engine->RunFrames(5);
    EXPECT_EQ(controller->GetTransform().Position(), frozen);
}

}  // namespace
}  // namespace ScreenTesting
