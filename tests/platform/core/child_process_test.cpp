/*
 * Runs small shell scripts through ChildProcess and checks what the parent gets back: exit codes,
 * captured output, extra environment and failed starts. Run covers one child from start to end,
 * while Start and WaitAny are paired for several children at once. Logs go to fixed names in one
 * scratch directory and are read back once the child has ended.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/child_process.h"

namespace {

std::filesystem::path Scratch(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / "ironvale_child_process_test";
    std::filesystem::create_directories(dir);
    return dir / name;
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ChildProcess, ExitCodesAndOutputComeBack) {
    struct Case {
        const char* script;
        int32_t code;
        const char* log;
    };
    // Both output streams land in the same log in the order written, and a child killed by a
    // signal reports 128 plus the signal number, here 137.
    const Case cases[] = {
        {"exit 0", 0, ""},
        {"echo out; echo err >&2; exit 3", 3, "out\nerr\n"},
        {"read line || exit 7", 7, ""},  // standard input is empty
        {"kill -9 $$", 128 + 9, ""},
    };
    for (const Case& c : cases) {
        // Every case reuses this file, so Run has to start it afresh: the third case expects an
        // empty log right after the second wrote two lines.
        const auto log = Scratch("log.txt");
        EXPECT_EQ(Platform::ChildProcess::Run("/bin/sh", {"-c", c.script}, log), c.code) << c.script;
        EXPECT_EQ(Read(log), c.log) << c.script;
    }
    // The extra environment reaches the child.
    const auto log = Scratch("env.txt");
    EXPECT_EQ(Platform::ChildProcess::Run("/bin/sh", {"-c", "echo $IRONVALE_CHILD_TEST"}, log, {"IRONVALE_CHILD_TEST=seen"}), 0);
    EXPECT_EQ(Read(log), "seen\n");
}

TEST(ChildProcess, AProgramThatIsNotThereDoesNotStart) {
    EXPECT_FALSE(Platform::ChildProcess::Start("/no/such/program", {}, Scratch("none.txt")));
    EXPECT_EQ(Platform::ChildProcess::Run("/no/such/program", {}, Scratch("none.txt")), -1);
}

TEST(ChildProcess, WaitAnyReturnsEveryChildOnce) {
    std::set<int64_t> started;
    // The children exit with 1, 2 and 3, so a lost or repeated result shows up in the codes.
    for (int i = 0; i < 3; ++i) {
        const auto id = Platform::ChildProcess::Start("/bin/sh", {"-c", "exit " + std::to_string(i + 1)}, Scratch("any.txt"));
        ASSERT_TRUE(id);
        started.insert(*id);
    }
    // Children may end in any order, so ids and codes are gathered in sets and compared without
    // regard to sequence.
    std::set<int64_t> ended;
    std::set<int32_t> codes;
    for (int i = 0; i < 3; ++i) {
        const auto end = Platform::ChildProcess::WaitAny();
        ASSERT_TRUE(end);
        ended.insert(end->Id);
        codes.insert(end->ExitCode);
    }
    EXPECT_EQ(ended, started);
    EXPECT_EQ(codes, (std::set<int32_t>{1, 2, 3}));
    EXPECT_FALSE(Platform::ChildProcess::WaitAny());  // none left
    EXPECT_FALSE(Platform::ChildProcess::SelfExecutable().empty());
    EXPECT_GE(Platform::ChildProcess::Cores(), 1);
}

}  // namespace
