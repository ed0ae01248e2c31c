/*
 * Checks how commands are recorded while a level plays and how the next round replays them.
 * CreateCommand stamps a command with a round time and puts it on the current round's list;
 * drawing a path starts a round, which moves that list into the history, sorted by time, and
 * queues it for replay. The steps that follow carry out a queued command once the round clock
 * reaches its stamp. RunningLevel leaves a level one step into round 1, so a test can record at
 * once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/command_attack.h"
#include "core/command_fabric.h"
#include "core/command_stop.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "level_world.h"
#include "platform/assets/asset_store.h"

namespace CoreTesting {
namespace {

using Ironvale::CommandType;
using Ironvale::ICommand;

const Ironvale::UnitSettings* Friend() { return Platform::AssetStore::Load<Ironvale::UnitSettings>("settings/units/friend"); }

// Lists the commanded units in list order; the victim of an attack is a separate value, read with
// Target().
std::vector<int32_t> Targets(const std::vector<std::shared_ptr<ICommand>>& commands) {
    std::vector<int32_t> targets;
    for (const auto& command : commands) targets.push_back(command->CommandTarget());
    return targets;
}

// A level with its three units created and round 1 running for unit 1.
struct RunningLevel : LevelFixture {
    // The first step lets the spawn points create the units. Drawing starts the round and clears
    // them again, so the second step is needed for the replay to bring them back.
    void SetUp() override {
        Load("Level_Test");
        Steps(1);
        DrawPath(1, 11);
        Steps(1);
    }
    Ironvale::CommandFabric& Commands() { return Core().CommandFabric(); }
};

TEST_F(RunningLevel, ACommandRecordedMidRoundJoinsTheReplayFromTheNextRoundAtItsTime) {
    Steps(29);  // half a second into the round
    const float stamp = Core().RoundTime();
    // An id no unit holds yet, so finding it later means this command ran.
    const int32_t extra = Core().UnitFabric().UidCounter() + 1;
    auto command = Commands().CreateCommand(CommandType::CreateUnit, extra, 0, Friend(), 0,
                                            &Platform::GameObject::Find("Spawns")->GetTransform(), false);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->CommandTime(), stamp);
    EXPECT_EQ(Core().UnitFabric().GetUnitById(extra), nullptr) << "recording does not carry it out";
    command->Execute();
    EXPECT_NE(Core().UnitFabric().GetUnitById(extra), nullptr);
    Steps(60);
    EXPECT_EQ(Commands().QueuedCommandsCount(), 0u) << "not part of the running round's replay";

    // The new round restarts the clock at 0, so the extra unit must be missing for about the first
    // 30 frames and present for the rest of the 60.
    DrawPath(2, 12);
    // Guards the loop: if the clock never reached the stamp, both sides of the comparison would
    // stay false and every frame would pass.
    bool seen = false;
    for (int frame = 0; frame < 60; ++frame) {
        Steps(1);
        const bool exists = Core().UnitFabric().GetUnitById(extra) != nullptr;
        EXPECT_EQ(exists, Core().RoundTime() >= stamp) << "at round time " << Core().RoundTime();
        seen = seen || exists;
    }
    EXPECT_TRUE(seen);
}

// The round clock keeps running after a round ended; a unit granted then (an extra unit bought
// between rounds) must still join every later round from its start.
TEST_F(RunningLevel, ACommandRecordedBetweenRoundsJoinsTheNextRoundFromItsStart) {
    ASSERT_GT(StepUntilRoundEnds(), 0);
    ASSERT_EQ(Core().CurrentRoundStatus(), Ironvale::RoundStatus::Finished);
    Steps(600);  // ten seconds after the round ended
    ASSERT_GT(Core().RoundTime(), 10.f);
    const int32_t extra = Core().UnitFabric().UidCounter() + 1;
    auto command = Commands().CreateCommand(CommandType::CreateUnit, extra, 0, Friend(), 0,
                                            &Platform::GameObject::Find("Spawns")->GetTransform(), false);
    ASSERT_NE(command, nullptr);
    // A stamp taken from the clock would be above 10 s and hold the unit back that long in each
    // later round.
    EXPECT_EQ(command->CommandTime(), 0.f);

    for (int32_t path : {12, 13}) {
        DrawPath(2, path);
        Steps(1);
        EXPECT_NE(Core().UnitFabric().GetUnitById(extra), nullptr) << "on the first step of the round with path " << path;
    }
}

TEST_F(RunningLevel, TheHistoryIsSortedByTimeAndLogged) {
    Steps(20);
    // Recorded against their time order: Stop takes the current clock, while the last argument,
    // true, gives Attack the stamp 0. Stop can end up last only through the sort.
    Commands().CreateCommand(CommandType::Stop, 3, 0, nullptr, 0, nullptr, false);
    Commands().CreateCommand(CommandType::Attack, 1, 3, nullptr, 0, nullptr, true);
    DrawPath(2, 12);
    const auto& history = Commands().PreviousRoundCommands();
    // Three creation commands, one per unit, plus the two recorded above.
    ASSERT_EQ(history.size(), 5u);
    for (size_t i = 1; i < history.size(); ++i) EXPECT_LE(history[i - 1]->CommandTime(), history[i]->CommandTime());
    EXPECT_EQ(history.back()->TypeName(), "CommandStop");
    EXPECT_TRUE(log.Contains("[CommandFabric] cmd |CommandAttack| time |0| target unit id |1|"));
    EXPECT_TRUE(log.Contains("[CommandFabric] cmd |CommandCreateUnit| time |0| target unit id |3|"));

    // Stop and attack commands are replayed like any other and change nothing.
    Steps(30);
    EXPECT_EQ(Commands().QueuedCommandsCount(), 0u);
    EXPECT_EQ(Core().UnitFabric().AllUnits().size(), 3u);
}

TEST_F(RunningLevel, ClearTargetCommandsLooksOnlyAtTheCommandTarget) {
    // Unit 3 is the victim in one command and the commanded unit in the other, here and again in
    // the current list, so a filter on the wrong field would show.
    Commands().CreateCommand(CommandType::Attack, 5, 3, nullptr, 0, nullptr, true);
    Commands().CreateCommand(CommandType::Stop, 3, 0, nullptr, 0, nullptr, true);
    DrawPath(2, 12);  // moves them into the history
    Commands().CreateCommand(CommandType::Attack, 1, 3, nullptr, 0, nullptr, false);
    Commands().CreateCommand(CommandType::AssignMovePath, 3, 0, nullptr, 7, nullptr, false);
    // Counted before any step, while the new round's commands still wait to be replayed.
    const size_t queued = Commands().QueuedCommandsCount();

    Commands().ClearTargetCommands(3);
    for (const auto* list : {&Commands().PreviousRoundCommands(), &Commands().CurrentRoundCommands()})
        for (const auto& command : *list) EXPECT_NE(command->CommandTarget(), 3);
    EXPECT_EQ(Targets(Commands().CurrentRoundCommands()), std::vector<int32_t>{1});
    const auto history = Targets(Commands().PreviousRoundCommands());
    EXPECT_NE(std::find(history.begin(), history.end(), 5), history.end()) << "a command with victim 3 stays";
    EXPECT_EQ(Commands().QueuedCommandsCount(), queued) << "the running replay is not touched";
}

TEST_F(RunningLevel, RedrawingReplacesTheUnitsCreationCommand) {
    // With the path from SetUp, unit 1 is drawn four times; a history that kept the old creation
    // commands would hold four for it instead of one.
    for (int32_t path : {21, 22, 23}) {
        DrawPath(1, path);
        Steps(1);
    }
    const auto history = Targets(Commands().PreviousRoundCommands());
    EXPECT_EQ(std::count(history.begin(), history.end(), 1), 1);
    EXPECT_EQ(Unit(1)->PathID(), 23);
}

TEST_F(RunningLevel, TheLevelResultForgetsTheHistoryOnly) {
    Commands().CreateCommand(CommandType::Stop, 2, 0, nullptr, 0, nullptr, false);
    Commands().CreateCommand(CommandType::Stop, 2, 0, nullptr, 0, nullptr, false);
    Core().CompleteLevel(true);
    EXPECT_TRUE(Commands().PreviousRoundCommands().empty());
    EXPECT_EQ(Commands().CurrentRoundCommands().size(), 2u);
}

TEST_F(RunningLevel, CommandsThatCannotBeCarriedOutChangeNothing) {
    log.Clear();
    // The value 9 matches no command type: the result is null, a warning is logged and nothing is
    // recorded.
    EXPECT_EQ(Commands().CreateCommand(static_cast<CommandType>(9), 1, 0, nullptr, 0, nullptr, false), nullptr);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "[CommandFabric] cmd == null"));
    EXPECT_TRUE(Commands().CurrentRoundCommands().empty());

    // A path for a unit that does not exist is skipped silently; for one that does, it is given.
    log.Clear();
    Commands().CreateCommand(CommandType::AssignMovePath, 99, 0, nullptr, 4, nullptr, false)->Execute();
    EXPECT_TRUE(log.Lines().empty());
    Commands().CreateCommand(CommandType::AssignMovePath, 2, 0, nullptr, 4, nullptr, false)->Execute();
    EXPECT_EQ(Unit(2)->PathID(), 4);

    // Without a parent the unit is still created, then the command warns.
    log.Clear();
    Commands().CreateCommand(CommandType::CreateUnit, 50, 0, Friend(), 0, nullptr, true)->Execute();
    ASSERT_NE(Unit(50), nullptr);
    EXPECT_EQ(Unit(50)->Transform()->Parent(), nullptr);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].Text, "DEBUG : [COMMAND] Create unit type |Archer| target |50|") << "through the debug log";
    EXPECT_EQ(log.Lines()[1].Text, "[COMMAND CREATE] _parent == null");
}

struct CompareCase {
    float A;
    float B;
    int Expected;
};

TEST(CommandOrder, CompareToOrdersByTimeAndTreatsNaNAsEqual) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Neither < nor > holds for NaN, so such a pair gives 0; 0 and -0 are equal floats.
    const CompareCase cases[] = {{1.f, 2.f, -1}, {2.f, 1.f, 1}, {1.5f, 1.5f, 0}, {0.f, -0.f, 0}, {nan, 1.f, 0}, {1.f, nan, 0}};
    for (const CompareCase& c : cases) {
        // Two different command types, since the order looks at time alone. Target() is the
        // victim: 3 for the attack, 0 for a stop, which has none.
        const Ironvale::CommandStop a(c.A, 1);
        const Ironvale::CommandAttack b(c.B, 2, 3);
        EXPECT_EQ(a.CompareTo(b), c.Expected) << c.A << " vs " << c.B;
        EXPECT_EQ(b.Target(), 3);
        EXPECT_EQ(a.Target(), 0);
    }
}

}  // namespace
}  // namespace CoreTesting
