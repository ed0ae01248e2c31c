#pragma once
// An engine over tests/flow/data (a boot scene with the launcher, levels A, B, C, L1, XL1 with
// B, L1, XL1 as loop levels) with stored settings of its own, as a fresh run of the game.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/game_start_point.h"
#include "flow/play_mode_controller.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/game_events.h"
#include "testing/temp_dir.h"

namespace FlowTesting {

class FlowWorld : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Platform::Prefs::Open(_dir.Path()));
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(IRONVALE_FLOW_DATA);
        Platform::ProjectSettings::Load(IRONVALE_FLOW_DATA);
        Platform::SceneManager::ReloadBuildList();
        engine = std::make_unique<Platform::Engine>();
        Platform::UI::GameEvents::Listen(this, [this](const std::string& name) {
            events.push_back(name + "@" + Platform::SceneManager::GetActiveScene().Name());
        });
    }
    void TearDown() override {
        Platform::UI::GameEvents::UnlistenAll(this);
        engine.reset();
        Platform::Prefs::Close();
    }

    [[nodiscard]] static std::string Active() { return Platform::SceneManager::GetActiveScene().Name(); }

    // The game's start: the boot scene, then the frames its launcher needs to load a level.
    void Boot() {
        ASSERT_TRUE(Platform::SceneManager::LoadScene("Boot"));
        engine->RunFrames(3);
    }
    // What the victory screen's next-level control does, and the frames the load takes.
    void Advance() {
        Platform::UI::GameEvents::Send("StartNextLevel");
        engine->RunFrames(3);
    }

    Platform::LogCapture log;
    std::unique_ptr<Platform::Engine> engine;
    std::vector<std::string> events;  // "name@active scene" when sent

private:
    Testing::TempDir _dir{"ironvale-flow"};
};

}  // namespace FlowTesting
