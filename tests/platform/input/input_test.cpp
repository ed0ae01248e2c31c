/*
 * Feeds scripted key, touch and mouse events to the input module and checks what game code reads
 * in each frame. Events are pushed before the engine steps, and the checks then look at the state
 * that frame produced. The key and stick tests run tables of cases against one fixture, so each
 * case ends by releasing what it may have pressed and running a few frames. The stick tests put an
 * on-screen control on top of the same events, and one test leaves the module out to see what the
 * free functions answer then.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/input/input_module.h"
#include "platform/input/touch_stick.h"

using Platform::Engine;
using Platform::GameObject;
using Platform::Vector2;
using namespace Platform::Input;

namespace {

class InputTest : public testing::Test {
protected:
    // The stick cases count in pixels, so no test may start with a screen size another one left
    // behind.
    void SetUp() override { Platform::Screen::Reset(); }
    // The order of these members matters: they are initialised from top to bottom, input from the
    // engine and script from input. The engine takes the module over; input merely refers to it.
    Engine engine;
    InputModule& input = engine.AddModule(std::make_unique<InputModule>());
    ScriptedInput& script = *input.Script();
};

// ---------------------------------------------------------------- keys

struct KeyStep {
    std::vector<InputEventType> Events;  // for KeyCode::F, pushed before the frame runs
    // The letters stand in the order KeyState appends them, so a frame with all three has to be
    // written HDU.
    const char* Expected;                // "" or a mix of H (held), D (went down), U (came up)
};

struct KeyCase {
    const char* Name;
    // An entry without events is still a frame: it shows what becomes of the key when nothing new
    // arrives.
    std::vector<KeyStep> Frames;
};

// A press and its own release never share a frame; the release waits for the next one. With down,
// up, down, up in one batch, the first frame takes the first down (HD), the second takes the up
// and the second down (HDU, held again at its end), the third takes the last up (U), and the
// fourth has nothing left. A release can therefore share a frame with the press that follows it.
const KeyCase kKeyCases[] = {
    {"PressHoldRelease",
     {{{InputEventType::KeyDown}, "HD"}, {{}, "H"}, {{InputEventType::KeyUp}, "U"}, {{}, ""}}},
    {"PressAndReleaseInOneFrameIsSplit",
     {{{InputEventType::KeyDown, InputEventType::KeyUp}, "HD"}, {{}, "U"}, {{}, ""}}},
    {"TwoTapsInOneFrameSpreadOverThreeFrames",
     {{{InputEventType::KeyDown, InputEventType::KeyUp, InputEventType::KeyDown, InputEventType::KeyUp}, "HD"},
      {{}, "HDU"},
      {{}, "U"},
      {{}, ""}}},
    {"RepeatedDownIsNotANewPress", {{{InputEventType::KeyDown}, "HD"}, {{InputEventType::KeyDown}, "H"}}},
    {"ReleaseWithoutPressIsIgnored", {{{InputEventType::KeyUp}, ""}, {{}, ""}}},
};

std::string KeyState(const InputModule& m) {
    std::string s;
    if (m.GetKey(KeyCode::F)) s += 'H';
    if (m.GetKeyDown(KeyCode::F)) s += 'D';
    if (m.GetKeyUp(KeyCode::F)) s += 'U';
    return s;
}

TEST_F(InputTest, KeyTimelines) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.Name);
        for (size_t frame = 0; frame < c.Frames.size(); ++frame) {
            for (InputEventType type : c.Frames[frame].Events) script.Push({type, KeyCode::F});
            engine.Step();
            EXPECT_EQ(KeyState(input), c.Frames[frame].Expected) << "frame " << frame;
            EXPECT_EQ(GetKey(KeyCode::F), input.GetKey(KeyCode::F)) << "the free functions read the same state";
        }
        script.Push({InputEventType::KeyUp, KeyCode::F});  // the next case starts with F up
        // Several frames, since a queued release may need one of its own, and the U it causes has
        // to be gone before the next case looks.
        engine.RunFrames(3);
    }
}

TEST_F(InputTest, EventsScheduledForAFrameArriveInThatFrame) {
    const uint64_t start = engine.FrameCount();
    // The later event is pushed first: the frame number decides when it arrives, not the order of
    // the calls. The n-th Step from here counts as frame start + n, so Q comes with the second and
    // Space with the third.
    script.PushAt(start + 3, {InputEventType::KeyDown, KeyCode::Space});
    script.PushAt(start + 2, {InputEventType::KeyDown, KeyCode::Q});
    engine.Step();
    EXPECT_FALSE(input.AnyKey());
    engine.Step();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Q));
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    engine.Step();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Q));
    EXPECT_EQ(script.Pending(), 0u);
}

// ---------------------------------------------------------------- touches and the mouse

TEST_F(InputTest, FingersArePhasedAndTheFirstOneDrivesTheMouse) {
    script.TouchDown(0, {100.f, 200.f});
    engine.Step();
    ASSERT_EQ(input.TouchCount(), 1u);
    EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Began);
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(input.MouseDrivenByTouch());

    script.TouchDown(1, {800.f, 900.f});
    script.TouchMove(0, {130.f, 260.f});
    engine.Step();
    ASSERT_EQ(input.TouchCount(), 2u);
    // Used only until the next Step; after that the touch is looked up again, as the list changes
    // from frame to frame.
    const Touch* first = input.FindTouch(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Phase, TouchPhase::Moved);
    // From (100, 200) to (130, 260): the delta covers this frame's move, while StartPosition stays
    // where the finger landed.
    EXPECT_EQ(first->DeltaPosition, Vector2(30.f, 60.f));
    EXPECT_EQ(first->StartPosition, Vector2(100.f, 200.f));
    EXPECT_EQ(input.FindTouch(1)->Phase, TouchPhase::Began);
    EXPECT_EQ(input.MousePosition(), Vector2(130.f, 260.f)) << "the second finger does not move the mouse";
    EXPECT_FALSE(input.GetMouseButtonDown(MouseButton::Left));

    // No events this time: a resting finger turns Stationary, and its delta goes back to zero
    // instead of repeating the last move.
    engine.Step();
    EXPECT_EQ(input.FindTouch(0)->Phase, TouchPhase::Stationary);
    EXPECT_EQ(input.FindTouch(0)->DeltaPosition, Vector2(0.f));

    script.TouchUp(0, {140.f, 260.f});
    engine.Step();
    EXPECT_EQ(input.FindTouch(0)->Phase, TouchPhase::Ended) << "an ended touch stays listed for its frame";
    EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));
    engine.Step();
    EXPECT_EQ(input.FindTouch(0), nullptr);
    EXPECT_EQ(input.TouchCount(), 1u);
    EXPECT_FALSE(input.GetMouseButton(MouseButton::Left)) << "the remaining finger does not take the mouse over";

    script.MouseMove({5.f, 5.f});
    engine.Step();
    EXPECT_FALSE(input.MouseDrivenByTouch()) << "a real mouse event hands the mouse back";
}

TEST_F(InputTest, ATapWithinOneFrameIsDownOneFrameAndUpTheNext) {
    script.TouchDown(3, {50.f, 60.f});
    script.TouchUp(3, {50.f, 60.f});
    script.TouchDown(3, {70.f, 80.f});  // the same finger again: waits behind its release
    engine.Step();
    ASSERT_NE(input.FindTouch(3), nullptr);
    EXPECT_EQ(input.FindTouch(3)->Phase, TouchPhase::Began);
    EXPECT_TRUE(GetMouseButtonDown(0));
    // The release held back from the first frame arrives now, and the second press waits one frame
    // more: unlike a key, a finger does not end and begin again in the same frame.
    engine.Step();
    EXPECT_EQ(input.FindTouch(3)->Phase, TouchPhase::Ended);
    EXPECT_TRUE(GetMouseButtonUp(0));
    engine.Step();
    ASSERT_NE(input.FindTouch(3), nullptr);
    EXPECT_EQ(input.FindTouch(3)->Phase, TouchPhase::Began);
    EXPECT_EQ(input.FindTouch(3)->Position, Vector2(70.f, 80.f));
}

TEST(InputWithoutModule, ReadsAsNothingPressed) {
    Engine engine;
    Platform::LogCapture log;
    EXPECT_FALSE(GetKey(KeyCode::A));
    EXPECT_FALSE(GetMouseButtonDown(0));
    EXPECT_FALSE(GetMouseButton(7)) << "unknown buttons read as not pressed";
    EXPECT_EQ(TouchCount(), 0u);
    EXPECT_EQ(GetTouch(0).Phase, TouchPhase::Ended);
    // Five reads leave a single error between them, so code that polls input every frame does not
    // flood the log.
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 1u);
}

// ---------------------------------------------------------------- the on-screen stick

struct StickCase {
    const char* Name;
    // A floating stick measures from where the finger went down: 300 to 354 is 54 of 108 pixels,
    // so 0.5. A fixed one measures from its set centre, so a touch at x = 594 gives 0.5 at once,
    // with no move needed.
    bool Floating;
    // One entry per frame: what the fingers or the mouse do before it.
    std::vector<std::function<void(ScriptedInput&)>> Frames;
    // Expected after the last frame, in radii and at most 1 long: 400 pixels up would be 3.7 and
    // reads as 1. Beyond the dead zone the value is not rescaled, or half the radius would not
    // give exactly 0.5.
    Vector2 Value;
    // Separate from Value: a finger 5.8 pixels off (0.05 of the radius, under the dead zone of
    // 0.1) reads as zero and still holds the stick.
    bool Held;
};

// Radius 0.1 of a 1080-pixel-wide screen: 108 pixels. The area is the lower half of the screen.
const StickCase kStickCases[] = {
    {"HalfwayRight", true, {[](ScriptedInput& s) { s.TouchDown(0, {300.f, 300.f}); },
                            [](ScriptedInput& s) { s.TouchMove(0, {354.f, 300.f}); }},
     {0.5f, 0.f}, true},
    {"BeyondTheRadiusIsClampedToOne", true, {[](ScriptedInput& s) { s.TouchDown(0, {300.f, 300.f}); },
                                             [](ScriptedInput& s) { s.TouchMove(0, {300.f, 700.f}); }},
     {0.f, 1.f}, true},
    {"InsideTheDeadZoneIsZero", true, {[](ScriptedInput& s) { s.TouchDown(0, {300.f, 300.f}); },
                                       [](ScriptedInput& s) { s.TouchMove(0, {305.f, 303.f}); }},
     {0.f, 0.f}, true},
    {"FingerOutsideTheAreaIsIgnored", true, {[](ScriptedInput& s) { s.TouchDown(0, {300.f, 1500.f}); },
                                             [](ScriptedInput& s) { s.TouchMove(0, {400.f, 700.f}); }},
     {0.f, 0.f}, false},
    {"ReleaseGoesBackToZero", true, {[](ScriptedInput& s) { s.TouchDown(0, {300.f, 300.f}); },
                                     [](ScriptedInput& s) { s.TouchMove(0, {400.f, 300.f}); },
                                     [](ScriptedInput& s) { s.TouchUp(0, {400.f, 300.f}); }},
     {0.f, 0.f}, false},
    {"FixedStickMeasuresFromItsCentre", false, {[](ScriptedInput& s) { s.TouchDown(0, {594.f, 384.f}); }},
     {0.5f, 0.f}, true},
    {"ASecondFingerDoesNotTakeItOver", true, {[](ScriptedInput& s) { s.TouchDown(0, {300.f, 300.f}); },
                                              [](ScriptedInput& s) {
                                                  s.TouchDown(1, {700.f, 300.f});
                                                  // The holding finger goes 54 pixels down, which is
                                                  // -0.5. The other finger's 200 pixels in the next
                                                  // frame must leave that as it is.
                                                  s.TouchMove(0, {300.f, 246.f});
                                              },
                                              [](ScriptedInput& s) { s.TouchMove(1, {900.f, 300.f}); }},
     {0.f, -0.5f}, true},
    {"TheMouseHoldsItWhenNoFingerDoes", true, {[](ScriptedInput& s) {
                                                   s.MouseMove({200.f, 200.f});
                                                   s.MouseDown({200.f, 200.f});
                                               },
                                               [](ScriptedInput& s) { s.MouseMove({146.f, 200.f}); }},
     {-0.5f, 0.f}, true},
};

TEST_F(InputTest, StickValueFollowsTheFingerThatHoldsIt) {
    for (const StickCase& c : kStickCases) {
        SCOPED_TRACE(c.Name);
        TouchStick& stick = GameObject::Create("Stick").AddComponent<TouchStick>();
        // Left, bottom, width and height as fractions of the screen. Where the finger goes down
        // decides: one that lands above the area and slides into it later does not catch the
        // stick.
        stick.SetArea({0.f, 0.f, 1.f, 0.5f});
        stick.SetRadius(0.1f);
        stick.SetDeadZone(0.1f);
        stick.SetFloating(c.Floating);
        // Half of 1080 is 540, which puts the centre 54 pixels left of the finger in the fixed
        // case.
        stick.SetCenter({0.5f, 0.2f});
        for (const auto& frame : c.Frames) {
            frame(script);
            engine.Step();
        }
        EXPECT_NEAR(stick.Value().x, c.Value.x, 1e-4f);
        EXPECT_NEAR(stick.Value().y, c.Value.y, 1e-4f);
        EXPECT_EQ(stick.IsHeld(), c.Held);
        // Lift everything for the next case.
        script.TouchUp(0, {0.f, 0.f});
        // Sent whether or not the case used this finger or the mouse; a release without a press
        // does no harm to the next case.
        script.TouchUp(1, {0.f, 0.f});
        script.MouseUp({0.f, 0.f});
        engine.RunFrames(3);
        EXPECT_EQ(stick.Value(), Vector2(0.f));
        // Gone at once rather than left in the scene, where it would compete with the next case's
        // stick for the same finger.
        Platform::Object::DestroyImmediate(&stick.GetGameObject());
    }
}

TEST_F(InputTest, DisablingTheStickReleasesIt) {
    TouchStick& stick = GameObject::Create("Stick").AddComponent<TouchStick>();
    script.TouchDown(0, {300.f, 300.f});
    engine.Step();
    script.TouchMove(0, {400.f, 300.f});
    engine.Step();
    // Without this the checks below would also pass for a stick that had never caught the finger.
    ASSERT_TRUE(stick.IsHeld());
    stick.SetEnabled(false);
    // No Step in between: disabling clears the stick on the spot.
    EXPECT_EQ(stick.Value(), Vector2(0.f));
    EXPECT_FALSE(stick.IsHeld());
}

}  // namespace
