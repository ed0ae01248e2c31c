#include <gtest/gtest.h>

#include "core/levels_list.h"
#include "framework/debug_system.h"
#include "level_world.h"
#include "platform/assets/scene_manager.h"
#include "core/unit_fabric.h"

namespace CoreTesting {
namespace {

using Keystack::Systems::Debugging::DebugSystem;

// The game's own content: the boot services stay up and every listed level finds its settings.
TEST(ShippedLevels, EveryListedLevelStartsAfterTheBootScene) {
    LevelWorld world(IRONVALE_SHIPPED_ASSETS, false);
    ASSERT_TRUE(Platform::SceneManager::LoadScene("Boot"));
    world.Steps(1);
    ASSERT_TRUE(DebugSystem::Exists());
    EXPECT_NE(DebugSystem::ActiveSettings(), nullptr);

    const Ironvale::LevelsList* list = Ironvale::LevelsList::Instance();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->levels.empty());
    for (const auto& level : list->levels) {
        ASSERT_NE(level, nullptr);
        EXPECT_GE(Platform::SceneManager::BuildIndexOf(level->scene), 0) << level->scene << " is not in the build list";
        ASSERT_TRUE(Platform::SceneManager::LoadScene(level->scene));
        ASSERT_NE(Ironvale::LevelCore::Instance(), nullptr) << level->scene;
        EXPECT_EQ(Ironvale::LevelCore::Instance()->Settings(), level.Get()) << level->scene;
        world.Steps(10);
        EXPECT_TRUE(DebugSystem::Exists()) << "services outlive the level load";
    }
    EXPECT_FALSE(world.log.Contains(Platform::LogLevel::Error, "[CORE]"));
}

// The game's trace lines go through the debug log: its settings govern them on a shipped level,
// and the boot scene brings the service up before anything of the level logs.
struct DebugLogCase {
    const char* Name;
    bool Console;
};

class ShippedDebugLog : public testing::TestWithParam<DebugLogCase> {};

TEST_P(ShippedDebugLog, GovernsTheGamesTraceLines) {
    LevelWorld world(IRONVALE_SHIPPED_ASSETS, false);
    Ironvale::UnitFabric::SetUnitConstructor({});  // the game's own units, with their state machines
    ASSERT_TRUE(Platform::SceneManager::LoadScene("Boot"));
    ASSERT_NE(DebugSystem::ActiveSettings(), nullptr) << "in force from the service's creation";
    // The shipped asset as loaded, switched as a tester would in settings/DebugSettings.
    const_cast<Keystack::Systems::Debugging::DebugSettings*>(DebugSystem::ActiveSettings())->enableConsole =
        GetParam().Console;
    ASSERT_TRUE(Platform::SceneManager::LoadScene("Level_01"));  // no frame in between, as the game boots
    world.Steps(1);  // the spawn points record and create their units
    Ironvale::LevelCore::Instance()->RunNewRound();
    world.Steps(120);

    EXPECT_FALSE(world.log.Contains("no debug settings in force yet")) << "the service is up first";
    for (const char* tag : {"[FSM]", "[COMMAND]", "[CommandFabric]"}) {
        bool seen = false;
        bool plain = false;
        for (const auto& line : world.log.Lines()) {
            if (line.Text.find(tag) == std::string::npos) continue;
            seen = true;
            plain = plain || line.Text.rfind("DEBUG : ", 0) != 0;
        }
        EXPECT_EQ(seen, GetParam().Console) << tag;
        EXPECT_FALSE(plain) << tag << " lines all come through the debug log";
    }
}

INSTANTIATE_TEST_SUITE_P(Core, ShippedDebugLog, testing::Values(DebugLogCase{"ConsoleOn", true}, DebugLogCase{"ConsoleOff", false}),
                         [](const testing::TestParamInfo<DebugLogCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace CoreTesting
