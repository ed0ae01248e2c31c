/*
 * Checks how an AnimatorController compiles its authored lists into the form that animators play,
 * and what is left to play when those lists are faulty. Controllers come from the content file,
 * from JSON text handed to the asset store, or from lists filled in code, where OnLoaded has to
 * run after the lists change. The results are read back from Compiled(), from the captured log,
 * and from the state and event hits of a rig after some engine frames.
 */
#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "platform/animation/animator_controller.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/json.h"
#include "platform/assets/reflection.h"

using Testing::AnimationFixture;
namespace Anim = Platform::Animation;

namespace {

TEST_F(AnimationFixture, ContentFileLoadsEveryPart) {
    Anim::AnimatorController* c = UnitController();
    ASSERT_NE(c, nullptr);
    const auto& compiled = c->Compiled();
    ASSERT_EQ(compiled.Parameters.size(), 6u);
    EXPECT_EQ(compiled.Parameters[3].Name, "hit");
    EXPECT_EQ(compiled.Parameters[3].Type, Anim::ParameterType::Trigger);
    EXPECT_EQ(compiled.Parameters[5].DefaultInt, 2);
    EXPECT_EQ(compiled.States.size(), 6u);
    EXPECT_EQ(compiled.States[static_cast<size_t>(compiled.DefaultState)].Name, "Idle");
    EXPECT_EQ(compiled.Transitions.size(), 8u);
    EXPECT_EQ(compiled.AnyStateTransitions.size(), 2u);
    // One binding per animated path: Body, Body/ArmR and the object itself.
    EXPECT_EQ(compiled.Bindings.size(), 3u);
    // A clip without a length takes its last key.
    EXPECT_FLOAT_EQ(compiled.Clips.back().Length, 2.f);
    // Faulty parts are dropped with an error, so the counts and a quiet log together show that
    // nothing in the file was lost.
    EXPECT_EQ(log->Count(Platform::LogLevel::Error), 0u);
    EXPECT_EQ(log->Count(Platform::LogLevel::Warning), 0u);
}

struct BrokenCase {
    const char* Name;
    const char* Json;
    const char* Message;  // part of the error line
    size_t States;        // what is left to play
    size_t Transitions;
};
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.Name; }

// State A comes first in each case because the test ends by expecting it to play. A fault in a
// transition costs the whole transition but no state: the ghost condition leaves 2 states and 0
// transitions, not an A → B without its condition. An unknown clip leaves its state in place, and
// of two states named A one remains.
const BrokenCase kBrokenCases[] = {
    {"transition to an unknown state",
     R"({"type": "AnimatorController", "states": [{"name": "A"}],
         "transitions": [{"from": "A", "to": "Nowhere"}]})",
     "unknown state", 1, 0},
    {"condition on an unknown parameter",
     R"({"type": "AnimatorController", "states": [{"name": "A"}, {"name": "B"}],
         "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "ghost"}]}]})",
     "unknown parameter |ghost|", 2, 0},
    {"a bool tested with a threshold",
     R"({"type": "AnimatorController", "parameters": [{"name": "on", "type": "Bool"}],
         "states": [{"name": "A"}, {"name": "B"}],
         "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "on", "mode": "Greater"}]}]})",
     "its type does not allow", 2, 0},
    {"a state playing an unknown clip", R"({"type": "AnimatorController", "states": [{"name": "A", "clip": "x"}]})",
     "unknown clip |x|", 1, 0},
    {"an unknown default state", R"({"type": "AnimatorController", "defaultState": "Z", "states": [{"name": "A"}]})",
     "default state |Z|", 1, 0},
    {"a state defined twice", R"({"type": "AnimatorController", "states": [{"name": "A"}, {"name": "A"}]})",
     "defined twice", 1, 0},
};

// WithParamInterface rather than TestWithParam: the fixture already derives from testing::Test,
// and TestWithParam would bring in a second copy of that base.
class BrokenControllers : public AnimationFixture, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenControllers, LogOneLineAndKeepTheRest) {
    const BrokenCase& c = GetParam();
    auto* controller = dynamic_cast<Anim::AnimatorController*>(
        Platform::AssetStore::LoadFromText("controllers/broken", c.Json));
    ASSERT_NE(controller, nullptr) << c.Name;
    EXPECT_EQ(log->Count(Platform::LogLevel::Error), 1u) << c.Name;
    EXPECT_TRUE(log->Contains(Platform::LogLevel::Error, c.Message)) << c.Name;
    EXPECT_EQ(controller->Compiled().States.size(), c.States) << c.Name;
    EXPECT_EQ(controller->Compiled().Transitions.size(), c.Transitions) << c.Name;

    // Whatever is left still plays.
    Testing::Rig rig = Testing::MakeRig(controller);
    engine->RunFrames(5);
    EXPECT_EQ(rig.Animator->CurrentStateName(), "A") << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Animation, BrokenControllers, testing::ValuesIn(kBrokenCases));

TEST_F(AnimationFixture, AnAnimatorReadFromContentBindsWhenItWakes) {
    // Inactive, so that the animator wakes only at SetActive, when its fields have been read and
    // the children it binds exist.
    auto& root = Platform::GameObject::CreateInactive("Unit");
    auto& body = Platform::GameObject::Create("Body", &root.GetTransform()).GetTransform();
    Platform::GameObject::Create("ArmR", &body);
    auto& animator = root.AddComponent<Anim::Animator>();
    auto document = Platform::JsonDocument::Parse(R"({"controller": {"asset": "controllers/unit"}, "speed": 2})");
    ASSERT_TRUE(document.has_value());
    Platform::ReadContext context("unit.json");
    Platform::ReadFields(*Platform::TypeRegistry::Find("Animator"), static_cast<Platform::Object*>(&animator),
                         document->Root(), context);
    ASSERT_FALSE(context.HasErrors());
    EXPECT_EQ(animator.Controller(), UnitController());
    EXPECT_FLOAT_EQ(animator.Speed(), 2.f);

    root.SetActive(true);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    animator.SetFloat("speed", 1.f);
    engine->RunFrames(2);
    EXPECT_EQ(animator.CurrentStateName(), "Run");
}

TEST_F(AnimationFixture, ACheckedAgainControllerRebindsItsAnimators) {
    auto controller = Testing::OneClipController(1.f, 0.5f, true);
    Testing::Rig rig = Testing::MakeRig(controller.get());
    engine->RunFrames(10);
    // Edited in code and checked again: the indexes the animator held are gone.
    controller->states.insert(controller->states.begin(), {"Rest", "", 1.f, true});
    controller->OnLoaded();
    // The event sits at 0.5 s, or 30 frames in. Had the old state carried on (10 + 40 frames) or
    // started over (40), it would have been raised by now, so zero hits show that the animator
    // plays Rest, which is now first and therefore the default.
    engine->RunFrames(40);
    EXPECT_EQ(rig.Animator->CurrentStateName(), "Rest");
    EXPECT_EQ(rig.Listener->Hits, 0);
}

TEST_F(AnimationFixture, KeysOutOfOrderAreSortedWithAWarning) {
    // The keys go in as y = 2 at 1 s, then y = 0 at 0 s. Once sorted, the sample at 0.5 s lies
    // halfway: 0 + (2 − 0) × 0.5 = 1.
    Anim::AnimatorController c;
    Anim::AnimationClip clip;
    clip.name = "wave";
    clip.tracks = {{"Body", {{1.f, {0.f, 2.f, 0.f}}, {0.f, {0.f, 0.f, 0.f}}}, {}, {}}};
    c.clips = {clip};
    c.states = {{"Wave", "wave", 1.f, false}};
    c.OnLoaded();
    EXPECT_TRUE(log->Contains(Platform::LogLevel::Warning, "not in time order"));
    EXPECT_FLOAT_EQ(c.Compiled().Clips[0].Tracks[0].Position.Sample(0.5f).y, 1.f);
}

}  // namespace
