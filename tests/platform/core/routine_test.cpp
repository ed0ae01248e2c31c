/*
 * Tests coroutines that a component runs across frames, along with delayed calls and delayed
 * destruction. Host supplies small routines that mostly write their steps into Events with the
 * frame number, so a test can start one, run a set number of frames and compare both what happened
 * and when. A frame lasts 1/60 s, which turns waits into frame counts: 0.1 s is 6 frames at normal
 * time scale. A routine ends by finishing, by an exception or by being stopped from outside.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"

using Platform::Engine;
using Platform::GameObject;
using Platform::Routine;

namespace {

class Host : public Platform::Component {
public:
    IRONVALE_COMPONENT(Host, Platform::Component)
    std::vector<std::string> Events;

    // The stamp is the frame count at the moment of the call, so an event written before the first
    // frame carries @0.
    void Note(const std::string& what) {
        Events.push_back(what + "@" + std::to_string(Platform::Time::FrameCount()));
    }

    Routine WaitScaled(float seconds) {
        co_await Platform::WaitSeconds{seconds};
        Note("scaled");
    }
    Routine WaitReal(float seconds) {
        co_await Platform::WaitRealtime{seconds};
        Note("real");
    }
    Routine Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            Note("tick");
            co_await Platform::NextFrame{};
        }
    }
    Routine Inner() {
        Note("inner-start");
        co_await Platform::NextFrame{};
        Note("inner-end");
    }
    // Awaiting another routine runs it to its first wait at once, and this one goes on in the same
    // frame in which the inner one ends.
    Routine Outer() {
        Note("outer-start");
        co_await Inner();
        Note("outer-end");
    }
    Routine Failing() {
        co_await Platform::NextFrame{};
        throw std::runtime_error("routine broke");
    }
    // An exception thrown inside the awaited routine comes out of the co_await, so an ordinary try
    // block catches it.
    Routine Guarded() {
        try {
            co_await Failing();
        } catch (const std::exception& e) {
            Note(std::string("caught:") + e.what());
        }
    }
    // A local of this type lives in the coroutine frame, so its destructor reports that the frame
    // was destroyed, although the loop in Forever never ends by itself. Sink has to outlive that
    // frame.
    struct Witness {
        std::vector<std::string>* Sink;
        ~Witness() { Sink->push_back("cleaned-up"); }
    };
    Routine Forever() {
        Witness witness{&Events};
        for (;;) co_await Platform::NextFrame{};
    }
    Routine Phases() {
        co_await Platform::EndOfFrame{};
        Note("end-of-frame");
        co_await Platform::NextFixedStep{};
        Note("fixed");
    }
};

// The member order matters: the engine exists before the object is created, and the host is then
// added to that object.
struct Fixture {
    Platform::LogCapture log;
    Engine engine;
    GameObject& object = GameObject::Create("Host");
    Host& host = object.AddComponent<Host>();
};

TEST(Routines, ScaledWaitsFreezeAtTimeScaleZeroRealtimeWaitsDoNot) {
    Fixture f;
    Platform::Time::SetTimeScale(0.f);
    f.host.StartRoutine(f.host.WaitScaled(0.1f));
    f.host.StartRoutine(f.host.WaitReal(0.1f));
    // At scale 0 the scaled wait gains nothing from these 120 frames. Its 0.1 s only start to
    // count after them, hence frame 126 below.
    f.engine.RunFrames(120);
    EXPECT_EQ(f.host.Events, std::vector<std::string>{"real@6"});  // 6 frames make 0.1 s
    Platform::Time::SetTimeScale(1.f);
    f.engine.RunFrames(6);
    EXPECT_EQ(f.host.Events.back(), "scaled@126");
}

TEST(Routines, TimeScaleTwoHalvesScaledWaits) {
    Fixture f;
    Platform::Time::SetTimeScale(2.f);
    f.host.StartRoutine(f.host.WaitScaled(0.1f));
    // Each frame adds 2/60 s of scaled time, so 0.1 s is reached in frame 3.
    f.engine.RunFrames(10);
    EXPECT_EQ(f.host.Events, std::vector<std::string>{"scaled@3"});
}

TEST(Routines, RunToFirstWaitAtOnceThenOncePerFrame) {
    Fixture f;
    f.host.StartRoutine(f.host.Ticks(3));
    EXPECT_EQ(f.host.Events, std::vector<std::string>{"tick@0"});
    // The third tick is followed by one more wait, so the routine ends in frame 3 and the last two
    // frames find nothing to run.
    f.engine.RunFrames(5);
    EXPECT_EQ(f.host.Events, (std::vector<std::string>{"tick@0", "tick@1", "tick@2"}));
    EXPECT_EQ(f.engine.RunningRoutineCount(), 0u);
}

TEST(Routines, NestedRoutineResumesItsCaller) {
    Fixture f;
    f.host.StartRoutine(f.host.Outer());
    f.engine.RunFrames(3);
    EXPECT_EQ(f.host.Events, (std::vector<std::string>{"outer-start@0", "inner-start@0", "inner-end@1", "outer-end@1"}));
}

TEST(Routines, ExceptionReachesTheAwaitingRoutine) {
    Fixture f;
    f.host.StartRoutine(f.host.Guarded());
    f.engine.RunFrames(2);
    EXPECT_EQ(f.host.Events, std::vector<std::string>{"caught:routine broke@1"});
}

TEST(Routines, UncaughtExceptionIsLoggedWithTheObject) {
    Fixture f;
    f.host.StartRoutine(f.host.Failing());
    f.engine.RunFrames(2);
    // With no routine awaiting it, the exception does not leave RunFrames; it is logged with the
    // component and object names, and the routine no longer counts as running.
    EXPECT_TRUE(f.log.Contains(Platform::LogLevel::Error, "Host.routine on 'Host': routine broke"));
    EXPECT_EQ(f.engine.RunningRoutineCount(), 0u);
}

TEST(Routines, EndOfFrameAndFixedStep) {
    Fixture f;
    f.engine.Step();
    f.host.StartRoutine(f.host.Phases());
    f.engine.RunFrames(2);
    // Started between frames: the end of frame 2 comes first, then the fixed step of frame 3.
    EXPECT_EQ(f.host.Events, (std::vector<std::string>{"end-of-frame@2", "fixed@3"}));
}

// Stop is a plain function pointer, which lambdas without captures convert to. StillRuns is the
// outcome expected after it.
struct StopCase {
    const char* Name;
    void (*Stop)(Fixture&, Platform::RoutineHandle);
    bool StillRuns;
};

const StopCase kStopCases[] = {
    {"StopRoutine", [](Fixture& f, Platform::RoutineHandle h) { f.host.StopRoutine(h); }, false},
    {"StopAll", [](Fixture& f, Platform::RoutineHandle) { f.host.StopAllRoutines(); }, false},
    {"ObjectDeactivated", [](Fixture& f, Platform::RoutineHandle) { f.object.SetActive(false); }, false},
    {"ParentDeactivated",
     [](Fixture& f, Platform::RoutineHandle) {
         // Only the parent is switched off, so the routine has to stop because its object is no
         // longer active in the hierarchy.
         GameObject& parent = GameObject::Create("Parent");
         f.object.GetTransform().SetParent(&parent.GetTransform());
         parent.SetActive(false);
     },
     false},
    {"ComponentDisabledOnly", [](Fixture& f, Platform::RoutineHandle) { f.host.SetEnabled(false); }, true},
};

class RoutineStops : public testing::TestWithParam<StopCase> {};

TEST_P(RoutineStops, StopsAndCleansUpOrKeepsRunning) {
    Fixture f;
    std::vector<std::string>& events = f.host.Events;
    const auto handle = f.host.StartRoutine(f.host.Forever());
    f.engine.Step();
    GetParam().Stop(f, handle);
    f.engine.Step();
    EXPECT_EQ(f.engine.RunningRoutineCount(), GetParam().StillRuns ? 1u : 0u);
    // Forever writes no events of its own, so a last entry from Witness means its frame was
    // destroyed. The empty check comes first because back() needs an element.
    const bool cleaned = !events.empty() && events.back() == "cleaned-up";
    EXPECT_EQ(cleaned, !GetParam().StillRuns);
}

// GoogleTest needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Core, RoutineStops, testing::ValuesIn(kStopCases),
                         [](const testing::TestParamInfo<StopCase>& info) { return info.param.Name; });

TEST(Routines, DestroyedOwnerStopsRoutineAndRefusesNewOnes) {
    Fixture f;
    f.host.StartRoutine(f.host.Forever());
    Platform::Object::Destroy(&f.object);
    f.engine.Step();
    // The count is asked of the engine, because f.host refers to a destroyed component by now.
    EXPECT_EQ(f.engine.RunningRoutineCount(), 0u);

    GameObject& sleeping = GameObject::CreateInactive("Sleeping");
    Host& other = sleeping.AddComponent<Host>();
    EXPECT_FALSE(other.StartRoutine(other.Ticks(1)).IsValid());
    EXPECT_TRUE(f.log.Contains(Platform::LogLevel::Warning, "inactive"));
}

TEST(Routines, WaitUntilResumesOnceTheConditionHolds) {
    Fixture f;
    bool open = false;
    struct Local {
        // The coroutine frame keeps references to host and open, so both have to live until the
        // gate has been passed.
        static Routine Gate(Host& host, bool& open) {
            co_await Platform::WaitUntil{[&open] { return open; }};
            host.Note("through");
        }
    };
    f.host.StartRoutine(Local::Gate(f.host, open));
    f.engine.RunFrames(3);
    EXPECT_TRUE(f.host.Events.empty());
    open = true;
    f.engine.Step();
    EXPECT_EQ(f.host.Events, std::vector<std::string>{"through@4"});
}

TEST(Invokes, DelayedAndRepeatingCallsRunOnTheScaledClock) {
    Fixture f;
    int once = 0;
    int repeated = 0;
    f.host.Invoke([&] { ++once; }, 0.5f);
    const auto repeating = f.host.InvokeRepeating([&] { ++repeated; }, 0.1f, 0.1f);
    Platform::Time::SetTimeScale(0.f);
    f.engine.RunFrames(60);
    EXPECT_EQ(once + repeated, 0);
    Platform::Time::SetTimeScale(1.f);
    // The repeating call falls due at 0.1, 0.2 and so on up to 1.0 s, so the one on the last frame
    // counts too and the total is 10.
    f.engine.RunFrames(60);  // one second of game time
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 10);
    f.host.CancelInvoke(repeating);
    f.engine.RunFrames(60);
    EXPECT_EQ(repeated, 10);
    EXPECT_FALSE(f.host.IsInvoking());
}

TEST(Invokes, EndWithTheComponentAndRefuseZeroRate) {
    Fixture f;
    int calls = 0;
    // With no delay the first call comes in the first frame. The 30 frames after the destroy cover
    // 0.5 s, room for about ten more.
    f.host.InvokeRepeating([&] { ++calls; }, 0.f, 0.05f);
    EXPECT_FALSE(f.host.InvokeRepeating([] {}, 0.f, 0.f).IsValid());
    EXPECT_TRUE(f.log.Contains(Platform::LogLevel::Error, "repeat interval"));
    f.engine.Step();
    Platform::Object::Destroy(&f.host);
    f.engine.RunFrames(30);
    EXPECT_EQ(calls, 1);
}

TEST(DelayedDestroy, ObjectLivesUntilTheDelayEnds) {
    Fixture f;
    Platform::Ref<GameObject> ref(&f.object);
    Platform::Object::Destroy(&f.object, 0.5f);
    // A delay of 0.5 s is 30 frames: the object is still there after 29 and gone after one more.
    f.engine.RunFrames(29);
    EXPECT_TRUE(ref);
    f.engine.RunFrames(1);
    EXPECT_FALSE(ref);
}

}  // namespace
