#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "animation_fixture.h"
#include "platform/animation/animation_module.h"
#include "platform/core/time.h"

namespace Testing {
// Takes the same attack event and destroys another unit with it.
class Saboteur : public Platform::Component {
public:
    IRONVALE_COMPONENT(Saboteur, Platform::Component)
    Platform::GameObject* Victim = nullptr;
    void ThisUnitAttackHit() {
        if (Victim != nullptr) Platform::Object::DestroyImmediate(std::exchange(Victim, nullptr));
    }
};
}  // namespace Testing

IRONVALE_ANIMATION_EVENT(Testing::AttackListener, ThisUnitAttackHit)
IRONVALE_ANIMATION_EVENT(Testing::Saboteur, ThisUnitAttackHit)

using Testing::AnimationFixture;
using Testing::MakeRig;
using Testing::Rig;
namespace Anim = Platform::Animation;
using Platform::Vector3;

namespace {

float AngleBetween(const Platform::Quaternion& a, const Platform::Quaternion& b) { return Platform::Math::Angle(a, b); }

// ---------------------------------------------------------------- parameters

struct ParameterCase {
    const char* Name;
    Anim::ParameterType Type;
};

const ParameterCase kParameterCases[] = {
    {"speed", Anim::ParameterType::Float},
    {"combo", Anim::ParameterType::Int},
    {"attacking", Anim::ParameterType::Bool},
    {"hit", Anim::ParameterType::Trigger},
};

// What the unit presentation does around a skin change: save every parameter by type from one
// animator, restore them by type onto a fresh one.
TEST_F(AnimationFixture, ParametersSavedAndRestoredByTypeRoundTrip) {
    Anim::AnimatorController* controller = UnitController();
    Rig before = MakeRig(controller, "Before");
    before.Animator->SetFloat("speed", 0.25f);
    before.Animator->SetInteger("combo", 7);
    before.Animator->SetBool("attacking", true);
    before.Animator->SetTrigger("hit");

    struct Saved {
        std::string Name;
        Anim::ParameterType Type;
        float Float = 0.f;
        int32_t Int = 0;
        bool Bool = false;
    };
    std::vector<Saved> saved;
    for (const Anim::AnimatorParameter& p : before.Animator->Parameters()) {
        Saved s{p.Name, p.Type};
        switch (p.Type) {
            case Anim::ParameterType::Float: s.Float = before.Animator->GetFloat(p.Id); break;
            case Anim::ParameterType::Int: s.Int = before.Animator->GetInteger(p.Id); break;
            case Anim::ParameterType::Bool:
            case Anim::ParameterType::Trigger: s.Bool = before.Animator->GetBool(p.Id); break;
        }
        saved.push_back(s);
    }

    Rig after = MakeRig(controller, "After");
    for (const Saved& s : saved) {
        switch (s.Type) {
            case Anim::ParameterType::Float: after.Animator->SetFloat(s.Name, s.Float); break;
            case Anim::ParameterType::Int: after.Animator->SetInteger(s.Name, s.Int); break;
            case Anim::ParameterType::Bool:
            case Anim::ParameterType::Trigger: after.Animator->SetBool(s.Name, s.Bool); break;
        }
    }
    for (const ParameterCase& c : kParameterCases) {
        const auto type = std::find_if(saved.begin(), saved.end(), [&](const Saved& s) { return s.Name == c.Name; });
        ASSERT_NE(type, saved.end()) << c.Name;
        EXPECT_EQ(type->Type, c.Type) << c.Name;
    }
    EXPECT_FLOAT_EQ(after.Animator->GetFloat("speed"), 0.25f);
    EXPECT_EQ(after.Animator->GetInteger("combo"), 7);
    EXPECT_TRUE(after.Animator->GetBool("attacking"));
    EXPECT_TRUE(after.Animator->GetBool("hit"));  // a restored trigger is set again
    EXPECT_FALSE(after.Animator->GetBool("dead"));
    EXPECT_EQ(log->Count(Platform::LogLevel::Warning), 0u);
}

struct MisuseCase {
    const char* What;
    std::function<void(Anim::Animator&)> Call;
};

TEST_F(AnimationFixture, WrongTypeOrUnknownParameterWarnsOnceAndChangesNothing) {
    Rig rig = MakeRig(UnitController());
    const MisuseCase cases[] = {
        {"float set as an int", [](Anim::Animator& a) { a.SetInteger("speed", 3); }},
        {"trigger on a bool", [](Anim::Animator& a) { a.SetTrigger("attacking"); }},
        {"unknown name", [](Anim::Animator& a) { a.SetFloat("fly", 1.f); }},
        {"unknown id", [](Anim::Animator& a) { a.SetBool(Anim::ParameterId("swim"), true); }},
    };
    for (const MisuseCase& c : cases) {
        log->Clear();
        c.Call(*rig.Animator);
        c.Call(*rig.Animator);  // the second time is quiet
        EXPECT_EQ(log->Count(Platform::LogLevel::Warning), 1u) << c.What;
    }
    EXPECT_FLOAT_EQ(rig.Animator->GetFloat("speed"), 0.f);
    EXPECT_FALSE(rig.Animator->GetBool("attacking"));
    EXPECT_EQ(rig.Animator->GetInteger("combo"), 2);  // its default
}

// ---------------------------------------------------------------- transitions

TEST_F(AnimationFixture, ATriggerFiresOneTransitionAndIsConsumed) {
    // A → B and B → C both wait for the same trigger: one SetTrigger moves one step only.
    Anim::AnimatorController c;
    c.parameters = {{.name = "go", .type = Anim::ParameterType::Trigger}};
    for (const char* name : {"A", "B", "C"}) c.states.emplace_back().name = name;
    const std::vector<Anim::TransitionCondition> onGo = {{.parameter = "go", .mode = Anim::ConditionMode::IsTrue}};
    c.transitions = {{.from = "A", .to = "B", .conditions = onGo}, {.from = "B", .to = "C", .conditions = onGo}};
    c.OnLoaded();
    Rig rig = MakeRig(&c);

    rig.Animator->SetTrigger("go");
    engine->RunFrames(10);
    EXPECT_EQ(rig.Animator->CurrentStateName(), "B");
    EXPECT_FALSE(rig.Animator->GetBool("go"));

    rig.Animator->SetTrigger("go");
    rig.Animator->ResetTrigger("go");
    engine->RunFrames(10);
    EXPECT_EQ(rig.Animator->CurrentStateName(), "B");

    rig.Animator->SetTrigger("go");
    engine->RunFrames(1);
    EXPECT_EQ(rig.Animator->CurrentStateName(), "C");
    // Nothing leaves C on the trigger: a trigger no transition takes stays set.
    rig.Animator->SetTrigger("go");
    engine->RunFrames(10);
    EXPECT_TRUE(rig.Animator->GetBool("go"));
}

TEST_F(AnimationFixture, HitPlaysOnceThenLeavesAtItsExitTime) {
    Rig rig = MakeRig(UnitController());
    engine->RunFrames(3);
    rig.Animator->SetTrigger("hit");
    engine->RunFrames(1);
    EXPECT_EQ(rig.Animator->CurrentStateName(), "Hit");
    // The 0.4 s clip runs out 24 frames later; until then it stays (no re-entry from any state).
    engine->RunFrames(23);
    EXPECT_EQ(rig.Animator->CurrentStateName(), "Hit");
    EXPECT_GT(rig.Animator->NormalizedTime(), 0.9f);
    engine->RunFrames(1);
    EXPECT_EQ(rig.Animator->CurrentStateName(), "Idle");
    EXPECT_EQ(rig.Body->LocalScale(), Vector3(1.f));
}

TEST_F(AnimationFixture, ThresholdsAndBoolsDriveStates) {
    Rig rig = MakeRig(UnitController());
    struct Step {
        std::function<void(Anim::Animator&)> Set;
        const char* Expected;
    };
    const Step steps[] = {
        {[](Anim::Animator& a) { a.SetFloat("speed", 1.f); }, "Run"},
        {[](Anim::Animator& a) { a.SetFloat("speed", 0.5f); }, "Run"},  // not less than 0.5
        {[](Anim::Animator& a) { a.SetFloat("speed", 0.f); }, "Idle"},
        {[](Anim::Animator& a) { a.SetBool("attacking", true); }, "Attack"},
        {[](Anim::Animator& a) { a.SetBool("attacking", false); }, "Idle"},
        {[](Anim::Animator& a) { a.SetBool("dead", true); }, "Dead"},
        {[](Anim::Animator& a) { a.SetBool("dance", true); }, "Dead"},  // dead stays dead
    };
    for (const Step& s : steps) {
        s.Set(*rig.Animator);
        engine->RunFrames(20);  // past the 0.2 s blend into Attack
        EXPECT_EQ(rig.Animator->CurrentStateName(), s.Expected);
    }
}

TEST_F(AnimationFixture, ABlendMixesThePosesOverItsDuration) {
    Rig rig = MakeRig(UnitController());
    const Platform::Quaternion rest = rig.Arm->LocalRotation();
    rig.Animator->SetBool("attacking", true);
    engine->RunFrames(1);  // the transition fires: 0.2 s of blend into Attack begin
    EXPECT_TRUE(rig.Animator->IsInTransition());
    engine->RunFrames(6);  // 0.1 s: half weight, and the attack clip at 0.1 s (-18°)
    EXPECT_NEAR(AngleBetween(rig.Arm->LocalRotation(), rest), 9.f, 0.2f);
    engine->RunFrames(6);
    EXPECT_FALSE(rig.Animator->IsInTransition());
    // 0.2 s into the attack clip, full weight: -36°.
    EXPECT_NEAR(AngleBetween(rig.Arm->LocalRotation(), Platform::Math::Euler(-36.f, 0.f, 0.f)), 0.f, 0.2f);
}

// ---------------------------------------------------------------- events

struct EventCase {
    bool Loop;
    float EventTime;
    float Speed;
    int Frames;
    int ExpectedHits;
};
void PrintTo(const EventCase& c, std::ostream* out) {
    *out << (c.Loop ? "loop" : "once") << ", event at " << c.EventTime << ", speed " << c.Speed;
}

// A 1 s clip; `Frames` of 1/60 s at `Speed` play Frames / 60 × Speed seconds of it.
const EventCase kEventCases[] = {
    {true, 0.25f, 0.5f, 120, 1},   // 1 s played: 0.25
    {true, 0.25f, 1.f, 120, 2},    // 2 s: 0.25, 1.25
    {true, 0.25f, 3.f, 120, 6},    // 6 s, passing 0.05 s a frame
    {true, 0.25f, 90.f, 120, 180},  // 1.5 clip lengths a frame: every crossing still counts
    {true, 0.f, 1.f, 90, 2},       // an event at 0 fires on entry, then once per loop
    {false, 0.25f, 3.f, 120, 1},   // a clip that does not loop raises it once
    {false, 1.f, 1.f, 120, 1},     // at the very end of a held clip: once
};

class EventCrossings : public AnimationFixture, public testing::WithParamInterface<EventCase> {};

TEST_P(EventCrossings, FireOncePerCrossing) {
    const EventCase& c = GetParam();
    auto controller = Testing::OneClipController(1.f, c.EventTime, c.Loop);
    Rig rig = MakeRig(controller.get());
    rig.Animator->SetSpeed(c.Speed);
    engine->RunFrames(static_cast<uint64_t>(c.Frames));
    EXPECT_EQ(rig.Listener->Hits, c.ExpectedHits);
    EXPECT_EQ(log->Count(Platform::LogLevel::Warning), 0u);
}

INSTANTIATE_TEST_SUITE_P(Animation, EventCrossings, testing::ValuesIn(kEventCases));

TEST_F(AnimationFixture, AttackEventsReachEnabledListenersAndFollowTheClip) {
    Rig rig = MakeRig(UnitController());
    rig.Animator->SetBool("attacking", true);
    engine->RunFrames(1);   // enters Attack
    engine->RunFrames(30);  // the hit at 0.5 s
    EXPECT_EQ(rig.Listener->Hits, 1);
    rig.Listener->SetEnabled(false);
    engine->RunFrames(60);
    EXPECT_EQ(rig.Listener->Hits, 1);
    // With nobody to take it the event is reported, once.
    EXPECT_EQ(log->Count(Platform::LogLevel::Warning), 1u);
    EXPECT_TRUE(log->Contains("ThisUnitAttackHit"));
    rig.Listener->SetEnabled(true);
    rig.Animator->SetSpeed(2.f);  // attack speed multiplier: twice the hits
    engine->RunFrames(60);
    EXPECT_EQ(rig.Listener->Hits, 3);
}

// Without poses (nobody looks) the bones stay put, while states, blends and events follow the
// same frames as with them: attacks land at the same moments.
TEST_F(AnimationFixture, WithoutPosesStatesAndEventsKeepTheirFrames) {
    struct Frame {
        std::string State;
        bool Blending = false;
        int Hits = 0;
        bool operator==(const Frame&) const = default;
    };
    auto play = [&](bool poses) {
        Platform::Animation::Animator::SetPosesWritten(poses);
        Rig rig = MakeRig(UnitController());
        const Platform::Quaternion rest = rig.Arm->LocalRotation();
        std::vector<Frame> frames;
        bool moved = false;
        for (int i = 0; i < 150; ++i) {
            if (i == 3) rig.Animator->SetBool("attacking", true);
            if (i == 100) rig.Animator->SetBool("attacking", false);
            engine->RunFrames(1);
            frames.push_back({std::string(rig.Animator->CurrentStateName()), rig.Animator->IsInTransition(),
                              rig.Listener->Hits});
            moved = moved || AngleBetween(rig.Arm->LocalRotation(), rest) > 0.1f;
        }
        Platform::Object::DestroyImmediate(rig.Root);
        return std::pair(frames, moved);
    };
    const auto [withPoses, armMoved] = play(true);
    const auto [withoutPoses, armMovedWithout] = play(false);
    Platform::Animation::Animator::SetPosesWritten(true);
    EXPECT_TRUE(armMoved);
    EXPECT_FALSE(armMovedWithout);
    ASSERT_GT(withPoses.back().Hits, 0) << "the attack landed";
    EXPECT_EQ(withoutPoses, withPoses);
}

// ---------------------------------------------------------------- rebind, swap, playback, clones

TEST_F(AnimationFixture, RebindResetsPoseParametersAndState) {
    Rig rig = MakeRig(UnitController());
    const Platform::Quaternion armRest = rig.Arm->LocalRotation();
    rig.Animator->SetBool("attacking", true);
    rig.Animator->SetInteger("combo", 9);
    engine->RunFrames(40);
    ASSERT_EQ(rig.Animator->CurrentStateName(), "Attack");
    ASSERT_GT(AngleBetween(rig.Arm->LocalRotation(), armRest), 10.f);

    rig.Animator->Rebind();
    EXPECT_EQ(rig.Arm->LocalRotation(), armRest);
    EXPECT_EQ(rig.Body->LocalPosition(), Vector3(0.f, 0.5f, 0.f));
    EXPECT_EQ(rig.Animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(rig.Animator->GetBool("attacking"));
    EXPECT_EQ(rig.Animator->GetInteger("combo"), 2);
    EXPECT_FLOAT_EQ(rig.Animator->NormalizedTime(), 0.f);
    engine->RunFrames(30);  // idle bob: half way up at 0.25 s, top at 0.5 s
    EXPECT_EQ(rig.Animator->CurrentStateName(), "Idle");
    EXPECT_NEAR(rig.Body->LocalPosition().y, 0.6f, 1e-4f);
}

TEST_F(AnimationFixture, SwappingTheControllerRestoresTheOldPoseAndStartsTheNewOne) {
    Rig rig = MakeRig(UnitController());
    rig.Animator->SetBool("dead", true);
    engine->RunFrames(60);
    ASSERT_EQ(rig.Animator->CurrentStateName(), "Dead");

    auto other = Testing::OneClipController(1.f, 0.5f, true);
    rig.Animator->SetController(other.get());
    EXPECT_EQ(rig.Body->LocalRotation(), Platform::Math::Identity());
    EXPECT_EQ(rig.Animator->CurrentStateName(), "Swing");
    EXPECT_TRUE(rig.Animator->Parameters().empty());
    engine->RunFrames(31);
    EXPECT_EQ(rig.Listener->Hits, 1);

    rig.Animator->SetController(nullptr);
    engine->RunFrames(60);
    EXPECT_EQ(rig.Listener->Hits, 1);
    EXPECT_EQ(rig.Animator->CurrentStateName(), "");
}

TEST_F(AnimationFixture, PlaybackModeHoldsUntilTheCopyIsEnabledAgain) {
    Rig rig = MakeRig(UnitController());
    rig.Animator->SetBool("dance", true);
    engine->RunFrames(31);  // dancing, half a turn in
    const Platform::Quaternion held = rig.Root->GetTransform().LocalRotation();
    rig.Animator->StartPlayback();
    engine->RunFrames(30);
    EXPECT_EQ(rig.Root->GetTransform().LocalRotation(), held);

    // Into the pool and out again: it starts over from the default state.
    rig.Root->SetActive(false);
    rig.Root->SetActive(true);
    EXPECT_FALSE(rig.Animator->InPlayback());
    EXPECT_EQ(rig.Animator->CurrentStateName(), "Idle");
    EXPECT_EQ(rig.Root->GetTransform().LocalRotation(), Platform::Math::Identity());
    engine->RunFrames(1);
    EXPECT_EQ(rig.Animator->CurrentStateName(), "Idle");
}

TEST_F(AnimationFixture, AClonedUnitAnimatesItsOwnChildren) {
    Rig rig = MakeRig(UnitController());
    Platform::GameObject& clone = Platform::Object::Instantiate(*rig.Root);
    auto* cloneAnimator = clone.GetComponent<Anim::Animator>();
    ASSERT_NE(cloneAnimator, nullptr);
    cloneAnimator->SetBool("attacking", true);
    engine->RunFrames(31);
    Platform::Transform* cloneArm = clone.GetTransform().Find("Body/ArmR");
    ASSERT_NE(cloneArm, nullptr);
    EXPECT_GT(AngleBetween(cloneArm->LocalRotation(), Platform::Math::Identity()), 30.f);
    EXPECT_EQ(rig.Arm->LocalRotation(), Platform::Math::Identity());
    EXPECT_EQ(clone.GetComponent<Testing::AttackListener>()->Hits, 1);
    EXPECT_EQ(rig.Listener->Hits, 0);
}

TEST_F(AnimationFixture, PlaybackSpeedFollowsTheScaledClockAndRefusesNegatives) {
    Rig rig = MakeRig(UnitController());
    rig.Animator->SetSpeed(-1.f);
    EXPECT_EQ(log->Count(Platform::LogLevel::Error), 1u);
    EXPECT_FLOAT_EQ(rig.Animator->Speed(), 1.f);

    Platform::Time::SetTimeScale(0.f);
    engine->RunFrames(30);
    EXPECT_FLOAT_EQ(rig.Animator->NormalizedTime(), 0.f);
    Platform::Time::SetTimeScale(2.f);
    rig.Animator->SetSpeed(0.5f);
    engine->RunFrames(30);  // one scaled second at half speed
    EXPECT_NEAR(rig.Animator->NormalizedTime(), 0.5f, 1e-4f);
}

TEST_F(AnimationFixture, AHandlerDestroyingAnotherAnimatorMidFrameIsSafe) {
    auto controller = Testing::OneClipController(0.1f, 0.05f, true);
    Rig first = MakeRig(controller.get(), "First");
    Rig second = MakeRig(controller.get(), "Second");
    // Both raise their event in the same frame; the first one's handler destroys the second unit
    // at once, so the second's pending event must be dropped, not delivered to freed memory.
    first.Root->AddComponent<Testing::Saboteur>().Victim = second.Root;
    engine->RunFrames(3);  // the events fire at 0.05 s
    EXPECT_EQ(first.Listener->Hits, 1);
    EXPECT_EQ(Anim::AnimationModule::Ensure()->Count(), 1u);
    engine->RunFrames(6);
    EXPECT_EQ(first.Listener->Hits, 2);  // once per 0.1 s loop
}

}  // namespace
