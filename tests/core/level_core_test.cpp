/*
 * Drives LevelCore through whole levels and checks its phases, results, clocks, quitting and
 * restarting. The usual path is to load a scene, step once so the spawn points create the units,
 * draw a path to start a round, and step again so the replay rebuilds them; only then can a test
 * kill a side or hit a unit. What the core announces is gathered in a timeline of phase, event and
 * finish entries, and TakeTimeline hands over the entries since the last call and empties it. The
 * table-driven suites hold a LevelWorld as a member, because their base class is already
 * TestWithParam.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/command_fabric.h"
#include "core/game_time.h"
#include "core/i_level_start_hook.h"
#include "core/static_global_settings.h"
#include "core/unit_fabric.h"
#include "level_world.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/time.h"
#include "platform/ui/game_events.h"

namespace CoreTesting {
namespace {

using Ironvale::LevelCore;
using Ironvale::RoundStatus;
using Platform::UI::GameEvents;
using Strings = std::vector<std::string>;

// Keeps the result entries in order. rfind with position 0 can match at the very start only, so it
// works as a prefix test.
Strings Finishes(const Strings& timeline) {
    Strings finishes;
    for (const auto& entry : timeline)
        if (entry.rfind("finish:", 0) == 0) finishes.push_back(entry);
    return finishes;
}

// Needs a loaded scene with a "Paths" object that carries TestPaths; neither pointer is checked.
// Tests use it to pretend that the player is still drawing.
TestPaths& Paths() { return *Platform::GameObject::Find("Paths")->GetComponent<TestPaths>(); }

// ------------------------------------------------------------------ a whole level, in order

TEST_F(LevelFixture, PlaysRoundsThroughEveryPhaseToAWin) {
    Load("Level_Test");
    EXPECT_EQ(TakeTimeline(), Strings{"event:RoundStageUnitSelection"});
    EXPECT_EQ(Core().CurrentRoundStatus(), RoundStatus::UnitSelection);
    EXPECT_FALSE(Platform::GameObject::Find("Stick")) << "the stick input is switched off at creation";

    Steps(1);  // the spawn points create units 1, 2, 3
    ASSERT_EQ(Core().UnitFabric().UidCounter(), 3);

    // Round 1: a path for unit 1. Unit selection lasts an instant, then the round runs.
    DrawPath(1, 11);
    // DrawPath goes through both phases before it returns. There is no "phase:UnitSelection" entry
    // because the core was already in that phase, although its event is sent again; round 2 below
    // comes from Finished and shows both.
    EXPECT_EQ(TakeTimeline(), (Strings{"event:RoundStageUnitSelection", "phase:Running", "event:RoundStageRunning"}));
    EXPECT_EQ(Core().UnitFabric().GetUnitById(1), nullptr) << "units are rebuilt by the replay, not before";
    Steps(1);
    ASSERT_NE(Unit(1), nullptr);
    EXPECT_EQ(Unit(1)->PathID(), 11);
    EXPECT_EQ(Unit(2)->PathID(), 0);
    ASSERT_NE(Unit(3), nullptr);

    // Everybody ready, nobody dead: the round ends without a result and the level waits.
    ASSERT_GT(StepUntilRoundEnds(), 0);
    // With both sides alive there is no "finish:" entry, so the level stays in Finished until
    // another path is drawn.
    EXPECT_EQ(TakeTimeline(), (Strings{"phase:Finished", "event:RoundStageFinished"}));
    const float finishedAt = Core().RoundTime();
    Steps(30);
    EXPECT_EQ(Core().CurrentRoundStatus(), RoundStatus::Finished);
    EXPECT_GT(Core().RoundTime(), finishedAt) << "units keep receiving time after the round ended";

    // Round 2: the earlier unit re-runs its path beside the new one. The phase handlers still see
    // the old round's clock; it restarts after them.
    const float before = Core().RoundTime();
    // Starts at a value the clock cannot have, so a handler that was not called fails the
    // comparison below.
    float seenByHandlers = -1.f;
    Core().onRoundStatusChanged.Subscribe([&](RoundStatus s) {
        if (s == RoundStatus::Running) seenByHandlers = Core().RoundTime();
    });
    DrawPath(2, 12);
    EXPECT_EQ(seenByHandlers, before);
    EXPECT_EQ(Core().RoundTime(), 0.f);
    EXPECT_EQ(TakeTimeline(), (Strings{"phase:UnitSelection", "event:RoundStageUnitSelection", "phase:Running",
                                       "event:RoundStageRunning"}));
    // Unit 2's new path replaced its creation command instead of adding a fourth.
    EXPECT_EQ(Core().CommandFabric().PreviousRoundCommands().size(), 3u) << "one creation command per unit";
    Steps(1);
    EXPECT_EQ(Unit(1)->PathID(), 11);
    EXPECT_EQ(Unit(2)->PathID(), 12);

    KillSide(false);
    ASSERT_GT(StepUntilRoundEnds(), 0);
    // The round is closed first, then the result is raised, and only after that does the level
    // enter its final phase.
    EXPECT_EQ(TakeTimeline(), (Strings{"phase:Finished", "event:RoundStageFinished", "finish:Win",
                                       "phase:LevelComplete", "event:LevelVictory"}));
    EXPECT_TRUE(Core().CommandFabric().PreviousRoundCommands().empty()) << "the level's history is forgotten";

    const Platform::GameObject* effect = Platform::GameObject::Find("WinEffect(Clone)");
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->GetTransform().Position().z, 3.f, 1e-5f);
    EXPECT_EQ(effect->GetTransform().Parent(), nullptr);

    // The opening unit selection is logged as round 0; the number has gone up by the time Running
    // is set, so the first drawn path gives round 1.
    for (const char* line : {"[CORE] Round |0| status set to |UnitSelection|", "[CORE] Round |1| status set to |Running|",
                             "[CORE] Round |1| status set to |Finished|", "[CORE] Round |2| status set to |Running|",
                             "[CORE] Level |Level_Test| complete", "[COMMAND] Create unit type |Melee| target |3|",
                             "[CommandFabric] cmd |CommandCreateUnit| time |0| target unit id |2|"})
        EXPECT_TRUE(log.Contains(line)) << line;

    // Late hits after the result leave the final phase alone.
    Unit(1)->TakeDamage(1, 3);
    Steps(5);
    EXPECT_EQ(Core().CurrentRoundStatus(), RoundStatus::LevelComplete);
    EXPECT_TRUE(TakeTimeline().empty());
}

TEST_F(LevelFixture, LosesWhenAlliesDieAndCanBeSkippedAfterwards) {
    Load("Level_Test");
    Steps(1);
    DrawPath(1, 11);
    Steps(1);
    // Drops the entries of the round start, so the comparison below sees the end of the round
    // alone.
    TakeTimeline();
    KillSide(true);
    ASSERT_GT(StepUntilRoundEnds(), 0);
    EXPECT_EQ(TakeTimeline(), (Strings{"phase:Finished", "event:RoundStageFinished", "finish:Lose",
                                       "phase:LevelComplete", "event:LevelDefeat"}));
    EXPECT_TRUE(log.Contains("[CORE] Level |Level_Test| failed"));

    // The skip control after a rewarded ad: the level counts as won, the phase stays final.
    GameEvents::Send("SkipLevel");
    // No phase entry appears between these: the level is already in LevelComplete and the skip
    // does not enter it again.
    EXPECT_EQ(TakeTimeline(), (Strings{"event:SkipLevel", "finish:RewardedSkip", "event:LevelVictory"}));
    // Game events are told apart by name; an unrelated one leaves its own entry and nothing else.
    GameEvents::Send("SomethingElse");
    EXPECT_EQ(TakeTimeline(), Strings{"event:SomethingElse"});
}

// A level's result is announced once: a second skip, or a skip after a win, is not a second
// result. A skip after a loss is the designed way out of a lost level and is announced.
struct RepeatCase {
    const char* Name;
    bool Lose;  // the first result: lost, else won
    int Skips;
    Strings Expected;  // finishes and result game events after the first result
};

// After a win any skip is ignored. After a loss the first skip is announced as a win and the
// second adds nothing, so two skips still give one pair of entries.
const RepeatCase kRepeats[] = {
    {"SkipAfterAWin", false, 1, {}},
    {"TwoSkipsAfterAWin", false, 2, {}},
    {"SkipAfterALossOnce", true, 2, {"finish:RewardedSkip", "event:LevelVictory"}},
};

class ResultOnce : public testing::TestWithParam<RepeatCase> {
protected:
    LevelWorld world;
};

TEST_P(ResultOnce, AnnouncesALevelResultOnce) {
    const RepeatCase& c = GetParam();
    world.Load("Level_Test");
    world.Steps(1);
    world.DrawPath(1, 11);
    world.Steps(1);
    world.KillSide(c.Lose);  // the player side for a loss, the enemies for a win
    ASSERT_GT(world.StepUntilRoundEnds(), 0);
    // Removes the first result, so that what is compared below comes from the skips.
    world.TakeTimeline();
    int effects = 0;
    for (int i = 0; i < c.Skips; ++i) GameEvents::Send("SkipLevel");
    world.Steps(1);
    Strings results;
    // The "event:SkipLevel" entries come from the test's own sends and are left out here.
    for (const auto& entry : world.TakeTimeline())
        if (entry.rfind("finish:", 0) == 0 || entry == "event:LevelVictory" || entry == "event:LevelDefeat")
            results.push_back(entry);
    EXPECT_EQ(results, c.Expected);
    // The effect has no parent, so it is found among the scene's root objects. A win makes it at
    // the round's end, a loss only through the skip; either way the total is 1.
    for (const Platform::GameObject* object : Platform::SceneManager::GetActiveScene().GetRootGameObjects())
        if (object->Name() == "WinEffect(Clone)") ++effects;
    EXPECT_EQ(effects, 1) << "one win effect for the one win or skip";
}

INSTANTIATE_TEST_SUITE_P(Core, ResultOnce, testing::ValuesIn(kRepeats),
                         [](const testing::TestParamInfo<RepeatCase>& info) { return info.param.Name; });

// ------------------------------------------------------------------ finish rules

struct FinishCase {
    const char* Name;
    // Whether the units report that they are ready to finish.
    bool Ready;
    bool KillAllies;
    bool KillEnemies;
    // Whether a path is still being drawn, which holds the round open whatever else is true.
    bool Drawing;
    RoundStatus Expected;
    Strings Results;
};

// Dead enemies end the round even when nobody is ready, while dead allies alone do not: the loss
// is decided once the remaining units are ready. With both sides dead the win takes precedence,
// and an unfinished drawing outweighs everything else.
const FinishCase kFinishes[] = {
    {"AllReadyBothSidesAlive", true, false, false, false, RoundStatus::Finished, {}},
    {"NobodyReadyNobodyDead", false, false, false, false, RoundStatus::Running, {}},
    {"EnemiesDeadNobodyReady", false, false, true, false, RoundStatus::LevelComplete, {"finish:Win"}},
    {"AlliesDeadRestReady", true, true, false, false, RoundStatus::LevelComplete, {"finish:Lose"}},
    {"AlliesDeadNobodyReady", false, true, false, false, RoundStatus::Running, {}},
    {"BothSidesDeadIsAWin", false, true, true, false, RoundStatus::LevelComplete, {"finish:Win"}},
    {"DrawingBlocksTheEnd", true, false, true, true, RoundStatus::Running, {}},
};

class FinishRules : public testing::TestWithParam<FinishCase> {
protected:
    LevelWorld world;
};

TEST_P(FinishRules, DecideTheRoundEndAndTheResult) {
    const FinishCase& c = GetParam();
    world.Load("Level_Test");
    world.Steps(1);
    world.DrawPath(1, 11);
    world.Steps(1);
    // A static flag, shared by the units of both sides. It is set after the step that rebuilds the
    // units, as the kills must be too, since before that step there are no units to kill.
    TestUnit::ReadyToFinish = c.Ready;
    if (c.KillAllies) world.KillSide(true);
    if (c.KillEnemies) world.KillSide(false);
    Paths().Drawing = c.Drawing;
    // A round cannot end before 2 s plus the 0.3 s countdown, so 5 s leaves ample room: a round
    // that still runs is being held open, not merely late.
    world.Steps(300);  // 5 s of round time
    EXPECT_EQ(world.Core().CurrentRoundStatus(), c.Expected);
    EXPECT_EQ(Finishes(world.TakeTimeline()), c.Results);
}

INSTANTIATE_TEST_SUITE_P(Core, FinishRules, testing::ValuesIn(kFinishes),
                         [](const testing::TestParamInfo<FinishCase>& info) { return info.param.Name; });

TEST_F(LevelFixture, ARoundEndsAsSoonAsTheDrawingStops) {
    Load("Level_Test");
    Steps(1);
    DrawPath(1, 11);
    Steps(1);
    KillSide(false);
    Paths().Drawing = true;
    // Takes the clock well past the 2 s minimum, so that once the drawing stops the countdown is
    // the only wait left.
    Steps(300);
    ASSERT_EQ(Core().CurrentRoundStatus(), RoundStatus::Running);
    Paths().Drawing = false;
    EXPECT_EQ(StepUntilRoundEnds(), 18) << "0.3 s of countdown at 60 frames a second";
    EXPECT_EQ(Core().CurrentRoundStatus(), RoundStatus::LevelComplete);
}

// ------------------------------------------------------------------ the finish countdown

struct CountdownCase {
    const char* Name;
    int PauseAfter;  // qualifying frames before the pause (-1: none)
    // How many frames past the 2 s mark are spent drawing.
    int PauseFrames;
    int HitAfter;  // qualifying frames before a hit on a unit (-1: none)
    // Frames past the 2 s mark without drawing, counting the one in which the round ends.
    int ExpectedQualifying;
};

// The delay of 0.3 s is 18 frames at 60 a second. A pause after 5 frames leaves 13 to go, still 18
// in total. A hit after 10 frames throws those away and needs 18 more, giving 28; after 12 frames
// it gives 30, and the pause before it changes nothing.
const CountdownCase kCountdowns[] = {
    {"EighteenFramesMakeTheDelay", -1, 0, -1, 18},
    {"FramesThatFailNeitherCountNorReset", 5, 10, -1, 18},
    {"AHitRestartsTheWholeDelay", -1, 0, 10, 28},
    {"AHitAfterAPause", 4, 7, 12, 30},
};

class FinishCountdown : public testing::TestWithParam<CountdownCase> {
protected:
    LevelWorld world;
};

TEST_P(FinishCountdown, CountsOnlyQualifyingFrames) {
    const CountdownCase& c = GetParam();
    world.Load("Level_Test");
    world.Steps(1);
    world.DrawPath(1, 11);
    world.Steps(1);
    // Nobody is ready, so the round can end through the dead enemies alone.
    TestUnit::ReadyToFinish = false;
    world.KillSide(false);  // every enemy dead at once: only the clock and the countdown hold the end

    int qualifying = 0;
    int paused = 0;
    bool hit = false;
    // The 600 frames, ten seconds, are a stop for a round that does not end; the loop normally
    // leaves through the break.
    for (int frame = 0; frame < 600; ++frame) {
        // The count of qualifying frames stands still during a pause, so this stays true until
        // PauseFrames frames have been spent.
        const bool pause = c.PauseAfter >= 0 && qualifying >= c.PauseAfter && paused < c.PauseFrames;
        Paths().Drawing = pause;
        // The hit lands before the step, so the frame it falls in is already the first of the new
        // delay. The flag keeps it to one hit.
        if (c.HitAfter >= 0 && !hit && qualifying == c.HitAfter) {
            world.Unit(1)->TakeDamage(1, 3);
            hit = true;
        }
        world.engine->Step();
        const RoundStatus status = world.Core().CurrentRoundStatus();
        if (status != RoundStatus::Running) {
            EXPECT_GT(world.Core().RoundTime(), 2.0f) << "never within the first 2 s of round time";
        }
        // The clock is read after the step, so the frame that carries it past 2 s counts as the
        // first one.
        if (world.Core().RoundTime() > 2.0f) {
            if (pause) ++paused;
            else ++qualifying;
        }
        // Leaves after the counting above, so the frame that ended the round is included.
        if (status != RoundStatus::Running) break;
    }
    EXPECT_EQ(qualifying, c.ExpectedQualifying);
    EXPECT_EQ(world.Core().CurrentRoundStatus(), RoundStatus::LevelComplete);
}

INSTANTIATE_TEST_SUITE_P(Core, FinishCountdown, testing::ValuesIn(kCountdowns),
                         [](const testing::TestParamInfo<CountdownCase>& info) { return info.param.Name; });

// ------------------------------------------------------------------ speed

struct SpeedCase {
    const char* Name;
    float Multiplier;
    bool SpeedUpPlayback;
    float RoundClockPerFrame;  // seconds
    float FrameTime;           // seconds of engine frame time, what the countdown counts
};

// The multiplier acts on the round clock alone, so the countdown still sees 1/60 s a frame.
// SpeedUpPlayback doubles the engine's time scale, which feeds both, and the 0.3 s delay then
// takes about 9 frames instead of 18.
const SpeedCase kSpeeds[] = {
    {"Normal", 1.f, false, 1.f / 60.f, 1.f / 60.f},
    {"DoubleMultiplierSpeedsTheRoundNotTheCountdown", 2.f, false, 2.f / 60.f, 1.f / 60.f},
    {"SpeedUpPlaybackSpeedsBoth", 1.f, true, 2.f / 60.f, 2.f / 60.f},
};

class GameSpeed : public testing::TestWithParam<SpeedCase> {
protected:
    LevelWorld world;
};

TEST_P(GameSpeed, ScalesTheRoundClock) {
    const SpeedCase& c = GetParam();
    world.Load("Level_Test");
    Ironvale::StaticGlobalSettings::Instance()->globalGameSpeedMultiplier = c.Multiplier;
    world.Steps(1);
    world.DrawPath(1, 11);
    // Must follow DrawPath, because the start of a round sets the time scale back to 1.
    if (c.SpeedUpPlayback) GameEvents::Send("SpeedUpPlayback");
    world.Steps(1);
    // One step after the clock was set to 0, so the round time is exactly one frame's share.
    EXPECT_NEAR(world.Core().RoundTime(), c.RoundClockPerFrame, 1e-6f);
    EXPECT_NEAR(Platform::Time::DeltaTime(), c.FrameTime, 1e-6f);

    // The round ends in the frame in which the qualifying frames add up to levelFinishDelay (to
    // float rounding: frames that add up to exactly 0.3 s may need one more).
    world.KillSide(false);
    // Summed in double, so that adding up the frames brings in next to no rounding of its own.
    double counted = 0.0;
    for (int frame = 0; frame < 600 && world.Core().CurrentRoundStatus() == RoundStatus::Running; ++frame) {
        world.engine->Step();
        if (world.Core().RoundTime() > 2.0f) counted += Platform::Time::DeltaTime();
    }
    EXPECT_EQ(world.Core().CurrentRoundStatus(), RoundStatus::LevelComplete);
    EXPECT_GE(counted, 0.3 - 1e-5);
    // Together the two checks pin the frame: the sum has reached 0.3 s, and without the last frame
    // it had not. At normal speed 18 frames make 0.3 s and 17 make about 0.283 s.
    EXPECT_LT(counted - c.FrameTime, 0.3 + 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Core, GameSpeed, testing::ValuesIn(kSpeeds),
                         [](const testing::TestParamInfo<SpeedCase>& info) { return info.param.Name; });

TEST_F(LevelFixture, SpeedUpPlaybackLastsUntilTheNextRoundStarts) {
    Load("Level_Test");
    Steps(1);
    DrawPath(1, 11);
    GameEvents::Send("SpeedUpPlayback");
    EXPECT_EQ(Platform::Time::TimeScale(), 2.f);
    // At double speed this is 4 s of game time, more than the 2.3 s a round needs at the least, so
    // the speed must outlast that too.
    Steps(120);
    EXPECT_EQ(Platform::Time::TimeScale(), 2.f);
    DrawPath(2, 12);
    EXPECT_EQ(Platform::Time::TimeScale(), 1.f);
    EXPECT_FALSE(Ironvale::GameTime::IsGamePaused());
}

// ------------------------------------------------------------------ hits before the first path

TEST_F(LevelFixture, AHitBeforeTheFirstPathRunsTheLevelWithoutRestartingTheClock) {
    Load("Level_Test");
    // The first step creates the units; the other 30 let half a second pass before the hit.
    Steps(31);
    TakeTimeline();
    const float clock = Core().RoundTime();
    Unit(3)->TakeDamage(1, 1);
    // A hit during unit selection starts the level by another way than a path does: the phase
    // changes, but the stage event is not sent and the clock is not set to 0.
    EXPECT_EQ(TakeTimeline(), Strings{"phase:Running"}) << "no RoundStageRunning event";
    // The units are destroyed within the call to TakeDamage, the one that was hit included, so
    // pointers to them must be fetched again after the next step.
    EXPECT_EQ(TestUnit::Destroyed, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(Core().UnitFabric().AllUnits().empty());
    EXPECT_EQ(Core().RoundTime(), clock);
    Steps(1);
    EXPECT_NE(Unit(3), nullptr) << "the replay re-creates the units on the next step";
    EXPECT_EQ(Unit(3)->Health(), 2) << "at full health";
}

// ------------------------------------------------------------------ quitting

struct QuitCase {
    const char* Name;
    // Brings the level to the point at which the engine quits; the lambdas in the table capture
    // nothing, so they convert to this plain pointer.
    void (*Play)(LevelWorld&);
    // How many "finish:Leave" entries to expect: 1 while the level has no result, 0 once it has
    // been won or lost.
    size_t Leaves;
};

const QuitCase kQuits[] = {
    {"BeforeAnyPath", [](LevelWorld& w) { w.Steps(10); }, 1},
    {"MidRound",
     [](LevelWorld& w) {
         w.Steps(1);
         w.DrawPath(1, 11);
         w.Steps(30);
     },
     1},
    {"AfterAWin",
     [](LevelWorld& w) {
         w.Steps(1);
         w.DrawPath(1, 11);
         w.Steps(1);
         w.KillSide(false);
         w.StepUntilRoundEnds();
     },
     0},
    {"AfterADefeat",
     [](LevelWorld& w) {
         w.Steps(1);
         w.DrawPath(1, 11);
         w.Steps(1);
         w.KillSide(true);
         w.StepUntilRoundEnds();
     },
     0},
};

class Quitting : public testing::TestWithParam<QuitCase> {
protected:
    LevelWorld world;
};

TEST_P(Quitting, RaisesLeaveOnceAndOnlyBeforeAResult) {
    world.Load("Level_Test");
    GetParam().Play(world);
    world.engine->Quit();
    world.engine.reset();  // quitting twice (the engine's own teardown) changes nothing
    // The timeline belongs to the world, not to the engine, so it can still be read after the
    // engine is gone.
    const Strings finishes = Finishes(world.TakeTimeline());
    // std::count returns a signed number, so the expected size_t is converted to compare like with
    // like.
    EXPECT_EQ(std::count(finishes.begin(), finishes.end(), "finish:Leave"), static_cast<long>(GetParam().Leaves));
}

INSTANTIATE_TEST_SUITE_P(Core, Quitting, testing::ValuesIn(kQuits),
                         [](const testing::TestParamInfo<QuitCase>& info) { return info.param.Name; });

// ------------------------------------------------------------------ restarting

// A screen button: sends its game event from its Update, as UI does during a frame.
class RestartButton final : public Platform::Component {
public:
    IRONVALE_COMPONENT(RestartButton, Platform::Component)
    void Update() override {
        if (!_sent) GameEvents::Send("RestartLevel");
        _sent = true;
    }

private:
    // Holds back further sends, so that one button asks for one restart.
    bool _sent = false;
};

struct RestartCase {
    const char* Name;
    bool FromAFrame;
};

// The same entries are expected in both cases: a restart asked for in the middle of a frame must
// be complete by the end of that step.
const RestartCase kRestarts[] = {{"FromOutsideAFrame", false}, {"FromAButtonDuringAFrame", true}};

class Restarting : public testing::TestWithParam<RestartCase> {
protected:
    LevelWorld world;
};

TEST_P(Restarting, ReloadsTheLevelThenAnnouncesIt) {
    world.Load("Level_Test");
    world.Steps(1);
    world.DrawPath(1, 11);
    world.Steps(60);
    // Turns null when the core it refers to is destroyed, which a raw pointer could not show.
    Platform::Ref<LevelCore> old(world.Core());

    // What the reloaded level looks like when "LevelStarted" arrives.
    bool announced = false;
    bool oldGone = false;
    // Starts as a phase the test does not expect, so a listener that was not called cannot pass by
    // chance.
    RoundStatus status = RoundStatus::Finished;
    // The listener refers to local variables, so it is removed with UnlistenAll(this) before they
    // go out of scope.
    GameEvents::Listen(this, "LevelStarted", [&] {
        announced = true;
        oldGone = old.IsNull();
        status = LevelCore::Instance() != nullptr ? LevelCore::Instance()->CurrentRoundStatus() : RoundStatus::Finished;
    });
    world.TakeTimeline();
    if (GetParam().FromAFrame) {
        Platform::GameObject::Create("Button").AddComponent<RestartButton>();
        world.engine->Step();
    } else {
        GameEvents::Send("RestartLevel");
    }
    GameEvents::UnlistenAll(this);

    EXPECT_TRUE(announced);
    EXPECT_TRUE(oldGone) << "the old level is gone before it is announced";
    EXPECT_EQ(status, RoundStatus::UnitSelection);
    // The new level's unit selection comes before "LevelStarted", and there is no "finish:Leave":
    // restarting an unfinished round does not count as leaving the level.
    EXPECT_EQ(world.TakeTimeline(),
              (Strings{"event:RestartLevel", "event:RoundStageUnitSelection", "event:LevelStarted"}));
    ASSERT_NE(LevelCore::Instance(), nullptr);
    // The reload alone creates no units; the spawn points do that on the first step.
    EXPECT_EQ(LevelCore::Instance()->UnitFabric().UidCounter(), 0);
    world.Steps(1);
    EXPECT_EQ(LevelCore::Instance()->UnitFabric().UidCounter(), 3) << "the spawn points start over with ids 1, 2, 3";
}

INSTANTIATE_TEST_SUITE_P(Core, Restarting, testing::ValuesIn(kRestarts),
                         [](const testing::TestParamInfo<RestartCase>& info) { return info.param.Name; });

// The level's advertisement hook: it raises the level start itself, later.
class TestStartHook final : public Platform::Component, public Ironvale::ILevelStartHook {
public:
    IRONVALE_COMPONENT(TestStartHook, Platform::Component)
};

struct RestartStartCase {
    const char* Name;
    bool Hooked;
    // Starts heard after five frames, before the test raises any itself.
    int Starts;
};

const RestartStartCase kRestartStarts[] = {{"WithoutAHookTheControllerStartsIt", false, 1},
                                           {"AHookInTheSceneStartsItItself", true, 0}};

class RestartStart : public testing::TestWithParam<RestartStartCase> {
protected:
    LevelWorld world;
};

// A restarted level raises the level start again, once its reloaded controller runs, so what
// listens from its own start (analytics) hears it as after a first launch.
TEST_P(RestartStart, TheReloadedLevelRaisesItsStartOnItsFirstFrame) {
    world.Load("Level_Test");
    world.Core().StartLevel();
    world.Steps(1);
    world.DrawPath(1, 11);
    world.Steps(30);
    GameEvents::Send("RestartLevel");
    // A restart sent from outside a frame is finished when Send returns, so this is already the
    // new core.
    LevelCore* fresh = LevelCore::Instance();
    ASSERT_NE(fresh, nullptr);
    // Added before the reloaded level's first step, in which the controller would otherwise raise
    // the start.
    if (GetParam().Hooked) Platform::GameObject::Create("AdHook").AddComponent<TestStartHook>();
    int starts = 0;
    // The event belongs to the core object, so the subscription has to be made on the new one.
    fresh->LevelStartEvent.Subscribe([&](const Ironvale::LevelStartArgs&) { ++starts; });
    EXPECT_FALSE(fresh->LevelStarted()) << "not before the reloaded level runs";
    world.Steps(5);
    EXPECT_EQ(starts, GetParam().Starts);
    // Without a hook the level has already started and both calls do nothing; with one, the first
    // call raises the start and the second is ignored.
    fresh->StartLevel();
    fresh->StartLevel();
    EXPECT_EQ(starts, 1) << "a level starts once, whoever raises it";
}

INSTANTIATE_TEST_SUITE_P(Core, RestartStart, testing::ValuesIn(kRestartStarts),
                         [](const testing::TestParamInfo<RestartStartCase>& info) { return info.param.Name; });

// ------------------------------------------------------------------ level settings and tutorial

struct LevelStartCase {
    const char* Scene;
    Strings Tutorial;
    // Whether this level's settings let the round status lines into the log.
    bool LogsRounds;
};

const LevelStartCase kLevelStarts[] = {
    {"Level_Tutorial", {"Drag a path from your archer"}, false},
    {"Level_Quiet", {}, false},
    {"Level_Test", {}, true},  // no panel in this level: nothing is shown
};

class LevelStart : public testing::TestWithParam<LevelStartCase> {
protected:
    LevelWorld world;
};

TEST_P(LevelStart, FindsItsSettingsByTheSceneName) {
    world.Load(GetParam().Scene);
    ASSERT_NE(world.Core().Settings(), nullptr);
    EXPECT_EQ(world.Core().Settings()->Name(), GetParam().Scene);
    const Platform::GameObject* panel = Platform::GameObject::Find("Tutorial");
    // A level without a panel counts as one that showed nothing, so both cases compare with the
    // same empty list.
    const Strings shown = panel != nullptr ? panel->GetComponent<TestTutorial>()->Shown : Strings{};
    EXPECT_EQ(shown, GetParam().Tutorial);
    EXPECT_EQ(world.log.Contains("[CORE] Round |0| status set to |UnitSelection|"), GetParam().LogsRounds);
}

INSTANTIATE_TEST_SUITE_P(Core, LevelStart, testing::ValuesIn(kLevelStarts),
                         [](const testing::TestParamInfo<LevelStartCase>& info) { return info.param.Scene; });

TEST_F(LevelFixture, ASceneMissingFromTheLevelListStaysInert) {
    Load("Level_Orphan");
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[CORE] Scene |Level_Orphan| has no LevelSettings"));
    // More than three seconds of frames, so a clock that ran at all would show.
    Steps(200);
    EXPECT_EQ(Core().RoundTime(), 0.f);
    // A new round and a skip are both asked for directly; without settings neither may change the
    // phase or give a result.
    Core().RunNewRound();
    GameEvents::Send("SkipLevel");
    Steps(200);
    EXPECT_EQ(Core().CurrentRoundStatus(), RoundStatus::UnitSelection);
    EXPECT_EQ(TakeTimeline(), Strings{"event:SkipLevel"}) << "no round stage, no result";
}

TEST_F(LevelFixture, StartLevelRaisesTheLevelStartThroughTheDebugLog) {
    Load("Level_Test");
    int starts = 0;
    Core().LevelStartEvent.Subscribe([&](const Ironvale::LevelStartArgs&) { ++starts; });
    // The event is raised within the call, so the count is 1 without a single step.
    Core().StartLevel();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(log.Contains("Level started"));
}

}  // namespace
}  // namespace CoreTesting
