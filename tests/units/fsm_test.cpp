/*
 * Tests the state machine by itself, then the states of a real unit. The first part uses probe
 * states with fixed answers to check errors, entries and exits. The second puts one ally near two
 * enemies, silences their listeners, sets a starting state by hand and posts a single event, so a
 * result can come from nothing else. Tables give the state, target and animator values to expect.
 * Later tests let time run: the wait at the start, path walking, chases with and without a path,
 * attacks, and a unit outside a level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/enum_name.h"
#include "core/level_core.h"
#include "core/static_global_settings.h"
#include "framework/debug_system.h"
#include "fsm_unit_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace UnitsTesting {
namespace {

using Ironvale::Fsm;
using Ironvale::FsmStateKindName;

// ------------------------------------------------------------------ the machine on its own

// Answers what it is told to and counts its entries and exits.
class ProbeState final : public Ironvale::IFSMState {
public:
    // The answer is fixed for the life of the state and does not depend on the event. The counters
    // are optional and belong to the test.
    ProbeState(FsmStateKind kind, FsmStateKind answer, int* entered = nullptr, int* exited = nullptr)
        : _kind(kind), _answer(answer), _entered(entered), _exited(exited) {}
    [[nodiscard]] FsmStateKind Kind() const override { return _kind; }
    void OnEnter() override {
        if (_entered != nullptr) ++*_entered;
    }
    [[nodiscard]] FsmStateKind Event(const FsmEventArgs&) override { return _answer; }
    void OnExit() override {
        if (_exited != nullptr) ++*_exited;
    }
    // Only Starting says yes, so a test can see that the machine passes the question on to its
    // current state.
    [[nodiscard]] bool IsReadyToFinishRound() const override { return _kind == FsmStateKind::Starting; }

private:
    FsmStateKind _kind;
    FsmStateKind _answer;
    int* _entered;
    int* _exited;
};

struct MachineErrorCase {
    const char* Name;
    // Receives a machine that is already running, with Starting as its current state, and has to
    // leave it in that state again.
    std::function<void(Fsm&)> Act;
    const char* Line;
};

const MachineErrorCase kMachineErrors[] = {
    {"SecondStateOfAKind",
     [](Fsm& fsm) {
         // If this second state replaced the first, the event below would ask for PathMoving, a
         // kind the machine does not hold, and a different error would be written.
         fsm.Add(std::make_unique<ProbeState>(FsmStateKind::Starting, FsmStateKind::PathMoving));
         // The first one stays: it still answers Starting on every event.
         fsm.Event(FsmEventArgs(FsmEventType::PathDone));
     },
     "[FSM] State |FsmStartingState| already exists in fsm"},
    {"ChangeToAKindNotHeld", [](Fsm& fsm) { fsm.ChangeState(FsmStateKind::Dance); },
     "[FSM] FSM does not have state |FsmDanceState|"},
    {"StateAnswersNone",
     [](Fsm& fsm) {
         // The bad answer leaves the machine in Dead, so the step back to Starting is needed for
         // the check that the rows share.
         fsm.Add(std::make_unique<ProbeState>(FsmStateKind::Dead, FsmStateKind::None));
         fsm.ChangeState(FsmStateKind::Dead);
         fsm.Event(FsmEventArgs(FsmEventType::PathDone));
         fsm.ChangeState(FsmStateKind::Starting);
     },
     "[FSM] State |FsmDeadState| must return state for event |PathDone|"},
};

TEST(FsmMachine, ErrorsWriteTheirLineAndKeepTheCurrentState) {
    for (const MachineErrorCase& c : kMachineErrors) {
        SCOPED_TRACE(c.Name);
        // A new log for each row, so that the count of exactly one error belongs to that row
        // alone.
        Platform::LogCapture log;
        Fsm fsm;
        int entered = 0;
        fsm.Add(std::make_unique<ProbeState>(FsmStateKind::Starting, FsmStateKind::Starting, &entered));
        fsm.Start<Ironvale::FsmStartingState>();
        c.Act(fsm);
        EXPECT_EQ(fsm.CurrentState(), FsmStateKind::Starting);
        // Only the row that adds a Dead state ends with two; the refused duplicate is not kept.
        // The std::string makes this a comparison of text and not of pointers.
        EXPECT_EQ(fsm.States().size(), c.Name == std::string("StateAnswersNone") ? 2u : 1u);
        ASSERT_EQ(log.Count(Platform::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, c.Line)) << log.Lines().front().Text;
    }
}

// Follows the entry and exit counts through a start, an answer of the same kind, a change there
// and back, and a stop. Starting is entered twice, at the start and on the way back, and left
// twice, by the change and by the stop.
TEST(FsmMachine, OnlyAnotherKindChangesTheStateAndStopLeavesItCurrent) {
    Platform::LogCapture log;
    Fsm fsm;
    EXPECT_EQ(fsm.CurrentState(), FsmStateKind::None);
    EXPECT_FALSE(fsm.IsReadyToFinishRound());
    fsm.Event(FsmEventArgs(FsmEventType::PathDone));  // not started: nobody to ask

    int startingIn = 0, startingOut = 0, movingIn = 0, movingOut = 0;
    fsm.Add(std::make_unique<ProbeState>(FsmStateKind::Starting, FsmStateKind::Starting, &startingIn, &startingOut));
    fsm.Add(std::make_unique<ProbeState>(FsmStateKind::PathMoving, FsmStateKind::Starting, &movingIn, &movingOut));
    fsm.Start<Ironvale::FsmStartingState>();
    fsm.Event(FsmEventArgs(FsmEventType::PathDone));
    EXPECT_EQ(startingIn, 1) << "its own kind: no re-entry";
    EXPECT_EQ(startingOut, 0) << "its own kind: no exit";
    EXPECT_TRUE(fsm.IsReadyToFinishRound());

    fsm.ChangeState(FsmStateKind::PathMoving);
    // The moving probe answers Starting, so this one event runs its exit and the second entry of
    // Starting.
    fsm.Event(FsmEventArgs(FsmEventType::PathDone));
    EXPECT_EQ(fsm.CurrentState(), FsmStateKind::Starting);
    EXPECT_EQ(startingIn, 2);
    EXPECT_EQ(startingOut, 1);
    EXPECT_EQ(movingIn, 1);
    EXPECT_EQ(movingOut, 1);

    // Stopping runs the exit of the current state but does not clear it, so the kind can still be
    // read afterwards.
    fsm.Stop();
    EXPECT_EQ(startingOut, 2);
    EXPECT_EQ(fsm.CurrentState(), FsmStateKind::Starting);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u);
}

// ------------------------------------------------------------------ the seven states on a unit

// Unit 1 (ally) at the origin, enemies 2 at (0, 0, 3) and 3 at (0, 0, 6); nobody listens on their
// own, so each case is exactly the event it posts. The round clock is past the first second.
struct StateWorld : testing::Test, FsmWorld {
    std::shared_ptr<FsmTestUnit> self, near, far;

    void SetUp() override {
        // The order matters: ids are given out as units are spawned, and the tables below count on
        // 1, 2 and 3.
        self = Ally({0.f, 0.f, 0.f});
        near = Enemy({0.f, 0.f, 3.f});
        far = Enemy({0.f, 0.f, 6.f});
        for (const auto& unit : {self, near, far}) unit->Listener().Init(nullptr);
        // Spawning writes lines of its own, so the log is emptied last and the tests count just
        // what they cause.
        log.Clear();
    }
    void TearDown() override {
        // The settings object is shared between tests. TearDown also runs after a failed ASSERT,
        // so a changed flag does not reach the next test.
        if (auto* global = Ironvale::StaticGlobalSettings::Instance()) global->resetPathMoveOnAggro = false;
    }

    // Puts `unit` in `kind` the way play gets there: the target first, then the change.
    static void Enter(FsmTestUnit& unit, FsmStateKind kind, int32_t target) {
        unit.SetTargetId(target);
        unit.Fsm.ChangeState(kind);
    }
    // Counted before and after an event, this shows whether a state was entered, even one of the
    // same kind, which the state's name alone cannot tell.
    [[nodiscard]] size_t EntryLines() const {
        size_t count = 0;
        for (const auto& line : log.Lines())
            if (line.Text.find("has entered state") != std::string::npos) ++count;
        return count;
    }
};

// What a cell writes; unset values are not looked at.
struct Params {
    std::optional<float> speed;
    std::optional<bool> attacking, hit, dead, dance;
    // Each setter returns a changed copy, so rows can chain them from the shared constant P
    // without altering it. P.Attacking(false).Dead(true) sets two values and leaves the other
    // three unchecked.
    [[nodiscard]] Params Speed(float v) const { return With(&Params::speed, v); }
    [[nodiscard]] Params Attacking(bool v) const { return With(&Params::attacking, v); }
    [[nodiscard]] Params Hit(bool v) const { return With(&Params::hit, v); }
    [[nodiscard]] Params Dead(bool v) const { return With(&Params::dead, v); }
    [[nodiscard]] Params Dance(bool v) const { return With(&Params::dance, v); }

private:
    // The member pointer picks which optional to fill, so one body serves the float and the four
    // flags.
    template <class T>
    [[nodiscard]] Params With(std::optional<T> Params::*field, T v) const {
        Params p = *this;
        p.*field = v;
        return p;
    }
};
// Nothing is set in it, so a row ending in plain P checks only the state, the target and that no
// error was written.
const Params P;

struct TransitionCase {
    const char* Name;
    FsmStateKind From;
    int32_t TargetBefore;
    float NearAt;  // z of enemy 2: 3 is out of reach, 0.8 within it
    FsmEventType Event;
    // Used for events that carry a number; ArgsOf() takes the ids instead when the event is
    // EnemiesInRange.
    int32_t Data;
    std::vector<int32_t> Ids;
    FsmStateKind To;
    int32_t TargetAfter;
    Params Expect;
};

void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.Name; }

using K = FsmStateKind;
using E = FsmEventType;
constexpr float Far = 3.f;
constexpr float Close = 0.8f;

// One row per cell of the state table. An ignored event is shown by speed staying at its marker of
// 0.5. Starting takes 3 from the list {3, 2} although 2 stands closer. An attacker whose target
// has left the list turns to 3 even though 2 is alive and in reach, while a chaser with an empty
// list keeps its living target.
const TransitionCase kTransitions[] = {
    {"Starting_EmptyListIsIgnored", K::Starting, 0, Far, E::EnemiesInRange, 0, {}, K::Starting, 0, P},
    {"Starting_FirstOfTheListNotTheNearest", K::Starting, 0, Far, E::EnemiesInRange, 0, {3, 2}, K::AggroMove, 3,
     P.Speed(1.f)},
    {"Starting_PathAssigned", K::Starting, 0, Far, E::PathAssigned, 7, {}, K::PathMoving, 0, P.Speed(1.f)},
    {"Starting_PathDoneIsIgnored", K::Starting, 0, Far, E::PathDone, 0, {}, K::Starting, 0, P.Speed(0.5f)},
    {"Starting_HitIsIgnored", K::Starting, 0, Far, E::Hit, 1, {}, K::Starting, 0, P.Hit(false)},
    {"Starting_HitByUnitChasesTheAttacker", K::Starting, 0, Far, E::HitByUnit, 3, {}, K::AggroMove, 3, P},
    {"Starting_Dead", K::Starting, 0, Far, E::Dead, 0, {}, K::Dead, 0, P.Attacking(false).Dead(true)},
    {"Starting_AllEnemiesDead", K::Starting, 0, Far, E::AllEnemiesIsDead, 0, {}, K::Dance, 0,
     P.Attacking(false).Dance(true)},

    {"PathMoving_EnemiesAreIgnoredByDefault", K::PathMoving, 0, Far, E::EnemiesInRange, 0, {2}, K::PathMoving, 0,
     P.Speed(0.5f)},
    {"PathMoving_HitByUnitIsIgnored", K::PathMoving, 0, Far, E::HitByUnit, 2, {}, K::PathMoving, 0, P},
    {"PathMoving_PathDone", K::PathMoving, 0, Far, E::PathDone, 0, {}, K::Starting, 0, P.Speed(0.f)},
    {"PathMoving_PathBlocked", K::PathMoving, 0, Far, E::PathBlocked, 0, {}, K::PathMoving, 0, P.Speed(0.f)},
    {"PathMoving_PathBlockRemoved", K::PathMoving, 0, Far, E::PathBlockRemoved, 0, {}, K::PathMoving, 0,
     P.Speed(1.f)},
    {"PathMoving_Dead", K::PathMoving, 0, Far, E::Dead, 0, {}, K::Dead, 0, P.Dead(true)},
    {"PathMoving_AllEnemiesDead", K::PathMoving, 0, Far, E::AllEnemiesIsDead, 0, {}, K::Dance, 0, P.Dance(true)},

    {"AggroMove_EmptyListKeepsChasingALivingTarget", K::AggroMove, 2, Far, E::EnemiesInRange, 0, {}, K::AggroMove, 2, P},
    {"AggroMove_TargetOutOfReach", K::AggroMove, 2, Far, E::EnemiesInRange, 0, {2}, K::AggroMove, 2, P},
    {"AggroMove_TargetInReach", K::AggroMove, 2, Close, E::EnemiesInRange, 0, {2}, K::Attacking, 2,
     P.Attacking(true)},
    {"AggroMove_HitByUnitIsIgnored", K::AggroMove, 2, Far, E::HitByUnit, 3, {}, K::AggroMove, 2, P},
    {"AggroMove_Dead", K::AggroMove, 2, Far, E::Dead, 0, {}, K::Dead, 2, P.Attacking(false).Dead(true)},
    {"AggroMove_AllEnemiesDead", K::AggroMove, 2, Far, E::AllEnemiesIsDead, 0, {}, K::Dance, 2,
     P.Attacking(false).Dance(true)},

    {"Attacking_EmptyListEndsTheFight", K::Attacking, 2, Close, E::EnemiesInRange, 0, {}, K::Starting, 0,
     P.Attacking(false)},
    {"Attacking_TargetStillInReach", K::Attacking, 2, Close, E::EnemiesInRange, 0, {3, 2}, K::Attacking, 2,
     P.Attacking(true)},
    {"Attacking_TargetOutOfReach", K::Attacking, 2, Far, E::EnemiesInRange, 0, {2}, K::AggroMove, 2,
     P.Attacking(false)},
    {"Attacking_TargetGoneFromTheList", K::Attacking, 2, Close, E::EnemiesInRange, 0, {3}, K::AggroMove, 3, P},
    {"Attacking_HitPlaysTheHit", K::Attacking, 2, Close, E::Hit, 1, {}, K::Attacking, 2, P.Hit(true)},
    {"Attacking_HitByUnitIsIgnored", K::Attacking, 2, Close, E::HitByUnit, 3, {}, K::Attacking, 2, P},
    {"Attacking_Dead", K::Attacking, 2, Close, E::Dead, 0, {}, K::Dead, 2, P.Attacking(false).Dead(true)},
    {"Attacking_AllEnemiesDead", K::Attacking, 2, Close, E::AllEnemiesIsDead, 0, {}, K::Dance, 2,
     P.Attacking(false).Dance(true)},
};

class Transitions : public StateWorld, public testing::WithParamInterface<TransitionCase> {};

FsmEventArgs ArgsOf(FsmEventType type, int32_t data, const std::vector<int32_t>& ids) {
    // The event is given a span on the ids and not the vector itself, so the caller's list has to
    // live until the event has been posted.
    if (type == FsmEventType::EnemiesInRange) return {type, std::span<const int32_t>(ids)};
    return {type, data};
}

TEST_P(Transitions, FollowTheTable) {
    const TransitionCase& c = GetParam();
    // Without this the clock would still be in its first second, and a waiting unit would not set
    // off towards a reported enemy.
    RunRoundTo(1.f);
    // Moved before the state is entered, so that a chase or an attack begins with the target
    // already in its place.
    near->Place({0.f, 0.f, c.NearAt});
    Enter(*self, c.From, c.TargetBefore);
    // Markers that only a write of the cell changes.
    Anim::Animator& animator = self->Animator();
    // States write 0 or 1 to speed, so 0.5 can be there afterwards only if nothing wrote it. The
    // attacking flag starts true for a unit that is attacking, which makes its being cleared
    // visible.
    animator.SetFloat("speed", 0.5f);
    animator.SetBool("attacking", c.From == K::Attacking);
    animator.ResetTrigger("hit");
    animator.SetBool("dead", false);
    animator.SetBool("dance", false);

    self->PostFsmEvent(ArgsOf(c.Event, c.Data, c.Ids));

    EXPECT_EQ(self->State(), c.To) << FsmStateKindName(self->State());
    EXPECT_EQ(self->TargetId(), c.TargetAfter);
    // An optional left empty means the row makes no claim about that value, so it is skipped and
    // not compared with zero.
    if (c.Expect.speed) {
        EXPECT_FLOAT_EQ(animator.GetFloat("speed"), *c.Expect.speed);
    }
    if (c.Expect.attacking) {
        EXPECT_EQ(animator.GetBool("attacking"), *c.Expect.attacking);
    }
    if (c.Expect.hit) {
        EXPECT_EQ(animator.GetBool("hit"), *c.Expect.hit);
    }
    if (c.Expect.dead) {
        EXPECT_EQ(animator.GetBool("dead"), *c.Expect.dead);
    }
    if (c.Expect.dance) {
        EXPECT_EQ(animator.GetBool("dance"), *c.Expect.dance);
    }
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(States, Transitions, testing::ValuesIn(kTransitions),
                         [](const testing::TestParamInfo<TransitionCase>& info) { return info.param.Name; });

struct FinalCase {
    const char* Name;
    FsmStateKind State;
    bool Ready;
};

void PrintTo(const FinalCase& c, std::ostream* os) { *os << c.Name; }

class FinalStates : public StateWorld, public testing::WithParamInterface<FinalCase> {};

// Posts each event type in turn to a unit that is dead or dancing. State, target and entry lines
// have to stay as they were, and only the answer about ending the round differs between the two.
TEST_P(FinalStates, IgnoreEveryEvent) {
    const FinalCase& c = GetParam();
    RunRoundTo(1.f);
    Enter(*self, c.State, 2);
    // Read after entering, so that the state's own entry line is already in the count.
    const size_t entries = EntryLines();
    const std::vector<int32_t> ids{2, 3};
    // The loop relies on AllEnemiesIsDead being the last value of the enum; a type placed after it
    // would not be tried.
    for (int32_t type = 0; type <= static_cast<int32_t>(E::AllEnemiesIsDead); ++type) {
        const auto event = static_cast<FsmEventType>(type);
        // This event carries a direction instead of a number or a list, so it needs its own
        // constructor.
        if (event == E::MiddleCoreMoveDirection)
            self->PostFsmEvent(FsmEventArgs(event, Platform::Vector2(1.f, 0.f)));
        else
            self->PostFsmEvent(ArgsOf(event, 2, ids));
        EXPECT_EQ(self->State(), c.State) << Ironvale::EnumName(event);
    }
    EXPECT_EQ(self->TargetId(), 2);
    EXPECT_EQ(EntryLines(), entries);
    EXPECT_EQ(self->IsReadyToFinishRound(), c.Ready);
    EXPECT_FALSE(self->Agent().Enabled());
}

INSTANTIATE_TEST_SUITE_P(States, FinalStates,
                         testing::Values(FinalCase{"DeadLetsTheRoundEnd", K::Dead, true},
                                         FinalCase{"DanceNeverLetsTheRoundEnd", K::Dance, false}),
                         [](const testing::TestParamInfo<FinalCase>& info) { return info.param.Name; });

// Own kind answered: the state carries on as it was — no exit (agent, "speed", "attacking"
// unchanged) and no new entry line.
TEST_F(StateWorld, AnEventNamingTheCurrentKindNeitherExitsNorReenters) {
    // One unit goes through four states in turn, and in each it gets an event that the state
    // answers with its own kind. The values around the event are compared, since an exit or a
    // second entry would change at least one of them.
    struct Case {
        FsmStateKind State;
        FsmEventArgs Event;
    };
    // Declared ahead of the cases because the first of them keeps a span on it.
    const std::vector<int32_t> early{2};
    const Case cases[] = {
        {K::Starting, FsmEventArgs(E::EnemiesInRange, std::span<const int32_t>(early))},  // clock before 1 s
        {K::PathMoving, FsmEventArgs(E::PathAssigned, 9)},
        {K::AggroMove, FsmEventArgs(E::HitByUnit, 3)},
        {K::Attacking, FsmEventArgs(E::Hit, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FsmStateKindName(c.State));
        Enter(*self, c.State, 2);
        // A blocked walk has speed 0, while entering the state writes 1, so a second entry would
        // show here. Without the block, both would look the same.
        if (c.State == K::PathMoving) self->PostFsmEvent(FsmEventArgs(E::PathBlocked));
        // Held by reference, so that the last check of the case reads the state as it is after the
        // event.
        const auto& path = self->StateOf<Ironvale::FsmPathMovingState>();
        const bool blocked = path.IsBlocked();
        const bool agentOn = self->Agent().Enabled();
        const float speed = self->Animator().GetFloat("speed");
        const bool attacking = self->Animator().GetBool("attacking");
        const size_t entries = EntryLines();

        self->PostFsmEvent(c.Event);

        EXPECT_EQ(self->State(), c.State);
        EXPECT_EQ(EntryLines(), entries);
        EXPECT_EQ(self->Agent().Enabled(), agentOn);
        EXPECT_EQ(self->Animator().GetFloat("speed"), speed);
        EXPECT_EQ(self->Animator().GetBool("attacking"), attacking);
        EXPECT_EQ(path.IsBlocked(), blocked);
    }
}

// The first entry must give exactly this line, with the unit's id, name and state, while the entry
// into Dead writes none.
TEST_F(StateWorld, EnteringAStateWritesItsLine) {
    Enter(*self, K::Attacking, 2);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Info, "[FSM] Unit id |1| |Unit_1| has entered state |FsmAttackingState|"));
    Enter(*self, K::Dead, 2);
    EXPECT_FALSE(log.Contains("|FsmDeadState|")) << "death has no entry line";
}

// ------------------------------------------------------------------ the first second

struct ClockCase {
    const char* Name;
    float RunTo;  // the round clock is stepped until it is past this (negative: not stepped)
    FsmStateKind Expected;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.Name; }

class StartClock : public StateWorld, public testing::WithParamInterface<ClockCase> {};

// The same event is posted at three moments. The target is taken each time, but the unit leaves
// Starting only when the first second is over.
TEST_P(StartClock, WaitingUnitsSetOffOnlyAfterTheFirstSecond) {
    const ClockCase& c = GetParam();
    if (c.RunTo >= 0.f) RunRoundTo(c.RunTo);
    const std::vector<int32_t> ids{2};
    self->PostFsmEvent(FsmEventArgs(E::EnemiesInRange, std::span<const int32_t>(ids)));
    EXPECT_EQ(self->State(), c.Expected);
    EXPECT_EQ(self->TargetId(), 2) << "the target is kept either way";
}

// The clock goes a little past its mark: 0.95 ends at most one frame later, near 0.967, and so
// still before the second is over. The negative value keeps it where SetUp left it.
INSTANTIATE_TEST_SUITE_P(States, StartClock,
                         testing::Values(ClockCase{"AtTheStart", -1.f, K::Starting},
                                         ClockCase{"JustBeforeOneSecond", 0.95f, K::Starting},
                                         ClockCase{"PastOneSecond", 1.f, K::AggroMove}),
                         [](const testing::TestParamInfo<ClockCase>& info) { return info.param.Name; });

TEST_F(StateWorld, TheListenerSetsAWaitingUnitOffAtItsFirstCheckPastOneSecond) {
    far->Place({0.f, 0.f, 12.f});  // out of range: the list is {2} alone
    // SetUp had silenced the listener. Here it is bound again, so that the lists come from real
    // checks and not from the test.
    self->Listener().Init(self);
    float setOff = -1.f;
    for (int frame = 0; frame < 120 && setOff < 0.f; ++frame) {
        Steps(1);
        // Until one second has passed the unit must wait, yet it already has its target from the
        // first list on. The time of the change is noted once, and that ends the loop.
        if (Core().RoundTime() <= 1.f) {
            ASSERT_EQ(self->State(), K::Starting) << "at " << Core().RoundTime();
            if (!self->EnemyLists.empty()) {
                EXPECT_EQ(self->TargetId(), 2);
            }
        } else if (self->State() == K::AggroMove) {
            setOff = Core().RoundTime();
        }
    }
    // At ten checks a second, about ten lists arrive in the first second, so more than eight shows
    // that the unit was told many times and still waited.
    EXPECT_GT(self->EnemyLists.size(), 8u);
    EXPECT_GT(setOff, 1.f);
    // The change has to come with the first check after the second, so it may be late by one
    // interval and a little over one frame.
    EXPECT_LE(setOff, 1.f + Ironvale::EnemiesInRangeListener::CheckInterval + 0.02f);
}

// ------------------------------------------------------------------ walking a drawn path

struct PathAggroCase {
    const char* Name;
    bool ResetPathMoveOnAggro;
    FsmEventType Event;
    std::vector<int32_t> Ids;
    FsmStateKind Expected;
    int32_t Target;
};

void PrintTo(const PathAggroCase& c, std::ostream* os) { *os << c.Name; }

// The flag changes a single thing: a list with enemies in it pulls a walking unit off its path. An
// empty list and a hit leave it walking in both settings.
const PathAggroCase kPathAggro[] = {
    {"OffIgnoresEnemiesInRange", false, E::EnemiesInRange, {3, 2}, K::PathMoving, 0},
    {"OffIgnoresHits", false, E::HitByUnit, {}, K::PathMoving, 0},
    {"OnTurnsOnTheFirstOfTheList", true, E::EnemiesInRange, {3, 2}, K::AggroMove, 3},
    {"OnStillWalksPastAnEmptyList", true, E::EnemiesInRange, {}, K::PathMoving, 0},
    {"OnStillIgnoresHits", true, E::HitByUnit, {}, K::PathMoving, 0},
};

class PathAggro : public StateWorld, public testing::WithParamInterface<PathAggroCase> {};

TEST_P(PathAggro, ADrawnPathIsAnOrderUnlessTheSettingsSayOtherwise) {
    const PathAggroCase& c = GetParam();
    auto* global = Ironvale::StaticGlobalSettings::Instance();
    ASSERT_NE(global, nullptr);
    // Read by the walking state when an event arrives, so it is set before the path is given.
    // TearDown turns it off again.
    global->resetPathMoveOnAggro = c.ResetPathMoveOnAggro;
    self->PostFsmEvent(FsmEventArgs(E::PathAssigned, 4));
    ASSERT_EQ(self->State(), K::PathMoving);
    // The number 2 is the attacker in the rows with a hit; the rows with a list ignore it and use
    // the ids.
    self->PostFsmEvent(ArgsOf(c.Event, 2, c.Ids));
    EXPECT_EQ(self->State(), c.Expected);
    EXPECT_EQ(self->TargetId(), c.Target);
}

INSTANTIATE_TEST_SUITE_P(States, PathAggro, testing::ValuesIn(kPathAggro),
                         [](const testing::TestParamInfo<PathAggroCase>& info) { return info.param.Name; });

// Follows the countdown to the next step sound through walking, a block, its removal and a stop.
// While blocked it runs on below zero without sounding, so the first free frame sounds at once and
// sets it back to the full interval.
TEST_F(StateWorld, RunningStepsKeepCountingDownWhileBlocked) {
    self->PostFsmEvent(FsmEventArgs(E::PathAssigned, 4));
    const auto& walking = self->StateOf<Ironvale::FsmPathMovingState>();
    const auto* follower = self->Gameobj()->GetComponent<Ironvale::PathFollower>();
    EXPECT_TRUE(follower->Enabled()) << "the follower walks the unit while the state is current";
    Steps(1);
    const float interval = Ironvale::FsmPathMovingState::RunningSoundInterval;
    EXPECT_NEAR(walking.SoundCountdown(), interval, 0.02f) << "the first step sounds at once";

    self->PostFsmEvent(FsmEventArgs(E::PathBlocked));
    Steps(30);  // half a second: more than one interval
    EXPECT_LT(walking.SoundCountdown(), 0.f) << "no sound while blocked, but the clock runs";

    self->PostFsmEvent(FsmEventArgs(E::PathBlockRemoved));
    // The reset happens within this very frame and nothing has been taken off since, hence the
    // tight tolerance.
    Steps(1);
    EXPECT_NEAR(walking.SoundCountdown(), interval, 0.001f) << "free again: it sounds on the next step";

    // Stopped (the unit going away): the exit ran, the handler is gone, the state stays.
    self->Fsm.Stop();
    // Compared for exact equality below: once the handler is gone, ten frames must not change the
    // value by even the smallest amount.
    const float frozen = walking.SoundCountdown();
    Steps(10);
    EXPECT_EQ(walking.SoundCountdown(), frozen);
    EXPECT_EQ(self->State(), K::PathMoving);
    EXPECT_FLOAT_EQ(self->Animator().GetFloat("speed"), 0.f);
    EXPECT_FALSE(follower->Enabled());
}

TEST_F(StateWorld, AStateDestroyedWhileSubscribedLeavesNoHandlerBehind) {
    Ironvale::LevelCore* core = Ironvale::LevelCore::Instance();
    ASSERT_NE(core, nullptr);
    // The count before the chase is the baseline, as other handlers may already be listening.
    const size_t before = core->onRoundTimeInject.Count();
    {
        // Made on the stack and entered by hand, outside the unit's own machine. No exit is
        // called, so leaving the block tests that the destructor itself takes the handler off.
        Ironvale::FsmAggroMoveState chase(*self);
        self->SetTargetId(2);
        chase.OnEnter();
        ASSERT_EQ(core->onRoundTimeInject.Count(), before + 1) << "the chase listens to the round's time";
        Steps(2);
    }
    EXPECT_EQ(core->onRoundTimeInject.Count(), before) << "the destroyed state's handler is still there";
    core->onRoundTimeInject.Invoke(0.1f);  // would run the handler of the destroyed state
    Steps(5);
    EXPECT_EQ(core->onRoundTimeInject.Count(), before);
}

// ------------------------------------------------------------------ closing on the nearest

struct TieCase {
    const char* Name;
    // Distances are from the unit at the origin, so (3, 0, 0) and (0, 0, 3) are an exact tie.
    Vector3 Target, Second, Third;  // enemies 2 (the current target), 3 and 4
    bool TargetDead;
    std::vector<int32_t> Ids;
    FsmStateKind Expected;
    int32_t NewTarget;
};

void PrintTo(const TieCase& c, std::ostream* os) { *os << c.Name; }

// The current target is compared first and then the list in its order, and a later one wins only
// if it is strictly nearer. With the target at 6 and both others at 3, the list {4, 3} gives 4 and
// {3, 4} gives 3. A living target at 3 beats a listed enemy at 4 even when it is missing from the
// list, while a dead one is passed over, so 4 at distance 4 beats 3 at distance 5.
const TieCase kTies[] = {
    {"TieKeepsTheCurrentTarget", {3.f, 0.f, 0.f}, {0.f, 0.f, 3.f}, {0.f, 0.f, -8.f}, false, {2, 3}, K::AggroMove, 2},
    {"TieBetweenOthersKeepsListOrder", {6.f, 0.f, 0.f}, {0.f, 0.f, 3.f}, {-3.f, 0.f, 0.f}, false, {4, 3},
     K::AggroMove, 4},
    {"TieBetweenOthersOtherOrder", {6.f, 0.f, 0.f}, {0.f, 0.f, 3.f}, {-3.f, 0.f, 0.f}, false, {3, 4}, K::AggroMove,
     3},
    {"StrictlyNearerTakesOver", {3.f, 0.f, 0.f}, {0.f, 0.f, 2.5f}, {0.f, 0.f, -8.f}, false, {2, 3}, K::AggroMove, 3},
    {"TargetOutOfRangeStillCompetes", {3.f, 0.f, 0.f}, {0.f, 0.f, 4.f}, {0.f, 0.f, -8.f}, false, {3}, K::AggroMove,
     2},
    {"DeadTargetGivesWayToTheNearestOther", {1.5f, 0.f, 0.f}, {0.f, 0.f, 5.f}, {0.f, 0.f, -4.f}, true, {3, 4},
     K::AggroMove, 4},
    {"DeadTargetAndNobodyInRange", {1.5f, 0.f, 0.f}, {0.f, 0.f, 5.f}, {0.f, 0.f, -4.f}, true, {}, K::Starting, 0},
    {"NearTargetIsAttacked", {0.f, 0.f, 0.8f}, {0.f, 0.f, 3.f}, {0.f, 0.f, -4.f}, false, {3, 2}, K::Attacking, 2},
};

class Ties : public StateWorld, public testing::WithParamInterface<TieCase> {};

TEST_P(Ties, TheCurrentTargetFirstThenListOrderOnlyStrictlyNearerWins) {
    const TieCase& c = GetParam();
    // Spawned after the three from SetUp, so it gets id 4, which the lists in the table use.
    auto third = Enemy(c.Third);
    third->Listener().Init(nullptr);
    near->Place(c.Target);
    far->Place(c.Second);
    Enter(*self, K::AggroMove, 2);
    // Dies after the chase has begun and without an event, so the unit finds out only when it
    // handles the list.
    if (c.TargetDead) near->SetHealthQuietly(0);

    self->PostFsmEvent(ArgsOf(E::EnemiesInRange, 0, c.Ids));

    EXPECT_EQ(self->State(), c.Expected);
    EXPECT_EQ(self->TargetId(), c.NewTarget);
    // The state holds the target's unit as well as its id, and the two have to name the same
    // enemy.
    if (c.Expected == K::AggroMove) {
        ASSERT_NE(self->StateOf<Ironvale::FsmAggroMoveState>().TargetUnit(), nullptr);
        EXPECT_EQ(self->StateOf<Ironvale::FsmAggroMoveState>().TargetUnit()->Id(), c.NewTarget);
    }
}

INSTANTIATE_TEST_SUITE_P(States, Ties, testing::ValuesIn(kTies),
                         [](const testing::TestParamInfo<TieCase>& info) { return info.param.Name; });

// Reach: distance² ≤ attackDistance² × both sizes (attack distance 1 here).
struct ReachCase {
    const char* Name;
    float Distance, OwnSize, TargetSize;
    bool InReach;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.Name; }

class Reach : public StateWorld, public testing::WithParamInterface<ReachCase> {};

// Places the target, sets both sizes and posts one list. A chaser in reach turns to attacking;
// otherwise it goes on chasing.
TEST_P(Reach, CountsBothUnitsSizes) {
    const ReachCase& c = GetParam();
    near->Place({0.f, 0.f, c.Distance});
    self->Size = c.OwnSize;
    near->Size = c.TargetSize;
    Enter(*self, K::AggroMove, 2);
    const std::vector<int32_t> ids{2};
    self->PostFsmEvent(FsmEventArgs(E::EnemiesInRange, std::span<const int32_t>(ids)));
    EXPECT_EQ(self->State(), c.InReach ? K::Attacking : K::AggroMove);
}

// At 1.4 the square is 1.96, within 1 * 2 = 2, whichever of the two has grown. At 1.05 it is
// 1.1025, over 1, and for the unit of size 0.5 the square of 0.9 is 0.81, over 0.5. Exactly 1
// still counts.
INSTANTIATE_TEST_SUITE_P(States, Reach,
                         testing::Values(ReachCase{"AtExactlyTheAttackDistance", 1.f, 1.f, 1.f, true},
                                         ReachCase{"JustBeyond", 1.05f, 1.f, 1.f, false},
                                         ReachCase{"AGrownUnitReachesFurther", 1.4f, 2.f, 1.f, true},
                                         ReachCase{"AGrownTargetIsReachedFromFurther", 1.4f, 1.f, 2.f, true},
                                         ReachCase{"AShrunkUnitMustComeCloser", 0.9f, 0.5f, 1.f, false}),
                         [](const testing::TestParamInfo<ReachCase>& info) { return info.param.Name; });

// ------------------------------------------------------------------ when the target dies

struct TargetDiedCase {
    const char* Name;
    FsmStateKind From;
    bool OtherInRange;
    FsmStateKind Expected;
    int32_t Target;
    bool Ready;
};

void PrintTo(const TargetDiedCase& c, std::ostream* os) { *os << c.Name; }

class TargetDied : public StateWorld, public testing::WithParamInterface<TargetDiedCase> {};

// Here no event is posted by hand: the target dies silently, and the unit's own listener has to
// bring the news by leaving it out of the list.
TEST_P(TargetDied, TheListenerEndsTheFightOrTurnsToTheNext) {
    const TargetDiedCase& c = GetParam();
    RunRoundTo(1.f);
    near->Place({0.f, 0.f, 0.8f});
    // At 4 the other enemy is inside the listener's range, at 12 it is outside, so the list holds
    // either 3 or nobody.
    far->Place(c.OtherInRange ? Vector3(0.f, 0.f, 4.f) : Vector3(0.f, 0.f, 12.f));
    Enter(*self, c.From, 2);
    near->SetHealthQuietly(0);  // still on "Units": only its health tells
    // Bound last, so that the first check already sees the target dead.
    self->Listener().Init(self);

    Steps(8);  // more than one check

    ASSERT_FALSE(self->EnemyLists.empty());
    for (const auto& list : self->EnemyLists) EXPECT_EQ(std::ranges::count(list, 2), 0) << "the dead are never reported";
    EXPECT_EQ(self->State(), c.Expected);
    EXPECT_EQ(self->TargetId(), c.Target);
    // The round may end only if the unit has gone back to waiting; with another enemy to chase it
    // has to stay open.
    EXPECT_EQ(self->IsReadyToFinishRound(), c.Ready);
}

// Chasing and attacking end the same way here: with nobody left the unit waits without a target,
// and with enemy 3 in range it chases that one.
INSTANTIATE_TEST_SUITE_P(
    States, TargetDied,
    testing::Values(TargetDiedCase{"AttackingNoneLeft", K::Attacking, false, K::Starting, 0, true},
                    TargetDiedCase{"AttackingAnotherInRange", K::Attacking, true, K::AggroMove, 3, false},
                    TargetDiedCase{"ChasingNoneLeft", K::AggroMove, false, K::Starting, 0, true},
                    TargetDiedCase{"ChasingAnotherInRange", K::AggroMove, true, K::AggroMove, 3, false}),
    [](const testing::TestParamInfo<TargetDiedCase>& info) { return info.param.Name; });

// ------------------------------------------------------------------ out of reach over the mesh

struct NoPathCase {
    const char* Name;
    Vector3 TargetAt;
    bool ReadyAfterASecond;
};

void PrintTo(const NoPathCase& c, std::ostream* os) { *os << c.Name; }

class NoPath : public StateWorld, public testing::WithParamInterface<NoPathCase> {};

// Compares a target that can be walked to with one on a separate island. Both chases hold the
// round open at first, and only the one without a path lets go of it after a full second.
TEST_P(NoPath, AnUnreachableTargetLetsTheRoundEndAfterOneSecond) {
    const NoPathCase& c = GetParam();
    near->Place(c.TargetAt);
    // The chase starts a little into the round, so the second can be seen to run from the start of
    // the chase and not from the start of the round.
    RunRoundTo(0.2f);
    const float entered = Core().RoundTime();
    Enter(*self, K::AggroMove, 2);
    const auto& chase = self->StateOf<Ironvale::FsmAggroMoveState>();

    RunRoundTo(entered + 0.9f);
    EXPECT_FALSE(self->IsReadyToFinishRound()) << "not before a full second";
    RunRoundTo(entered + 1.05f);
    EXPECT_EQ(self->IsReadyToFinishRound(), c.ReadyAfterASecond);
    EXPECT_EQ(self->State(), K::AggroMove);
    if (c.ReadyAfterASecond) {
        // The time noted is on the round's clock. With a chase begun at 0.2 it would be 1.2; a
        // negative value means that there is a path.
        EXPECT_NEAR(chase.NoPathTime(), entered + 1.f, 0.001f);
        EXPECT_FLOAT_EQ(self->Animator().GetFloat("speed"), 0.f) << "no path, no walking";
    } else {
        EXPECT_LT(chase.NoPathTime(), 0.f);
        // The unit began at the origin, about 8.49 from (6, 0, 6), and must have come at least 1
        // closer.
        EXPECT_LT(glm::length(self->Position() - c.TargetAt), glm::length(c.TargetAt) - 1.f)
            << "it walks towards the target";
    }
    EXPECT_FALSE(log.Contains(Platform::LogLevel::Error, "[AGGROMOVE]"));
}

INSTANTIATE_TEST_SUITE_P(States, NoPath,
                         testing::Values(NoPathCase{"ReachableKeepsTheRoundOpen", {6.f, 0.f, 6.f}, false},
                                         NoPathCase{"OnTheIslandLetsItEnd", FsmWorld::Island, true}),
                         [](const testing::TestParamInfo<NoPathCase>& info) { return info.param.Name; });

// Between two checks the chase goes on by itself: an arrived agent lays its path again to where
// the target is now, and a failed path is tried again shortly after.
TEST_F(StateWorld, TheChaseFollowsATargetThatMovesBetweenChecks) {
    // The listener is silent throughout, so no event tells the chase that its target has moved. It
    // has three seconds to finish the old path, lay a new one and arrive.
    Enter(*self, K::AggroMove, 2);
    Steps(20);
    near->Place({4.f, 0.f, 3.f});  // the path still leads to (0, 0, 3)
    Steps(180);
    EXPECT_LT(glm::length(self->Position() - near->Position()), 0.5f);
}

TEST_F(StateWorld, ATargetOffTheMeshIsTriedAgainAndChasedOnceItIsBack) {
    near->Place({200.f, 0.f, 200.f});  // no mesh anywhere near: no path at all
    Enter(*self, K::AggroMove, 2);
    const auto& chase = self->StateOf<Ironvale::FsmAggroMoveState>();
    EXPECT_FALSE(chase.HavePath());
    // The chase began at the start of the round, so by now it has been without a path for more
    // than the second it takes.
    RunRoundTo(1.1f);
    ASSERT_TRUE(self->IsReadyToFinishRound());
    near->Place({0.f, 0.f, 3.f});
    // No list is posted here either: the chase has to try again by itself, and finding a path
    // withdraws its leave to end the round.
    Steps(15);  // a quarter second: past the retry delay
    EXPECT_TRUE(chase.HavePath());
    EXPECT_LT(chase.NoPathTime(), 0.f);
    EXPECT_FALSE(self->IsReadyToFinishRound());
    EXPECT_FLOAT_EQ(self->Animator().GetFloat("speed"), 1.f);
}

// A stopped agent is an error worth a line in the log, but not a reason to give up: the path is
// laid all the same, and the position kept with it is the target's new one.
TEST_F(StateWorld, LayingAPathWithTheAgentStoppedIsReportedAndTriedAnyway) {
    Enter(*self, K::AggroMove, 2);
    self->Agent().SetIsStopped(true);
    near->Place({0.f, 0.f, 5.f});
    const std::vector<int32_t> ids{2};
    self->PostFsmEvent(FsmEventArgs(E::EnemiesInRange, std::span<const int32_t>(ids)));
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[AGGROMOVE] Unit id |1| |Unit_1|"));
    EXPECT_TRUE(self->StateOf<Ironvale::FsmAggroMoveState>().HavePath());
    EXPECT_EQ(self->StateOf<Ironvale::FsmAggroMoveState>().AggroPos(), near->Position());
}

// ------------------------------------------------------------------ the fight

TEST_F(StateWorld, AttackingPlaysAtTheSettingsPaceFacingTheTarget) {
    // Changed before the state is entered, since the animator's speed is set from it on entry.
    settings.front()->attackSpeedMultiplier = 1.5f;
    near->Place({2.f, 0.f, 0.f});  // to the unit's right
    Enter(*self, K::Attacking, 2);
    EXPECT_FLOAT_EQ(self->Animator().Speed(), 1.5f);
    Steps(15);  // a quarter second: the turn takes 0.2
    const Vector3 forward = self->Transform()->Forward();
    // The unit has turned to face the target on the x axis, so its forward direction is close to
    // (1, 0, 0).
    EXPECT_NEAR(forward.x, 1.f, 0.01f);
    EXPECT_NEAR(forward.y, 0.f, 0.001f) << "the world up axis stays up";

    const std::vector<int32_t> none;
    self->PostFsmEvent(FsmEventArgs(E::EnemiesInRange, std::span<const int32_t>(none)));
    // The pace belongs to the attack alone: the exit puts the animator back to 1, so the next
    // animation does not run at 1.5.
    EXPECT_FLOAT_EQ(self->Animator().Speed(), 1.f);
    EXPECT_FALSE(self->Animator().GetBool("attacking"));
}

// Runs a unit with an engine but no level around it. The states have no round clock and no list of
// units to turn to, and must get by without warnings or errors of their own.
TEST(FsmOutsideALevel, StatesAndTheListenerStayQuiet) {
    Platform::LogCapture log;
    Platform::Engine engine;
    // The debug log service is up, as the game boots it first: the states' trace lines go there.
    Keystack::Systems::Debugging::DebugSettings debugSettings;
    debugSettings.enableConsole = true;
    auto& debugLog = Platform::GameObject::Create("DebugLog").AddComponent<Keystack::Systems::Debugging::DebugSystem>();
    // The service gets its settings before Initialize(), and the log is cleared further down, so
    // its own start-up lines are not checked.
    debugLog.Settings = &debugSettings;
    debugLog.Initialize();
    auto controller = FsmController();
    Ironvale::UnitSettings settings;
    settings.aggroDistance = 5.f;
    FsmTestUnit unit(settings, 1, controller.get());
    log.Clear();
    const std::vector<int32_t> ids{2};
    // The target is set again for each kind, because the state before may have dropped it when it
    // found no such unit.
    for (const FsmStateKind kind : {K::Starting, K::AggroMove, K::Attacking, K::PathMoving}) {
        SCOPED_TRACE(FsmStateKindName(kind));
        unit.SetTargetId(2);
        unit.Fsm.ChangeState(kind);
        unit.PostFsmEvent(FsmEventArgs(E::EnemiesInRange, std::span<const int32_t>(ids)));
        // A few frames give the states and the listener the chance to run, and to complain, before
        // the next one is tried.
        engine.RunFrames(3);
    }
    // Four kinds with one posted list each; a check by the listener itself would have added a
    // fifth.
    EXPECT_EQ(unit.EnemyLists.size(), 4u) << "only the posted ones: the listener has no registry to ask";
    // The navigation layer says once that there is no ground; the states themselves stay quiet.
    for (const auto& line : log.Lines())
        if (line.Level != Platform::LogLevel::Info) {
            EXPECT_EQ(line.Text.rfind("[NAVIGATION]", 0), 0u) << line.Text;
        }
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace UnitsTesting
