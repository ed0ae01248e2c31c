/*
 * Checks how a hub of global events calls its subscribers, and how a settings asset binds events
 * to actions. Tests build a list of bindings from small helpers, start the hub and the binding
 * layer with one engine step, raise an event on the hub and compare the debug lines the actions
 * wrote. Two tables cover the order of actions and the stopping of cycles; the other tests cover
 * subscribing, destroyed listeners, clearing and faulty settings. An action may itself raise an
 * event, so one Invoke can run several bindings nested in each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/test.h"
#include "platform/core/data_directory.h"
#include "services_world.h"

namespace FrameworkTesting {
namespace {

using Keystack::Systems::GameLogic::GameLogicSettings;
using Keystack::Systems::GameLogic::GameLogicSystem;
using Keystack::Systems::GameLogic::GlobalEventBinding;
using Keystack::Systems::GameLogic::GlobalEventBindingAction;
using Keystack::Systems::GameLogic::GlobalEventBindingType;
using Keystack::Systems::GlobalEvents::GlobalEventCallback;
using Keystack::Systems::GlobalEvents::GlobalEventsSystem;
using Keystack::Systems::GlobalEvents::GlobalEventType;
using Platform::LogLevel;

GlobalEventBindingAction Say(const std::string& message) {
    GlobalEventBindingAction a;
    a.type = GlobalEventBindingType::DebugMessage;
    a.debugMessage = message;
    return a;
}

// An action that raises another event while the first is still being handled; the order and cycle
// tables are built on this.
GlobalEventBindingAction Raise(GlobalEventType type) {
    GlobalEventBindingAction a;
    a.type = GlobalEventBindingType::InvokeGlobalEvent;
    a.invokeEventType = type;
    return a;
}

GlobalEventBinding On(GlobalEventType type, std::vector<GlobalEventBindingAction> actions) {
    return {type, std::move(actions)};
}

// The hub and the binding layer over a bindings asset made in the test; both start on Step.
struct Bindings : testing::Test, ServicesWorld {
    // Lives in the fixture because the binding layer is given only its address.
    GameLogicSettings settings;
    // Null until Start, or the test itself, adds the hub.
    GlobalEventsSystem* hub = nullptr;

    // Call it once, before anything is raised: subscriptions are made during the Step. Errors
    // about the bindings are logged then too, so a test that wants to see them must not clear the
    // log afterwards.
    void Start(std::vector<GlobalEventBinding> bindings) {
        settings.eventBindings = std::move(bindings);
        hub = &Add<GlobalEventsSystem>("GlobalEvents");
        Add<GameLogicSystem>("GameLogic").settings = &settings;
        engine->Step();
    }

    // The debug lines that bindings wrote, leaving out the hub's own lines.
    [[nodiscard]] std::vector<std::string> Said() const {
        std::vector<std::string> said;
        // Only lines that begin with the hub's prefix are left out. Raising LevelVictory bound to
        // Say("a") writes the hub's Invoke line and then a, and this returns just a.
        for (const std::string& line : DebugLines())
            if (line.rfind("GlobalEventsSystem - ", 0) != 0) said.push_back(line);
        return said;
    }
};

TEST_F(Bindings, AnEventNobodyListensToStillWritesItsLineAndDoesNothingElse) {
    Start({});
    log.Clear();
    hub->Invoke(GlobalEventType::LevelVictory);
    EXPECT_EQ(DebugLines(), std::vector<std::string>{"GlobalEventsSystem - Invoke Global Event (LevelVictory)"});
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Each row: the bindings, what is raised, and the debug lines the actions write, in order.
struct OrderCase {
    const char* Name;
    std::vector<GlobalEventBinding> Bindings;
    GlobalEventType Raised;
    std::vector<std::string> Said;
};

class BindingOrder : public Bindings, public testing::WithParamInterface<OrderCase> {};

// The whole list is compared, so a line too many, a missing one or a swapped pair each fail.
TEST_P(BindingOrder, ActionsRunInBindingThenListOrder) {
    Start(GetParam().Bindings);
    hub->Invoke(GetParam().Raised);
    EXPECT_EQ(Said(), GetParam().Said);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The last row shows that a raise is handled on the spot and not queued. LevelVictory writes
// before, then raises XPChanged, whose two actions write xp 1 and xp 2, and only then does the
// outer list go on to after. Queued handling would put after ahead of both xp lines.
const OrderCase kOrder[] = {
    {"ThreeActionsInListOrder",
     {On(GlobalEventType::LevelVictory, {Say("a"), Say("b"), Say("c")})},
     GlobalEventType::LevelVictory,
     {"a", "b", "c"}},
    {"TwoBindingsOfOneTypeTheFirstWhole",
     {On(GlobalEventType::LevelDefeat, {Say("1a"), Say("1b")}), On(GlobalEventType::LevelVictory, {Say("other")}),
      On(GlobalEventType::LevelDefeat, {Say("2a")})},
     GlobalEventType::LevelDefeat,
     {"1a", "1b", "2a"}},
    {"ARaisedEventRunsWholeBeforeTheNextAction",
     {On(GlobalEventType::LevelVictory, {Say("before"), Raise(GlobalEventType::XPChanged), Say("after")}),
      On(GlobalEventType::XPChanged, {Say("xp 1"), Say("xp 2")})},
     GlobalEventType::LevelVictory,
     {"before", "xp 1", "xp 2", "after"}},
};
// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Framework, BindingOrder, testing::ValuesIn(kOrder),
                         [](const testing::TestParamInfo<OrderCase>& info) { return info.param.Name; });

// Bindings that raise their own event, directly or through others: each raise of an event already
// running is stopped, the chain is reported once however often it happens, and the rest runs.
struct CycleCase {
    const char* Name;
    std::vector<GlobalEventBinding> Bindings;
    std::vector<std::string> Said;  // per Invoke of LevelVictory
    // The chain as reported, from the first running raise of the repeated event to the raise that
    // was stopped.
    const char* Reported;
};

class BindingCycles : public Bindings, public testing::WithParamInterface<CycleCase> {};

TEST_P(BindingCycles, StopTheInnerRaiseAndReportOnce) {
    Start(GetParam().Bindings);
    // Three raises of the same event tell two things apart: the actions must run alike in each
    // round, while the error may appear only in the first. The log is cleared per round, so each
    // count stands for that round alone.
    for (int round = 0; round < 3; ++round) {
        log.Clear();
        hub->Invoke(GlobalEventType::LevelVictory);
        EXPECT_EQ(Said(), GetParam().Said) << "round " << round;
        EXPECT_EQ(log.Count(LogLevel::Error), round == 0 ? 1u : 0u) << "round " << round;
        if (round == 0) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().Reported));
        }
    }
}

// In the last row LevelVictory raises LevelDefeat, that raises XPChanged, and that raises
// LevelDefeat again, which is still running and so is stopped. The report starts at LevelDefeat
// and leaves LevelVictory out, because it isn't part of the loop. The outer list still finishes
// with v done.
const CycleCase kCycles[] = {
    {"Itself",
     {On(GlobalEventType::LevelVictory, {Say("v"), Raise(GlobalEventType::LevelVictory), Say("v done")})},
     {"v", "v done"},
     "GlobalEventsSystem - Cycle |LevelVictory -> LevelVictory|"},
    {"ThroughTwo",
     {On(GlobalEventType::LevelVictory, {Say("v"), Raise(GlobalEventType::LevelDefeat)}),
      On(GlobalEventType::LevelDefeat, {Say("d"), Raise(GlobalEventType::LevelVictory), Say("d done")})},
     {"v", "d", "d done"},
     "GlobalEventsSystem - Cycle |LevelVictory -> LevelDefeat -> LevelVictory|"},
    {"BackToTheMiddleOfAChain",
     {On(GlobalEventType::LevelVictory, {Raise(GlobalEventType::LevelDefeat), Say("v done")}),
      On(GlobalEventType::LevelDefeat, {Raise(GlobalEventType::XPChanged)}),
      On(GlobalEventType::XPChanged, {Say("xp"), Raise(GlobalEventType::LevelDefeat)})},
     {"xp", "v done"},
     "GlobalEventsSystem - Cycle |LevelDefeat -> XPChanged -> LevelDefeat|"},
};
INSTANTIATE_TEST_SUITE_P(Framework, BindingCycles, testing::ValuesIn(kCycles),
                         [](const testing::TestParamInfo<CycleCase>& info) { return info.param.Name; });

// What counts as a cycle is an event that is still running, not one that has run before: the first
// XPChanged has ended by the time the second is raised.
TEST_F(Bindings, TheSameEventRaisedAgainAfterItFinishedIsNoCycle) {
    Start({On(GlobalEventType::LevelVictory, {Raise(GlobalEventType::XPChanged), Raise(GlobalEventType::XPChanged)}),
           On(GlobalEventType::XPChanged, {Say("xp")})});
    hub->Invoke(GlobalEventType::LevelVictory);
    EXPECT_EQ(Said(), (std::vector<std::string>{"xp", "xp"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(Bindings, AnActionOfNoKindStopsTheBindingsAtIt) {
    // Left with its default type, which is no kind of action.
    GlobalEventBindingAction none;
    Start({On(GlobalEventType::LevelVictory, {Say("made")}), On(GlobalEventType::LevelVictory, {Say("also made"), none}),
           On(GlobalEventType::LevelVictory, {Say("never made")})});
    // Logged while starting, before any event is raised. The indices count from zero, so this is
    // the second action of the second binding. What came before it stays bound, the first action
    // of that same binding included; the third binding isn't made.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "eventBindings[1].actions[1] has no kind"));
    hub->Invoke(GlobalEventType::LevelVictory);
    EXPECT_EQ(Said(), (std::vector<std::string>{"made", "also made"}));
}

TEST_F(Bindings, NoSettingsMakesNoBindingAndTheGameRunsOn) {
    hub = &Add<GlobalEventsSystem>("GlobalEvents");
    // The settings pointer is left unset on purpose; this must cost an error line and the
    // bindings, but not the hub.
    Add<GameLogicSystem>("GameLogic");
    engine->Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Not initialized GameLogicSettings!"));
    EXPECT_EQ(hub->CallbackCount(GlobalEventType::LevelVictory), 1u) << "only the do-nothing callback";
}

TEST_F(Bindings, BindingsWakingBeforeTheHubStillSubscribe) {
    settings.eventBindings = {On(GlobalEventType::LevelVictory, {Say("bound")})};
    // The reverse of the order in Start, which adds the hub first.
    Add<GameLogicSystem>("GameLogic").settings = &settings;
    hub = &Add<GlobalEventsSystem>("GlobalEvents");
    engine->Step();  // the binding layer starts first and builds the hub's map; the hub keeps it
    hub->Invoke(GlobalEventType::LevelVictory);
    EXPECT_EQ(Said(), std::vector<std::string>{"bound"});
}

TEST_F(Bindings, SubscribedTwiceAndUnsubscribedOnceLeavesOneCopy) {
    Start({});
    int runs = 0;
    // A plain struct, not a component: a callback can be made on either. The count is kept
    // outside, behind a pointer.
    struct Counter {
        int* Runs;
        void Count() { ++*Runs; }
    } counter{&runs};
    const auto callback = GlobalEventCallback::Of(&counter, &Counter::Count);
    hub->Subscribe(GlobalEventType::XPChanged, callback);
    hub->Subscribe(GlobalEventType::XPChanged, callback);
    // A callback built anew from the same object and method matches the stored one. One call
    // removes one copy, so the next Invoke raises runs to 1 and not to 2 or 0.
    hub->Unsubscribe(GlobalEventType::XPChanged, GlobalEventCallback::Of(&counter, &Counter::Count));
    hub->Invoke(GlobalEventType::XPChanged);
    EXPECT_EQ(runs, 1);
    hub->Unsubscribe(GlobalEventType::XPChanged, callback);
    hub->Unsubscribe(GlobalEventType::XPChanged, callback);  // no longer there: nothing changes
    hub->Invoke(GlobalEventType::XPChanged);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(hub->CallbackCount(GlobalEventType::XPChanged), 1u) << "the do-nothing callback stays";
    EXPECT_TRUE(log.Contains("DEBUG : GlobalEventsSystem - Subscribe (XPChanged)"));
    EXPECT_TRUE(log.Contains("DEBUG : GlobalEventsSystem - Unsubscribe (XPChanged)"));
}

// Counts its calls; lives on a scene object.
class Listener final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Listener, Platform::Component)
    void Heard() { ++Calls; }
    int Calls = 0;
};

TEST_F(Bindings, ACallbackOnADestroyedObjectDoesNothing) {
    Start({});
    auto& listener = Add<Listener>("Listener");
    hub->Subscribe(GlobalEventType::XPChanged, GlobalEventCallback::Of(&listener, &Listener::Heard));
    hub->Invoke(GlobalEventType::XPChanged);
    EXPECT_EQ(listener.Calls, 1);
    // Destroying takes effect at the next Step, so without that Step the object would still be
    // there and the case wouldn't be tested. From then on listener refers to a dead object, so the
    // test looks at the log and doesn't read Calls again.
    Platform::Object::Destroy(&listener.GetGameObject());
    engine->Step();  // the memory is gone now
    hub->Invoke(GlobalEventType::XPChanged);  // would read freed memory without the weak hold
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// What the hub's OnDestroy runs.
TEST_F(Bindings, ClearAllEventsEmptiesEveryList) {
    Start({On(GlobalEventType::LevelVictory, {Say("bound")})});
    hub->ClearAllEvents();
    // Goes through each named event type, not just the bound one. Even the do-nothing callback,
    // which Unsubscribe leaves in place, must be gone.
    for (const auto& [type, name] : Platform::EnumNames<GlobalEventType>::Values)
        EXPECT_FALSE(hub->CallbackCount(type)) << name;
    // Raising an event on the emptied hub must still be harmless.
    hub->Invoke(GlobalEventType::LevelVictory);
    EXPECT_TRUE(Said().empty());
}

TEST_F(Bindings, TheTestComponentRaisesLevelInitializedAfterSavingItsFile) {
    // Must come before the component is added, since its file is written into this directory.
    Platform::SetDataDirectory(dir.Path);
    Start({On(GlobalEventType::LevelInitialized, {Say("level initialized")})});
    Add<Keystack::Miscellaneous::Test>("Test");
    // The hub and the binding were started by the Step inside Start, so they are ready when the
    // new component raises its event in this one.
    engine->Step();
    EXPECT_EQ(Said(), std::vector<std::string>{"level initialized"});
    EXPECT_FALSE(dir.Read("Keystack.Miscellaneous.SettingTest.json").empty());
}

}  // namespace
}  // namespace FrameworkTesting

// Stands outside the namespaces. The class sits in an unnamed namespace, and within this source
// file it can still be named through the enclosing one.
IRONVALE_REGISTER_COMPONENT(FrameworkTesting::Listener)
