// Every shipped level's navigation mesh, stored under the data directory and read back on the next
// load, is the mesh its bake gives, byte for byte: a run that reads it plays as one that bakes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/levels_list.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_module.h"
#include "platform/core/data_directory.h"
#include "platform/navigation/navigation_module.h"
#include "testing/shipped_engine.h"
#include "testing/temp_dir.h"

namespace ContentTesting {
namespace {

using Platform::Navigation::NavigationModule;

class ShippedNavigation : public Testing::ShippedEngine {
protected:
    void SetUp() override {
        ShippedEngine::SetUp();
        engine->AddModule(std::make_unique<Platform::Audio::AudioModule>(Platform::Audio::BackendChoice::Silent));
    }
    void TearDown() override {
        Platform::SetDataDirectory({});
        ShippedEngine::TearDown();
    }

    struct Bake {
        std::vector<unsigned char> Mesh;
        bool FromCache = false;
    };
    [[nodiscard]] Bake Load(const std::string& scene) {
        EXPECT_TRUE(Platform::SceneManager::LoadScene(scene)) << scene;
        engine->RunFrames(1);
        const NavigationModule& navigation = NavigationModule::Current();
        return {navigation.MeshData(), navigation.MeshFromCache()};
    }
};

TEST_F(ShippedNavigation, EveryLevelReadsBackTheMeshItsBakeGives) {
    ASSERT_TRUE(Platform::SceneManager::LoadScene("Boot"));
    const Ironvale::LevelsList* list = Ironvale::LevelsList::Instance();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->levels.empty());
    std::vector<std::string> scenes;
    for (const auto* levels : {&list->levels, &list->loopLevels})
        for (const auto& level : *levels) {
            ASSERT_NE(level, nullptr);
            scenes.push_back(level->scene);
        }
    const Testing::TempDir data{"ironvale-shipped-navigation"};
    std::vector<std::vector<unsigned char>> seen;  // the meshes stored so far
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        Platform::SetDataDirectory({});
        const Bake baked = Load(scene);
        ASSERT_FALSE(baked.Mesh.empty());
        EXPECT_FALSE(baked.FromCache);

        // Levels with the same ground and obstacles share a stored mesh: a level finds one
        // stored only if an earlier level baked that very mesh.
        Platform::SetDataDirectory(data.Path());
        const Bake stored = Load(scene);
        const bool sharedWithAnEarlierLevel = std::find(seen.begin(), seen.end(), baked.Mesh) != seen.end();
        if (stored.FromCache) {
            EXPECT_TRUE(sharedWithAnEarlierLevel) << "read a mesh no earlier level stored";
        }
        EXPECT_EQ(stored.Mesh, baked.Mesh);
        if (!sharedWithAnEarlierLevel) seen.push_back(baked.Mesh);
        const Bake read = Load(scene);
        EXPECT_TRUE(read.FromCache);
        EXPECT_EQ(read.Mesh, baked.Mesh);
    }
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(data / "navigation")) ++files;
    EXPECT_LE(files, scenes.size()) << "one stored mesh per level at most (levels may share ground)";
    EXPECT_FALSE(log->Contains(Platform::LogLevel::Warning, "[NAVIGATION]"));
}

}  // namespace
}  // namespace ContentTesting
