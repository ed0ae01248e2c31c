#pragma once
// An engine over the shipped assets/ with stored settings of its own and a captured log whose
// errors are printed when a test ends. What the engine loads or registers (content, scene
// identifiers, test hooks) goes with it; the stored settings go with the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <string_view>

#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "testing/temp_dir.h"

namespace Testing {

class ShippedEngine : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Platform::Prefs::Open(_dir.Path()));
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(IRONVALE_SHIPPED_ASSETS);
        Platform::ProjectSettings::Load(IRONVALE_SHIPPED_ASSETS);
        Platform::SceneManager::ReloadBuildList();
        engine = std::make_unique<Platform::Engine>();
    }
    void TearDown() override {
        // Unexpected errors are easier to read than a count.
        for (const auto& line : log->Lines())
            if (line.Level == Platform::LogLevel::Error) std::cerr << "  logged: " << line.Text << "\n";
        engine.reset();
        Platform::Prefs::Close();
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
    TempDir _dir{"ironvale-shipped"};
};

}  // namespace Testing
