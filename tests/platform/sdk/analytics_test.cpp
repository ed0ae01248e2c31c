/*
 * Checks the event store by reading back the files it writes. A reported event waits in a buffer,
 * and sending the buffer appends it as one JSON line to a file in the analytics folder. Starting
 * the store opens that folder and takes the next session number, which is kept in the preferences.
 * Both services are static, so the fixture gives each test its own temporary directory and closes
 * them afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/network_reachability.h"

namespace {

using Platform::Sdk::Analytics;
using Platform::Sdk::AnalyticsParams;
using Platform::Sdk::AnalyticsStoreOptions;

struct Store : testing::Test {
    std::filesystem::path Dir;
    Platform::LogCapture log;

    // mkdtemp replaces the X's in place, so it needs a writable string, and that string then holds
    // the real directory name. The preferences open first because the session number is stored
    // there. The store itself is left to the tests, since one of them reports events before it
    // opens.
    Store() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ironvale-analytics-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
        Dir = pattern;
        Platform::Prefs::Open(Dir);
    }
    // The order matters: stopping sends what is still buffered, so the directory must exist until
    // then and goes last. The error code keeps a failed removal from throwing out of a destructor.
    ~Store() override {
        Analytics::Stop();
        Platform::Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }

    // Returns the lines of all files, oldest first. A directory is listed in no particular order,
    // hence the sort; the rotation test relies on file names sorting in the order they were
    // written. The analytics folder must exist already, or the iterator throws, so call this only
    // after the store was started.
    [[nodiscard]] std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(Dir / "analytics")) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
        }
        return lines;
    }
    [[nodiscard]] size_t FileCount() const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Dir / "analytics")) ++n;
        return n;
    }
};

TEST_F(Store, EventsReachTheDiskOnlyWhenSentWithSessionAndSequence) {
    Analytics::Start(Dir);
    Analytics::ReportEvent("level_start", AnalyticsParams{{"level_number", 3}, {"level_count", 1}});
    Analytics::ReportEvent("video_ads_watch", AnalyticsParams{{"result", "watched"}});
    EXPECT_TRUE(Lines().empty()) << "reported events wait for the send";
    Analytics::SendBuffer();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with the text. Whatever follows the sequence number is left unchecked.
    EXPECT_EQ(lines[0].rfind(R"({"name":"level_start","params":{"level_number":3,"level_count":1},"session":1,"seq":1,)", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[1].rfind(R"({"name":"video_ads_watch","params":{"result":"watched"},"session":1,"seq":2,)", 0), 0u)
        << lines[1];
    EXPECT_EQ(Analytics::BufferedCount(), 0u);
}

// Starting and stopping three times in one process stands for three launches. The number must come
// from the preferences, and the three lines show that stopping wrote each pending event without a
// send.
TEST_F(Store, EveryLaunchCountsASession) {
    for (int launch = 1; launch <= 3; ++launch) {
        Analytics::Start(Dir);
        EXPECT_EQ(Analytics::Session(), launch);
        EXPECT_EQ(Platform::Prefs::GetInt(Analytics::SessionNumberKey), launch);
        Analytics::ReportEvent("e", {});
        Analytics::Stop();  // sends what is left
    }
    EXPECT_EQ(Lines().size(), 3u);
}

// A line takes at least 52 bytes, so forty need over 2000, more than three files can hold even at
// the 600 bytes allowed below. The first events must therefore be gone.
TEST_F(Store, FilesRotateBySizeAndTheOldestGo) {
    AnalyticsStoreOptions options;
    options.MaxFileBytes = 400;
    options.MaxFiles = 3;
    Analytics::Start(Dir, options);
    for (int i = 0; i < 40; ++i) {
        Analytics::ReportEvent("tick", AnalyticsParams{{"n", i}});
        Analytics::SendBuffer();
    }
    EXPECT_EQ(FileCount(), 3u);
    const auto lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(R"("params":{"n":39})"), std::string::npos) << "the newest survive";
    EXPECT_EQ(lines.front().find(R"("params":{"n":0})"), std::string::npos) << "the oldest went";
    // A file may pass its limit by the line that fills it, so the check allows 200 bytes above the
    // 400.
    for (const auto& entry : std::filesystem::directory_iterator(Dir / "analytics"))
        EXPECT_LT(std::filesystem::file_size(entry.path()), 400u + 200u);
}

// The child writes to the same directory and dies without cleaning up. Leaving through _exit skips
// the fixture's destructor, which would send the second event and delete the directory the parent
// is about to read.
TEST_F(Store, WhatWasSentSurvivesAKilledProcessAndWhatWasNotIsLost) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Analytics::Start(Dir);
        Analytics::ReportEvent("sent", {});
        Analytics::SendBuffer();
        Analytics::ReportEvent("never_sent", {});
        _exit(0);  // no destructors, no stop
    }
    int status = 0;
    // The parent must not read before the child has finished writing.
    waitpid(child, &status, 0);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("name":"sent")"), std::string::npos);
}

// The newline in the name must be written as a backslash and an n, since a real one would break
// the event into two lines. The key z stays ahead of a, so maps keep insertion order and are not
// sorted.
TEST_F(Store, TextIsEscapedAndNestedValuesKeepTheirOrder) {
    Analytics::Start(Dir);
    Analytics::ReportEvent("odd \"name\"\n", AnalyticsParams{{"map", AnalyticsParams{{"z", 1}, {"a", "b\\c"}}},
                                                          {"list", Platform::Sdk::AnalyticsList{"x", 2}}});
    Analytics::SendBuffer();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(R"({"name":"odd \"name\"\n","params":{"map":{"z":1,"a":"b\\c"},"list":["x",2]})", 0), 0u)
        << lines[0];
}

// A send without a store keeps the event and warns. The event gets session 1 and sequence 1
// although it was reported before that session began.
TEST_F(Store, EventsReportedBeforeTheStoreOpensWaitForItAndJoinTheSession) {
    Analytics::ReportEvent("early", {});
    Analytics::SendBuffer();
    EXPECT_EQ(Analytics::BufferedCount(), 1u);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "no event store is open yet"));
    Analytics::Start(Dir);
    Analytics::SendBuffer();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(R"({"name":"early","params":{},"session":1,"seq":1,)", 0), 0u) << lines[0];
}

TEST(NetworkReachability, AFixedAnswerWinsOverTheInterfaces) {
    for (const bool answer : {true, false}) {
        Platform::Sdk::NetworkReachability::SetOverride(answer);
        EXPECT_EQ(Platform::Sdk::NetworkReachability::IsReachable(), answer);
    }
    // The override is static, so it is cleared here to keep the last fixed answer from reaching
    // later tests.
    Platform::Sdk::NetworkReachability::SetOverride(std::nullopt);
    EXPECT_FALSE(Platform::Sdk::NetworkReachability::Override().has_value());
}

}  // namespace
