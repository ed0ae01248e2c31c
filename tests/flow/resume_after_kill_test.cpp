// The real program, killed outright in the middle of a level and started again, resumes that
// level with its number: the stored progress names the level before the level loads. Killed while
// the victory screen counts the multiplied reward up, it has already paid that reward in full.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace FlowTesting {
namespace {

namespace fs = std::filesystem;
using Testing::ReadWhole;

// The lines of one trace event, each from its first field `from` on.
std::vector<std::string> EventLines(const std::string& trace, const std::string& event, const std::string& from) {
    std::vector<std::string> found;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"ev\":\"" + event + "\"") != std::string::npos) found.push_back(line.substr(line.find(from)));
    return found;
}

std::vector<std::string> LevelLoads(const std::string& trace) { return EventLines(trace, "level_load", "\"name\""); }
std::vector<std::string> CoinLines(const std::string& trace) { return EventLines(trace, "coins", "\"before\""); }

// A session run of the program on the shipped assets and `data`, tracing into `trace`.
std::vector<std::string> Session(const std::string& data, const fs::path& trace, std::vector<std::string> extra) {
    std::vector<std::string> args = {IRONVALE_PROGRAM, "sim", "--session", "--trace", trace.string(),
                                     "--assets", IRONVALE_SHIPPED_ASSETS, "--data-dir", data};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(ResumeAfterKill, ALevelInterruptedByAKillIsTheLevelTheNextStartPlays) {
    const Testing::TempDir temp("ironvale-kill");
    const fs::path& dir = temp.Path();
    const std::string data = (dir / "data").string();

    const pid_t game = Testing::SpawnQuiet(
        Session(data, dir / "first.jsonl", {"--script", IRONVALE_FLOW_SCRIPTS "/stay_in_second_level.session.json"}));
    ASSERT_GT(game, 0);
    // Until the second level is being played (its load line is written as it happens).
    const bool inSecond =
        Testing::WaitWhileRunning(game, 60, [&] { return LevelLoads(ReadWhole(dir / "first.jsonl")).size() >= 2; });
    if (!inSecond) Testing::KillOutright(game);
    ASSERT_TRUE(inSecond) << "the game ended, or no second level within a minute:\n" << ReadWhole(dir / "first.jsonl");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(Testing::KillOutright(game)) << "killed, not ended";
    const auto before = LevelLoads(ReadWhole(dir / "first.jsonl"));
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[1].rfind("\"name\":\"Level_02\",\"level_index\":2,", 0), 0u) << before[1];

    const pid_t again = Testing::SpawnQuiet(Session(data, dir / "second.jsonl", {"--max-seconds", "1"}));
    ASSERT_GT(again, 0);
    EXPECT_TRUE(Testing::EndsWell(again));
    const auto after = LevelLoads(ReadWhole(dir / "second.jsonl"));
    ASSERT_EQ(after.size(), 1u) << ReadWhole(dir / "second.jsonl");
    EXPECT_EQ(after[0], "\"name\":\"Level_02\",\"level_index\":2,\"next_level\":\"Level_02\",\"loop_levels\":null}");
}

TEST(ResumeAfterKill, AKillWhileTheMultipliedRewardCountsUpKeepsTheWholeReward) {
    const Testing::TempDir temp("ironvale-kill-count-up");
    const fs::path& dir = temp.Path();
    const std::string data = (dir / "data").string();

    // Wins the first level, multiplies its reward for a watched ad and holds the game a tenth of a
    // second into the count-up of the collected text.
    const pid_t game = Testing::SpawnQuiet(
        Session(data, dir / "first.jsonl", {"--script", IRONVALE_FLOW_SCRIPTS "/hold_during_count_up.session.json"}));
    ASSERT_GT(game, 0);
    const bool held = Testing::WaitWhileRunning(game, 60, [&] {
        return ReadWhole(dir / "data" / "logs" / "ironvale.log").find("holds the game here") != std::string::npos;
    });
    if (!held) Testing::KillOutright(game);
    ASSERT_TRUE(held) << "the game ended, or no hold within a minute:\n" << ReadWhole(dir / "first.jsonl");
    ASSERT_TRUE(Testing::KillOutright(game)) << "killed, not ended";
    // The reward, then the extra for the ad: both in the wallet before the count-up ran out.
    EXPECT_EQ(CoinLines(ReadWhole(dir / "first.jsonl")),
              (std::vector<std::string>{"\"before\":0,\"after\":50}", "\"before\":50,\"after\":100}"}));

    // The next start resumes the level that was never left; winning it again pays on top of the
    // 100 the killed run kept, once.
    const pid_t again =
        Testing::SpawnQuiet(Session(data, dir / "second.jsonl", {"--script", IRONVALE_FLOW_SCRIPTS "/win_once.session.json"}));
    ASSERT_GT(again, 0);
    EXPECT_TRUE(Testing::EndsWell(again));
    const std::string trace = ReadWhole(dir / "second.jsonl");
    ASSERT_EQ(LevelLoads(trace).size(), 1u) << trace;
    EXPECT_EQ(LevelLoads(trace)[0].rfind("\"name\":\"Level_01\",\"level_index\":1,", 0), 0u) << trace;
    EXPECT_EQ(CoinLines(trace), std::vector<std::string>{"\"before\":100,\"after\":150}"}) << trace;
}

}  // namespace
}  // namespace FlowTesting
