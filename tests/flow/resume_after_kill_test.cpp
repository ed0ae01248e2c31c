// The real program, killed outright in the middle of a level and started again, resumes that
// level with its number: the stored progress names the level before the level loads. Killed while
// the victory screen counts the multiplied reward up, it has already paid that reward in full.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_dir.h"

extern char** environ;

namespace FlowTesting {
namespace {

namespace fs = std::filesystem;

pid_t Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The game's log goes to its data directory anyway; keep the test's output readable.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> LevelLoads(const std::string& trace) {
    std::vector<std::string> loads;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"ev\":\"level_load\"") != std::string::npos) loads.push_back(line.substr(line.find("\"name\"")));
    return loads;
}

TEST(ResumeAfterKill, ALevelInterruptedByAKillIsTheLevelTheNextStartPlays) {
    const Testing::TempDir temp("ironvale-kill");
    const fs::path& dir = temp.Path();
    const std::string data = (dir / "data").string();
    const std::vector<std::string> common = {"--assets", IRONVALE_SHIPPED_ASSETS, "--data-dir", data};

    auto first = std::vector<std::string>{IRONVALE_PROGRAM, "sim", "--session", "--script",
                                          IRONVALE_FLOW_SCRIPTS "/stay_in_second_level.session.json", "--trace",
                                          (dir / "first.jsonl").string()};
    first.insert(first.end(), common.begin(), common.end());
    const pid_t game = Spawn(first);
    ASSERT_GT(game, 0);
    // Until the second level is being played (its load line is written as it happens).
    bool inSecond = false;
    for (int i = 0; i < 1200 && !inSecond; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        inSecond = LevelLoads(Read(dir / "first.jsonl")).size() >= 2;
        int status = 0;
        if (!inSecond && waitpid(game, &status, WNOHANG) == game) FAIL() << "the game ended before the second level";
    }
    ASSERT_TRUE(inSecond) << "no second level within a minute:\n" << Read(dir / "first.jsonl");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(kill(game, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed, not ended";
    const auto before = LevelLoads(Read(dir / "first.jsonl"));
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[1].rfind("\"name\":\"Level_02\",\"level_index\":2,", 0), 0u) << before[1];

    auto second = std::vector<std::string>{IRONVALE_PROGRAM, "sim", "--session", "--max-seconds", "1", "--trace",
                                           (dir / "second.jsonl").string()};
    second.insert(second.end(), common.begin(), common.end());
    const pid_t again = Spawn(second);
    ASSERT_GT(again, 0);
    ASSERT_EQ(waitpid(again, &status, 0), again);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto after = LevelLoads(Read(dir / "second.jsonl"));
    ASSERT_EQ(after.size(), 1u) << Read(dir / "second.jsonl");
    EXPECT_EQ(after[0], "\"name\":\"Level_02\",\"level_index\":2,\"next_level\":\"Level_02\",\"loop_levels\":null}");
}

std::vector<std::string> CoinLines(const std::string& trace) {
    std::vector<std::string> coins;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"ev\":\"coins\"") != std::string::npos) coins.push_back(line.substr(line.find("\"before\"")));
    return coins;
}

TEST(ResumeAfterKill, AKillWhileTheMultipliedRewardCountsUpKeepsTheWholeReward) {
    const Testing::TempDir temp("ironvale-kill-count-up");
    const fs::path& dir = temp.Path();
    const std::string data = (dir / "data").string();
    const std::vector<std::string> common = {"--assets", IRONVALE_SHIPPED_ASSETS, "--data-dir", data};

    // Wins the first level, multiplies its reward for a watched ad and holds the game a tenth of a
    // second into the count-up of the collected text.
    auto first = std::vector<std::string>{IRONVALE_PROGRAM, "sim", "--session", "--script",
                                          IRONVALE_FLOW_SCRIPTS "/hold_during_count_up.session.json", "--trace",
                                          (dir / "first.jsonl").string()};
    first.insert(first.end(), common.begin(), common.end());
    const pid_t game = Spawn(first);
    ASSERT_GT(game, 0);
    bool held = false;
    for (int i = 0; i < 1200 && !held; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        held = Read(dir / "data" / "logs" / "ironvale.log").find("holds the game here") != std::string::npos;
        int status = 0;
        if (!held && waitpid(game, &status, WNOHANG) == game) FAIL() << "the game ended before the count-up";
    }
    ASSERT_TRUE(held) << "no hold within a minute:\n" << Read(dir / "first.jsonl");
    ASSERT_EQ(kill(game, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed, not ended";
    // The reward, then the extra for the ad: both in the wallet before the count-up ran out.
    EXPECT_EQ(CoinLines(Read(dir / "first.jsonl")),
              (std::vector<std::string>{"\"before\":0,\"after\":50}", "\"before\":50,\"after\":100}"}));

    // The next start resumes the level that was never left; winning it again pays on top of the
    // 100 the killed run kept, once.
    auto second = std::vector<std::string>{IRONVALE_PROGRAM, "sim", "--session", "--script",
                                           IRONVALE_FLOW_SCRIPTS "/win_once.session.json", "--trace",
                                           (dir / "second.jsonl").string()};
    second.insert(second.end(), common.begin(), common.end());
    const pid_t again = Spawn(second);
    ASSERT_GT(again, 0);
    ASSERT_EQ(waitpid(again, &status, 0), again);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string trace = Read(dir / "second.jsonl");
    ASSERT_EQ(LevelLoads(trace).size(), 1u) << trace;
    EXPECT_EQ(LevelLoads(trace)[0].rfind("\"name\":\"Level_01\",\"level_index\":1,", 0), 0u) << trace;
    EXPECT_EQ(CoinLines(trace), std::vector<std::string>{"\"before\":100,\"after\":150}"}) << trace;
}

}  // namespace
}  // namespace FlowTesting
