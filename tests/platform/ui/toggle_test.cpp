/*
 * Taps toggles and buttons through scripted touch input and checks their state, their look and the
 * notifications they send. The group fixture builds three joined toggles whose subscriptions write
 * each change into a list; a table of steps then acts on that fixture, and one test body compares
 * states, changes and checkmarks. The button tests build their own canvas and step the engine
 * after each touch, since that is when the queued touch is delivered.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "ui_fixture.h"

using namespace Testing;
using Platform::UI::Button;
using Platform::UI::SelectionState;
using Platform::UI::Toggle;
using Platform::UI::ToggleGroup;

namespace {

// Three tab toggles A, B, C side by side in one group, each an image with a checkmark, tapped
// through the pointer event system; every value change is written down as "A=1", "B=0".
class ToggleGroupTest : public UiTest {
public:
    ToggleGroupTest() {
        Canvas& canvas = MakeCanvas();
        group = &MakeRect(canvas, "Tabs", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 200.f})
                     .GetGameObject()
                     .AddComponent<ToggleGroup>();
        for (const char* name : {"A", "B", "C"}) toggles.push_back(&MakeToggle(name));
    }

    Toggle& MakeToggle(const std::string& name, bool join = true) {
        // The place follows from the number of toggles already listed: −300, 0 and 300 for A, B
        // and C. So a toggle has to be listed before the next is made, or the two overlap.
        const float x = -300.f + 300.f * static_cast<float>(toggles.size());
        Image& image = MakeImage(*group, name, {x, 0.f}, {250.f, 150.f});
        Image& check = MakeImage(image, name + "Check", {0.f, 0.f}, {40.f, 40.f});
        // Tap aims at the toggle's centre, which the checkmark covers; as a non-target it leaves
        // that point to the toggle's own image.
        check.SetRaycastTarget(false);
        Toggle& toggle = image.GetGameObject().AddComponent<Toggle>();
        toggle.SetCheckGraphic(&check);
        // Subscribed before the group is joined, because joining can itself turn the toggle on and
        // that change has to be recorded.
        toggle.OnValueChanged.Subscribe([this, name](bool on) { changes.push_back(name + "=" + (on ? "1" : "0")); });
        if (join) toggle.SetGroup(group);
        return toggle;
    }

    void Tap(const Toggle& toggle) {
        const Vector3 at = toggle.GetComponent<RectTransform>()->WorldCenter();
        script.TouchDown(0, {at.x, at.y});
        // Press and release are stepped apart, so the engine sees the finger down before it lifts.
        engine.Step();
        script.TouchUp(0, {at.x, at.y});
        engine.Step();
    }

    [[nodiscard]] std::string States() const {
        std::string s;
        for (const Toggle* t : toggles) s += t->IsOn() ? '1' : '0';
        return s;
    }

    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
};

TEST_F(ToggleGroupTest, TheFirstToJoinIsTurnedOnSoOneIsAlwaysOn) {
    EXPECT_EQ(States(), "100");
    EXPECT_EQ(changes, (std::vector<std::string>{"A=1"}));
    EXPECT_TRUE(toggles[0]->CheckGraphic()->Enabled());
    EXPECT_FALSE(toggles[1]->CheckGraphic()->Enabled());
    engine.Step();
    EXPECT_EQ(States(), "100") << "the group's start keeps the valid state";
}

struct GroupStep {
    const char* Name;
    std::function<void(ToggleGroupTest&, std::vector<Toggle*>&, ToggleGroup&)> Act;
    const char* States;
    std::vector<std::string> Changes;
};

class ToggleGroupSteps : public ToggleGroupTest, public testing::WithParamInterface<GroupStep> {};

// Each step starts with A on, B and C off. When a tap moves the choice, the toggle that gives way
// reports first, hence A=0 before B=1.
const GroupStep kSteps[] = {
    {"TappingAnotherMovesTheOneThatIsOn", [](auto& t, auto& v, auto&) { t.Tap(*v[1]); }, "010", {"A=0", "B=1"}},
    {"TappingTheOneThatIsOnLeavesItOn", [](auto& t, auto& v, auto&) { t.Tap(*v[0]); }, "100", {}},
    {"TurningTheLastOneOffFromCodeIsRefused", [](auto&, auto& v, auto&) { v[0]->SetIsOn(false); }, "100", {}},
    {"WithoutNotifyTheSameRulesApplySilently", [](auto&, auto& v, auto&) { v[2]->SetIsOnWithoutNotify(true); }, "001",
     {}},
    {"AllowSwitchOffLetsTheLastOneGo",
     [](auto& t, auto& v, ToggleGroup& g) {
         // Without this the tap on A would change nothing, as the second case shows.
         g.SetAllowSwitchOff(true);
         t.Tap(*v[0]);
     },
     "000",
     {"A=0"}},
    {"AllOffOnRequestWhateverTheRule", [](auto&, auto&, ToggleGroup& g) { g.SetAllTogglesOff(); }, "000", {"A=0"}},
    {"ANonInteractableToggleIgnoresTaps",
     [](auto& t, auto& v, auto&) {
         v[1]->SetInteractable(false);
         t.Tap(*v[1]);
     },
     "100",
     {}},
    {"AGroupThatIsNotInteractableIgnoresTaps",
     [](auto& t, auto& v, ToggleGroup& g) {
         // The canvas group sits on the parent object and still has to stop the toggles below it.
         g.GetGameObject().AddComponent<Platform::UI::CanvasGroup>().SetInteractable(false);
         t.Tap(*v[2]);
     },
     "100",
     {}},
    {"JoiningWhileOnTakesOver",
     [](auto& t, auto&, ToggleGroup& g) {
         Toggle& d = t.MakeToggle("D", false);
         // Turned on while outside the group, so D reports first; joining then turns A off. The
         // states read 000 because D is not among the listed toggles.
         d.SetIsOn(true);
         d.SetGroup(&g);
     },
     "000",
     {"D=1", "A=0"}},
    {"LeavingTheGroupFreesTheToggle",
     [](auto&, auto& v, auto&) {
         v[2]->SetGroup(nullptr);
         // C no longer counts for the group, so A stays on beside it.
         v[2]->SetIsOn(true);
     },
     "101",
     {"C=1"}},
};

TEST_P(ToggleGroupSteps, FollowTheGroupRules) {
    const GroupStep& step = GetParam();
    // Drops the A=1 that was recorded when A joined in the constructor.
    changes.clear();
    step.Act(*this, toggles, *group);
    EXPECT_EQ(States(), step.States);
    EXPECT_EQ(changes, step.Changes);
    // Checked for silent changes too: a change without notification must still move the checkmark.
    for (const Toggle* t : toggles) EXPECT_EQ(t->CheckGraphic()->Enabled(), t->IsOn()) << t->Name();
}

INSTANTIATE_TEST_SUITE_P(Steps, ToggleGroupSteps, testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- buttons

TEST_F(UiTest, ButtonClicksOnReleaseOverItAndShowsItsPress) {
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas, "Play", {0.f, 0.f}, {300.f, 120.f});
    Button& button = image.GetGameObject().AddComponent<Button>();
    int clicks = 0;
    button.OnClick.Subscribe([&] { ++clicks; });
    const Platform::UI::ColorBlock& colors = button.Colors();

    script.TouchDown(0, {540.f, 960.f});
    engine.Step();
    EXPECT_EQ(button.CurrentState(), SelectionState::Pressed);
    EXPECT_EQ(image.Tint(), colors.PressedColor);
    script.TouchUp(0, {540.f, 960.f});
    engine.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.CurrentState(), SelectionState::Normal) << "a finger that lifts has left";
    EXPECT_EQ(image.Tint(), colors.NormalColor);

    // Pressed, slid off, released elsewhere: no click.
    script.TouchDown(0, {540.f, 960.f});
    engine.Step();
    // The button spans y 900..1020, so 1400 is well off it while the finger is still down.
    script.TouchMove(0, {540.f, 1400.f});
    engine.Step();
    EXPECT_EQ(button.CurrentState(), SelectionState::Normal);
    script.TouchUp(0, {540.f, 1400.f});
    engine.Step();
    EXPECT_EQ(clicks, 1);

    button.SetInteractable(false);
    // The tint changes within the call, without a step.
    EXPECT_EQ(image.Tint(), colors.DisabledColor);
    script.TouchDown(0, {540.f, 960.f});
    engine.Step();
    script.TouchUp(0, {540.f, 960.f});
    engine.Step();
    button.Press();
    EXPECT_EQ(clicks, 1) << "not interactable: neither taps nor code click it";
}

TEST_F(UiTest, ScaleTransitionShrinksWhilePressedAndGivesTheScaleBack) {
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas, "Play", {0.f, 0.f}, {300.f, 120.f});
    image.GetTransform().SetLocalScale({2.f, 2.f, 1.f});
    Button& button = image.GetGameObject().AddComponent<Button>();
    button.SetTransition(Platform::UI::Transition::Scale);
    script.TouchDown(0, {540.f, 960.f});
    engine.Step();
    // The press multiplies the object's own scale by 0.95, z included: 2 gives 1.9 and 1 gives
    // 0.95. The release must return to 2, not to 1.
    EXPECT_EQ(image.GetTransform().LocalScale(), Vector3(1.9f, 1.9f, 0.95f));
    script.TouchUp(0, {540.f, 960.f});
    engine.Step();
    EXPECT_EQ(image.GetTransform().LocalScale(), Vector3(2.f, 2.f, 1.f));
}

}  // namespace
