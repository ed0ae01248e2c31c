#include <gtest/gtest.h>

#include "framework/setting_test.h"
#include "framework/test.h"
#include "framework_types.h"
#include "platform/core/data_directory.h"

namespace FrameworkTesting {
namespace {

using Keystack::Miscellaneous::SettingTest;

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
    settings.sd = "Вперёд";
    ASSERT_TRUE(settings.SaveToJSON());
    const SettingTest loaded = SettingTest::LoadOrCreate();
    EXPECT_EQ(loaded.fsf, 40);
    EXPECT_EQ(loaded.sd, "Вперёд");
}

TEST_F(JsonFiles, ADamagedFileIsReportedAndNotOverwritten) {
    data.Write(kFile, R"({"fsf": 5, "sd": )");
    const SettingTest loaded = SettingTest::LoadOrCreate();
    EXPECT_EQ(loaded.fsf, 12);
    EXPECT_GT(log.Count(Platform::LogLevel::Error), 0u);
    EXPECT_EQ(data.Read(kFile), R"({"fsf": 5, "sd": )");
}

TEST_F(JsonFiles, TheTestComponentWritesTheFileBeforeItsFirstFrame) {
    FrameworkWorld world;
    data.Write(kFile, R"({"fsf": 7})");
    Platform::GameObject::Create("Test").AddComponent<Keystack::Miscellaneous::Test>();
    world.engine->Step();
    const std::string text = data.Read(kFile);
    EXPECT_NE(text.find("\"fsf\": 7"), std::string::npos) << text;
    EXPECT_NE(text.find("\"sd\": \"sfsd\""), std::string::npos) << "written back whole";
}

}  // namespace
}  // namespace FrameworkTesting
