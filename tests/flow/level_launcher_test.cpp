// The level launcher over the flow test data: levels A, B, C, L1, XL1 in that order, loop
// levels B, L1, XL1.

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/levels_list.h"
#include "flow/level_launcher.h"
#include "flow/loop_pool.h"
#include "flow_world.h"
#include "platform/core/time.h"

namespace FlowTesting {
namespace {

using Ironvale::LevelLauncher;
using Platform::Prefs;
namespace Keys = Ironvale::LevelKeys;

using Launcher = FlowWorld;

// Drives the launcher through whole sequences: first start, main list, loop cycles, resumed and
// damaged progress, jumps and reset. A test prepares the stored keys, calls Boot, which loads the
// boot scene and gives the launcher its frames, then Advance once per level, and compares the
// active scene with what is stored. The launcher instance exists only after Boot, so JumpToLevel
// has to come later. Progress passes from step to step through Prefs: the next level, the shown
// number and the names left in the loop pool.
TEST_F(Launcher, AFirstStartNumbersOneAndAnnouncesTheFirstLevelOnceItHasLoaded) {
    Boot();
    EXPECT_EQ(Active(), "A");
    EXPECT_EQ(Prefs::GetInt(Keys::LevelIndex), 1);
    EXPECT_EQ(Prefs::GetString(Keys::NextLevel), "A");
    EXPECT_FALSE(Prefs::HasKey(Keys::LoopLevels));
    EXPECT_EQ(events, std::vector<std::string>{"LevelStarted@A"});
    ASSERT_NE(LevelLauncher::Instance(), nullptr) << "kept alive through the level load";
    const float loadedFor = LevelLauncher::GetLevelTime();
    // Boot runs three frames, so a clock that started with the boot scene would be past this
    // limit; the half frame keeps rounding from deciding the result.
    EXPECT_LT(loadedFor, 2.5f / 60.f) << "counted from the load";
    Platform::Time::SetTimeScale(2.f);
    // 30 frames are 0.5 s of real time but 1 s of game time at double speed, so the two clocks
    // cannot be confused.
    engine->RunFrames(30);
    Platform::Time::SetTimeScale(1.f);
    EXPECT_NEAR(LevelLauncher::GetLevelTime() - loadedFor, 30.f / 60.f, 1e-3f) << "real seconds, whatever the game speed";
}

TEST_F(Launcher, PlaysTheListInOrderThenEveryLoopLevelOncePerCycle) {
    Boot();
    std::vector<std::string> played{Active()};
    // Four advances after the first level reach the end of the five-level list.
    for (int i = 0; i < 4; ++i) {
        Advance();
        played.push_back(Active());
        EXPECT_EQ(Prefs::GetString(Keys::NextLevel), Active()) << "named before it loaded";
    }
    EXPECT_EQ(played, (std::vector<std::string>{"A", "B", "C", "L1", "XL1"}));
    EXPECT_FALSE(Prefs::HasKey(Keys::LoopLevels)) << "still in the main list";

    for (int cycle = 0; cycle < 2; ++cycle) {
        // The order inside a cycle is left open, but a multiset still catches a repeat: B, B, L1
        // would not match.
        std::multiset<std::string> loop;
        for (int i = 0; i < 3; ++i) {
            Advance();
            loop.insert(Active());
        }
        EXPECT_EQ(loop, (std::multiset<std::string>{"B", "L1", "XL1"})) << "cycle " << cycle;
        EXPECT_TRUE(Prefs::HasKey(Keys::LoopLevels));
        // After the third level the key stays with no names in it; the second cycle shows that the
        // next advance fills the pool again.
        EXPECT_TRUE(Ironvale::LoopPool::Split(Prefs::GetString(Keys::LoopLevels)).empty()) << "the cycle is used up";
    }
    // One first level, four advances through the list and two cycles of three: 1 + 4 + 6 = 11.
    EXPECT_EQ(Prefs::GetInt(Keys::LevelIndex), 11) << "the shown number keeps counting through the loop";
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("LevelStarted@", 0) == 0; }),
              11);
}

TEST_F(Launcher, ARestartOfTheProgramResumesTheStoredLevelWithItsNumber) {
    Prefs::SetString(Keys::NextLevel, "C");
    Prefs::SetInt(Keys::LevelIndex, 7);
    Boot();
    EXPECT_EQ(Active(), "C");
    EXPECT_EQ(Prefs::GetInt(Keys::LevelIndex), 7);
    // The place in the list is separate from the shown number: C is third, while the player's
    // count stays at 7.
    EXPECT_EQ(Ironvale::LevelsList::Instance()->GetLevelNumberFromList(), 3);
}

// Stored progress that no longer fits the list: the game still loads only levels of the list,
// and the next advance leaves a sound pool behind.
struct DamagedCase {
    const char* Name;
    const char* NextLevel;
    const char* LoopLevels;  // null: absent
    // Scenes accepted after the boot and after one advance. Several names mean the pick from a
    // refilled pool is not fixed; a single name pins the result.
    std::set<std::string> LoadsFirst;
    std::set<std::string> LoadsNext;
};

// GoogleTest finds this by argument type and prints the case name in its messages instead of raw
// bytes.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.Name; }

class DamagedProgress : public FlowWorld, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedProgress, IsRepairedAndNeverLoadsAnythingOutsideTheList) {
    const DamagedCase& c = GetParam();
    Prefs::SetString(Keys::NextLevel, c.NextLevel);
    // Null leaves the key out altogether, which keeps the run in the main list; a stored text puts
    // it in the loop.
    if (c.LoopLevels != nullptr) Prefs::SetString(Keys::LoopLevels, c.LoopLevels);
    Boot();
    EXPECT_TRUE(c.LoadsFirst.count(Active())) << Active();
    Advance();
    EXPECT_TRUE(c.LoadsNext.count(Active())) << Active();
    EXPECT_EQ(Prefs::GetString(Keys::NextLevel), Active());
    const std::set<std::string> loopLevels{"B", "L1", "XL1"};
    const auto pool = Ironvale::LoopPool::Split(Prefs::GetString(Keys::LoopLevels));
    for (const std::string& name : pool) EXPECT_TRUE(loopLevels.count(name)) << "'" << name << "' left in the pool";
    EXPECT_EQ(std::count(pool.begin(), pool.end(), Active()), 0) << "the level played is out of the pool";
    // A text with each loop level once is the longest allowed, so neither strangers nor repeats
    // may be carried over into what is stored.
    EXPECT_LE(Prefs::GetString(Keys::LoopLevels).size(), std::string("B L1 XL1 ").size());
}

// Must stand before the table, which keeps a pointer into this string; within one source file such
// objects are initialized in order.
const std::string kHuge = std::string(Ironvale::LoopPool::MaxTextLength + 10, 'Z');
// "Zed A  B " splits into Zed, A and B, of which only B is a loop level, so B must come next. With
// strangers alone nothing usable is left and any loop level may follow. In the last row B is
// followed by XL1, not by C, because a stored pool takes the place of the main list.
const DamagedCase kDamaged[] = {
    {"UnknownNextLevel", "Nope", nullptr, {"A"}, {"B"}},
    {"NamesThatAreNoLoopLevels", "C", "Zed A  B ", {"C"}, {"B"}},
    {"OnlyStrangers", "C", "Zed Nope ", {"C"}, {"B", "L1", "XL1"}},
    {"AHugeText", "C", kHuge.c_str(), {"C"}, {"B", "L1", "XL1"}},
    {"RepeatedNames", "C", "L1 L1 L1 ", {"C"}, {"L1"}},
    {"NoSpaces", "B", "XL1", {"B"}, {"XL1"}},
};
INSTANTIATE_TEST_SUITE_P(Flow, DamagedProgress, testing::ValuesIn(kDamaged),
                         [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.Name; });

// "L1" is also the end of "XL1", so removing it as a piece of text would damage the other name and
// lose that level.
TEST_F(Launcher, LoopLevelsWhoseNamesEndAlikeAreEachPlayedOnce) {
    Prefs::SetString(Keys::NextLevel, "XL1");
    Prefs::SetString(Keys::LoopLevels, "L1 XL1 ");
    Boot();
    std::multiset<std::string> played;
    for (int i = 0; i < 2; ++i) {
        Advance();
        played.insert(Active());
    }
    EXPECT_EQ(played, (std::multiset<std::string>{"L1", "XL1"}));
}

struct JumpCase {
    const char* Name;
    const char* Target;
    const char* Loads;
    int32_t LevelIndex;  // stored before the jump: 5
};

void PrintTo(const JumpCase& c, std::ostream* out) { *out << c.Name; }

class Jump : public FlowWorld, public testing::WithParamInterface<JumpCase> {};

TEST_P(Jump, NumbersTheLevelByItsPlaceOrCountsOn) {
    Prefs::SetInt(Keys::LevelIndex, 5);
    Prefs::SetString(Keys::LoopLevels, "L1 ");
    Boot();
    LevelLauncher::Instance()->JumpToLevel(GetParam().Target);
    engine->RunFrames(3);
    EXPECT_EQ(Active(), GetParam().Loads);
    EXPECT_EQ(Prefs::GetInt(Keys::LevelIndex), GetParam().LevelIndex);
    EXPECT_EQ(Prefs::GetString(Keys::LoopLevels), "L1 ") << "a jump leaves the loop pool alone";
}

// A listed level takes its place as its number, C giving 3 and A giving 1. An unknown name loads
// the first level and counts on from the stored 5 to 6.
const JumpCase kJumps[] = {
    {"ThirdEntry", "C", "C", 3},
    {"FirstEntry", "A", "A", 1},
    {"NotInTheList", "Nope", "A", 6},
};
INSTANTIATE_TEST_SUITE_P(Flow, Jump, testing::ValuesIn(kJumps),
                         [](const testing::TestParamInfo<JumpCase>& info) { return info.param.Name; });

TEST_F(Launcher, TheResetForgetsThePlaceInTheSequence) {
    // Any value will do, since the check is whether the keys are gone; the shown number is stored
    // as an integer and is set separately.
    for (const auto key : {Keys::NextLevel, Keys::LoopLevels, Keys::Coins}) Prefs::SetString(key, "x");
    Prefs::SetInt(Keys::LevelIndex, 4);
    Prefs::SetInt("COINS_COUNT_KEY", 40);
    Ironvale::LevelsList::Instance()->ResetProgressData();
    for (const auto key : {Keys::NextLevel, Keys::LoopLevels, Keys::LevelIndex, Keys::Coins}) EXPECT_FALSE(Prefs::HasKey(key));
    EXPECT_EQ(Prefs::GetInt("COINS_COUNT_KEY"), 40) << "the wallet is not the sequence";
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Info, "Level progress data deleted"));
}

}  // namespace
}  // namespace FlowTesting
