/*
 * Checks the size-bound rotation of the log file and the split between what the terminal shows and
 * what the file gets. Each test logs through the process-wide Platform::Log into its own folder,
 * closes the file and only then reads back what is on disk. The log's settings outlive a test, so
 * the teardown puts them back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/log.h"

namespace {

namespace fs = std::filesystem;

struct LogFiles : testing::Test {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    fs::path Dir = fs::temp_directory_path() / ("ironvale-log-" + std::to_string(::getpid()));
    fs::path File = Dir / "logs" / "ironvale.log";
    void SetUp() override { fs::remove_all(Dir); }
    // The file is closed before its folder is removed. Rotation and terminal level are shared by
    // the whole process, so a value left here would change later tests.
    void TearDown() override {
        Platform::Log::CloseFile();
        Platform::Log::SetRotation(Platform::Log::DefaultRotateBytes, Platform::Log::DefaultKeptFiles);
        Platform::Log::SetTerminalLevel(Platform::LogLevel::Info);
        fs::remove_all(Dir);
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The file never grows past its bound: it moves to .1, .1 to .2 …, and the oldest beyond the
// kept count goes; no line is split between files.
TEST_F(LogFiles, TheFileIsRotatedBySizeKeepingAFew) {
    Platform::LogCapture quiet;
    Platform::Log::SetRotation(200, 2);
    ASSERT_TRUE(Platform::Log::OpenFile(File));
    // The messages alone come to 1110 bytes, and three files of 200 bytes hold at most 600, so the
    // early lines have to be dropped.
    for (int i = 0; i < 40; ++i) Platform::Log::Info("line " + std::to_string(i) + " of the rotation test");
    Platform::Log::CloseFile();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(File.parent_path())) names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no set order, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ironvale.log", "ironvale.log.1", "ironvale.log.2"}));
    for (const char* name : {"ironvale.log", "ironvale.log.1", "ironvale.log.2"}) {
        const std::string text = Read(File.parent_path() / name);
        EXPECT_LE(text.size(), 200u) << name;
        EXPECT_EQ(text.back(), '\n') << name;
    }
    EXPECT_NE(Read(File).find("line 39 of"), std::string::npos);
    EXPECT_NE(Read(File.string() + ".1").find("of the rotation test\n"), std::string::npos);
    EXPECT_EQ(Read(File.string() + ".2").find("line 0 of"), std::string::npos) << "the oldest went";

    // A file already past the bound at start is rotated before the first line.
    Platform::Log::SetRotation(100, 2);
    // Adds 151 bytes, which is over the bound of 100 whatever the file held before.
    std::ofstream(File, std::ios::app) << std::string(150, 'x') << '\n';
    ASSERT_TRUE(Platform::Log::OpenFile(File));
    Platform::Log::Info("fresh");
    Platform::Log::CloseFile();
    EXPECT_EQ(Read(File).find('x'), std::string::npos);
}

// The terminal shows lines from its level up; the file and the ring buffer get every line.
TEST_F(LogFiles, TheTerminalShowsOnlyFromItsLevelUp) {
    ASSERT_TRUE(Platform::Log::OpenFile(File));
    Platform::Log::SetTerminalLevel(Platform::LogLevel::Warning);
    testing::internal::CaptureStderr();
    Platform::Log::Info("quiet detail");
    Platform::Log::Warning("worth seeing");
    Platform::Log::Error("broken");
    const std::string terminal = testing::internal::GetCapturedStderr();
    Platform::Log::CloseFile();
    EXPECT_EQ(terminal, "[warning] worth seeing\n[error] broken\n");
    const std::string file = Read(File);
    for (const char* line : {"info quiet detail", "warning worth seeing", "error broken"})
        EXPECT_NE(file.find(line), std::string::npos) << line;
}

}  // namespace
