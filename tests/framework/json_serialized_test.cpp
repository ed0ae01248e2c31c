/*
 * Checks how a settings record is kept as a JSON file: made with its defaults when missing, read
 * back after a save, set aside when damaged, and cleaned of leftover temporary files. Each test
 * runs in a fresh scratch directory that is set as the data directory before the test body, so a
 * record's load and save work on files the test can write and read directly. The last test goes
 * through a component and an engine step instead of calling the record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "framework/setting_test.h"
#include "framework/test.h"
#include "framework_types.h"
#include "platform/core/data_directory.h"

namespace FrameworkTesting {
namespace {

using Keystack::Miscellaneous::SettingTest;

// The file is named after the class with its namespaces, joined by dots.
constexpr const char* kFile = "Keystack.Miscellaneous.SettingTest.json";

struct JsonFiles : testing::Test {
    Platform::LogCapture log;
    ScratchDir data;
    void SetUp() override { Platform::SetDataDirectory(data.Path); }
};

TEST_F(JsonFiles, AMissingFileIsCreatedWithTheDefaults) {
    EXPECT_EQ(SettingTest::FilePath(), data.Path / kFile);
    const SettingTest created = SettingTest::LoadOrCreate();
    EXPECT_EQ(created.fsf, 12);
    EXPECT_EQ(created.sd, "sfsd");
    const std::string text = data.Read(kFile);
    EXPECT_NE(text.find("\"fsf\": 12"), std::string::npos) << "indented JSON: " << text;
    EXPECT_NE(text.find("\"sd\": \"sfsd\""), std::string::npos);
}

TEST_F(JsonFiles, SavedValuesComeBack) {
    SettingTest settings = SettingTest::LoadOrCreate();
    settings.fsf = 40;
    // Text outside ASCII must survive the round trip through the file.
    settings.sd = "Вперёд";
    ASSERT_TRUE(settings.SaveToJSON());
    const SettingTest loaded = SettingTest::LoadOrCreate();
    EXPECT_EQ(loaded.fsf, 40);
    EXPECT_EQ(loaded.sd, "Вперёд");
}

// A damaged record is kept aside whole (<name>.corrupt-<UTC>), with one line naming both files,
// so the defaults the game goes on with can be saved without losing what the file held.
TEST_F(JsonFiles, ADamagedFileIsReportedAndNotOverwritten) {
    data.Write(kFile, R"({"fsf": 5, "sd": )");
    const SettingTest loaded = SettingTest::LoadOrCreate();
    EXPECT_EQ(loaded.fsf, 12);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 1u);
    std::vector<std::filesystem::path> aside;
    // The end of the set-aside name is a time the test can't know, so it is found by its
    // beginning.
    for (const auto& entry : std::filesystem::directory_iterator(data.Path))
        if (entry.path().filename().string().rfind(std::string(kFile) + ".corrupt-", 0) == 0) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(data.Read(aside[0].filename().string()), R"({"fsf": 5, "sd": )");
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, aside[0].filename().string()));
    // This save puts the defaults in the record's own place; the copy set aside must still hold
    // the damaged text, byte for byte, afterwards.
    ASSERT_TRUE(loaded.SaveToJSON());
    EXPECT_EQ(SettingTest::LoadOrCreate().fsf, 12);
    EXPECT_EQ(data.Read(aside[0].filename().string()), R"({"fsf": 5, "sd": )");
}

// A save killed before its rename leaves a temporary file; the next save clears it away.
TEST_F(JsonFiles, LeftoversOfAKilledSaveAreCleanedAtTheNextSave) {
    // Names with and without a number after .tmp count as leftovers of this record.
    for (const char* leftover : {".tmp", ".tmp-4242", ".tmp-1"}) data.Write(std::string(kFile) + leftover, R"({"fsf": )");
    data.Write("Other.json.tmp", "{}");  // another record's: not ours to clear
    ASSERT_TRUE(SettingTest::LoadOrCreate().SaveToJSON());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path)) names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{kFile, "Other.json.tmp"}));
}

TEST_F(JsonFiles, TheTestComponentWritesTheFileBeforeItsFirstFrame) {
    FrameworkWorld world;
    // Only one of the two fields is given. The load must keep 7 and fill sd with its default,
    // which the checks on the written file then show.
    data.Write(kFile, R"({"fsf": 7})");
    Platform::GameObject::Create("Test").AddComponent<Keystack::Miscellaneous::Test>();
    world.engine->Step();
    const std::string text = data.Read(kFile);
    EXPECT_NE(text.find("\"fsf\": 7"), std::string::npos) << text;
    EXPECT_NE(text.find("\"sd\": \"sfsd\""), std::string::npos) << "written back whole";
}

}  // namespace
}  // namespace FrameworkTesting
