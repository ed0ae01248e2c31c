#include <gtest/gtest.h>

#include "core/levels_list.h"
#include "framework/debug_system.h"
#include "level_world.h"
#include "platform/assets/scene_manager.h"

namespace CoreTesting {
namespace {

using Keystack::Systems::Debugging::DebugSystem;

// The game's own content: the boot services stay up and every listed level finds its settings.
TEST(ShippedLevels, EveryListedLevelStartsAfterTheBootScene) {
    LevelWorld world(IRONVALE_SHIPPED_ASSETS);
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

}  // namespace
}  // namespace CoreTesting
