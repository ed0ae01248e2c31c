#pragma once
// An engine over the shipped assets/ with stored settings of its own, an empty identifier
// registry and a captured log whose errors are printed when a test ends.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "level_objects/scene_object_guid_manager.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace ContentTesting {

class ShippedWorld : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "ironvale-content-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        ASSERT_TRUE(Platform::Prefs::Open(_dir));
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(IRONVALE_SHIPPED_ASSETS);
        Platform::ProjectSettings::Load(IRONVALE_SHIPPED_ASSETS);
        Platform::SceneManager::ReloadBuildList();
        Ironvale::SceneObjectGuidManager::Cleanup();
        engine = std::make_unique<Platform::Engine>();
    }
    void TearDown() override {
        for (const auto& line : log->Lines())
            if (line.Level == Platform::LogLevel::Error) std::cerr << "  logged: " << line.Text << "\n";
        engine.reset();
        Ironvale::SceneObjectGuidManager::Cleanup();
        Platform::AssetStore::Clear();
        Platform::Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

    void RunSeconds(float seconds) { engine->RunFrames(static_cast<uint64_t>(seconds * 60.f + 0.5f)); }

    // Components whose headers other modules own are looked up by their content name.
    [[nodiscard]] static bool HasComponent(const Platform::GameObject& object, std::string_view type) {
        for (const auto& component : object.Components())
            if (component->TypeName() == type) return true;
        return false;
    }

    std::unique_ptr<Platform::LogCapture> log = std::make_unique<Platform::LogCapture>();
    std::unique_ptr<Platform::Engine> engine;

private:
    std::filesystem::path _dir;
};

}  // namespace ContentTesting
