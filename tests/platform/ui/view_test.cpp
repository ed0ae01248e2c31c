/*
 * Checks how a view opens and closes: its animation, its notifications, how it blocks taps and
 * tints its controls, and how content binds it to game events. The fixture builds a full-size
 * panel with fixed durations, and tests then count frames against them, usually running one frame
 * past the exact number to absorb rounding. Most tests call the view directly, while the content
 * test reads a scene from JSON and drives it with sent events and scripted taps. State changes are
 * expected as soon as a call or event returns; only the animation needs frames.
 */
#include <string>
#include <vector>

#include "platform/assets/hierarchy_reader.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/game_event_button.h"
#include "platform/ui/game_events.h"
#include "platform/ui/ui_view.h"
#include "ui_fixture.h"

using namespace Testing;
using Platform::UI::Button;
using Platform::UI::CanvasGroup;
using Platform::UI::GameEventButton;
using Platform::UI::GameEvents;
using Platform::UI::UIView;
using Platform::UI::ViewState;

namespace {

// 0.2 s to show and 0.1 s to hide at 60 frames a second: 12 and 6 frames.
class ViewTest : public UiTest {
protected:
    UIView& MakeView(bool visibleAtStart) {
        Canvas& canvas = MakeCanvas();
        GameObject& go = MakeRect(canvas, "Panel", {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f})
                             .GetGameObject();
        go.AddComponent<Image>();
        // Were the object active, the view could start before its durations, start state and
        // subscribers were set. Subscribing before activation is also what lets the first test
        // hear "hidden" for the start state.
        go.SetActive(false);  // as content assembles it: fields first, then the first activation
        UIView& view = go.AddComponent<UIView>();
        view.SetDurations(0.2f, 0.1f);
        view.SetVisibleAtStart(visibleAtStart);
        view.OnShown.Subscribe([this] { notes.push_back("shown"); });
        view.OnHidden.Subscribe([this] { notes.push_back("hidden"); });
        go.SetActive(true);
        return view;
    }

    std::vector<std::string> notes;
};

TEST_F(ViewTest, ShowsAndHidesWithItsAnimationWhileTheGameIsPaused) {
    UIView& view = MakeView(false);
    GameObject& go = view.GetGameObject();
    EXPECT_EQ(view.State(), ViewState::Hidden);
    EXPECT_FALSE(go.ActiveSelf()) << "a view hidden at start is switched off";
    EXPECT_EQ(notes, (std::vector<std::string>{"hidden"}));
    notes.clear();

    Platform::Time::SetTimeScale(0.f);  // the shop pauses the game; views still animate
    view.Show();
    EXPECT_TRUE(go.ActiveSelf());
    EXPECT_EQ(view.State(), ViewState::Showing);
    EXPECT_TRUE(view.IsVisible());
    // Six of the twelve frames, so progress is 0.5. Eased out, that becomes 1 - (1 - 0.5)^2 =
    // 0.75, which is the alpha; the scale goes from 0.85 to 1 by the same amount, here 0.9625.
    engine.RunFrames(6);
    EXPECT_EQ(view.State(), ViewState::Showing);
    EXPECT_NEAR(view.Progress(), 0.5f, 1e-4f);
    EXPECT_NEAR(go.GetComponent<CanvasGroup>()->Alpha(), 0.75f, 1e-4f) << "eased out: faster at first";
    EXPECT_NEAR(go.GetTransform().LocalScale().x, 0.85f + 0.15f * 0.75f, 1e-4f);
    engine.RunFrames(7);  // 12 frames and a little rounding
    EXPECT_EQ(view.State(), ViewState::Visible);
    // Compared exactly, unlike the halfway values: a finished view must land on full alpha and
    // scale, not merely close to them.
    EXPECT_EQ(go.GetComponent<CanvasGroup>()->Alpha(), 1.f);
    EXPECT_EQ(go.GetTransform().LocalScale(), Vector3(1.f));
    EXPECT_EQ(notes, (std::vector<std::string>{"shown"}));

    view.Hide();
    EXPECT_EQ(view.State(), ViewState::Hiding);
    EXPECT_FALSE(go.GetComponent<CanvasGroup>()->BlocksRaycasts()) << "a closing view lets taps through at once";
    // Hiding takes six frames, so after five the object must still be active; the two that follow
    // pass the end and switch it off.
    engine.RunFrames(5);
    EXPECT_TRUE(go.ActiveSelf());
    engine.RunFrames(2);
    EXPECT_EQ(view.State(), ViewState::Hidden);
    EXPECT_FALSE(go.ActiveSelf());
    EXPECT_EQ(notes, (std::vector<std::string>{"shown", "hidden"}));
    // The time scale is global, so it is put back for the tests that run after this one.
    Platform::Time::SetTimeScale(1.f);
}

TEST_F(ViewTest, ReversingHalfwayContinuesFromWhereItWas) {
    UIView& view = MakeView(true);
    EXPECT_EQ(view.State(), ViewState::Visible);
    view.Hide();
    engine.RunFrames(3);  // half hidden
    view.Show();
    // Turning round keeps the progress. If Show started again from 0 it would need twelve frames,
    // and the seven run below would leave the view still showing.
    EXPECT_NEAR(view.Progress(), 0.5f, 1e-4f);
    engine.RunFrames(5);  // half of the show is left: 0.1 s
    EXPECT_EQ(view.State(), ViewState::Showing);
    engine.RunFrames(2);
    EXPECT_EQ(view.State(), ViewState::Visible);
    // Passing true skips the animation, so the state is final without running a frame. This is
    // also the source of the single "hidden" in the notes: the hide that was turned round halfway
    // never reports one.
    view.Hide(true);
    EXPECT_EQ(view.State(), ViewState::Hidden);
    view.Toggle(true);
    EXPECT_EQ(view.State(), ViewState::Visible);
    EXPECT_EQ(notes, (std::vector<std::string>{"shown", "hidden", "shown"}));
}

TEST_F(ViewTest, EventButtonWithoutAButtonSaysSo) {
    // The capture has to exist before the component is added, because the error is logged without
    // any frame being run.
    Platform::LogCapture log;
    GameObject::Create("Loose").AddComponent<GameEventButton>();
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "no Button"));
}

// A defeat screen as content makes it: hidden at start, shown by "LevelDefeat", hidden by the
// restart it sends itself and by the other events that leave the level.
constexpr const char* kDefeatScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
                                    {"type": "CanvasScaler", "matchWidthOrHeight": 0}],
   "children": [
     {"name": "LoseMenu",
      "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [0, 0, 0, 0.6]},
        {"type": "UIView", "visibleAtStart": false, "showDuration": 0.2, "hideDuration": 0.1,
         "showOnEvents": ["LevelDefeat"],
         "hideOnEvents": ["RestartLevel", "StartNextLevel", "SkipLevel", "LevelStarted"]}],
      "children": [
        {"name": "Restart",
         "components": [
           {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [400, 120]},
           {"type": "Image", "color": [0.23, 0.51, 0.96, 1]},
           {"type": "Button"},
           {"type": "GameEventButton", "eventName": "RestartLevel"}]}]}]}]})";

TEST_F(ViewTest, ContentBindsAViewToGameEventsAndAButtonToOne) {
    Platform::HierarchyReader reader("scenes/Defeat.json", engine.ActiveScene());
    ASSERT_TRUE(reader.ReadScene(kDefeatScene));
    ASSERT_FALSE(reader.HasErrors()) << reader.Problems().front().ToString();
    reader.Wake();
    // Despite its name this is the canvas, the root of the scene, so destroying it at the end
    // takes the view and its button along.
    GameObject* menu = GameObject::Find("Canvas");
    ASSERT_NE(menu, nullptr);
    UIView* view = menu->GetTransform().Find("LoseMenu")->GetComponent<UIView>();
    ASSERT_NE(view, nullptr);
    engine.Step();
    EXPECT_EQ(view->State(), ViewState::Hidden);

    int restarts = 0;
    GameEvents::Listen(this, "RestartLevel", [&] { ++restarts; });
    // The centre is (540, 960), and the button's anchored y of -300 brings it to 660. At 400 by
    // 120 the button covers x 340 to 740 and y 600 to 720, so the tap lands in its middle.
    const Vector2 restart{540.f, 660.f};  // the screen's centre, 300 below
    auto tap = [&] {
        // Press and release are given a frame each, so a tap costs two frames and whatever the
        // click causes has happened by the time it returns.
        script.TouchDown(0, restart);
        engine.Step();
        script.TouchUp(0, restart);
        engine.Step();
    };
    tap();
    EXPECT_EQ(restarts, 0) << "the hidden screen's button cannot be tapped";

    GameEvents::Send("LevelDefeat");
    engine.RunFrames(13);
    EXPECT_EQ(view->State(), ViewState::Visible);
    tap();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(view->State(), ViewState::Hiding) << "its own restart closes it";
    tap();
    EXPECT_EQ(restarts, 1) << "taps go through a closing screen";
    // The tap above already used two frames of the hide, so eight have passed, more than the six
    // it needs.
    engine.RunFrames(6);
    EXPECT_EQ(view->State(), ViewState::Hidden);

    // No frame runs between the two events: the view is turned round when it has barely begun to
    // show, and the state already reads Hiding when Send returns.
    GameEvents::Send("LevelDefeat");
    GameEvents::Send("StartNextLevel");
    EXPECT_EQ(view->State(), ViewState::Hiding);

    // One event in showOnEvents and four in hideOnEvents make the five. The test's own listener is
    // in both counts and so cancels out.
    const size_t listeners = GameEvents::ListenerCount();
    Platform::Object::DestroyImmediate(menu);
    EXPECT_EQ(GameEvents::ListenerCount(), listeners - 5) << "a destroyed view stops listening";
    GameEvents::Send("LevelDefeat");  // nobody to show
    // The listener refers to the local `restarts`, so it must be gone before the test ends.
    GameEvents::UnlistenAll(this);
}

}  // namespace

namespace {

// A control inside a view that opens is drawn usable once the view may be used, and drawn
// disabled while it closes; tools hear every opening and closing, but not the start state.
TEST_F(ViewTest, ItsControlsLookAsUsableAsTheViewIsAndToolsHearItOpenAndClose) {
    // The subscription is in place before the view is made, so a report of the start state would
    // be caught here. The view's own OnHidden does fire for that state, as the first test shows.
    std::vector<std::string> heard;
    UIView::AnyShownOrHidden().Subscribe([&](UIView& v, bool shown) {
        heard.push_back(v.GetGameObject().Name() + (shown ? " shown" : " hidden"));
    });
    UIView& view = MakeView(false);
    Image& image = MakeImage(view, "Retry", {0.f, 0.f}, {300.f, 120.f});
    Button& button = image.GetGameObject().AddComponent<Button>();
    // Tints are compared with the button's own colours, so a change of the default palette does
    // not break the test.
    const Platform::UI::ColorBlock& colors = button.Colors();
    EXPECT_TRUE(heard.empty()) << "the authored start state is no change";

    view.Show();
    engine.RunFrames(13);
    ASSERT_EQ(view.State(), ViewState::Visible);
    EXPECT_TRUE(button.IsInteractable());
    EXPECT_EQ(image.Tint(), colors.NormalColor);

    view.Hide();
    // No frame has run since Hide, so the disabled tint must be applied within the call itself.
    EXPECT_EQ(image.Tint(), colors.DisabledColor);
    engine.RunFrames(7);
    view.Show();
    engine.RunFrames(13);
    EXPECT_EQ(image.Tint(), colors.NormalColor);
    EXPECT_EQ(heard, (std::vector<std::string>{"Panel shown", "Panel hidden", "Panel shown"}));
}

}  // namespace
