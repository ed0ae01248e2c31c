// Engines one after another, and on two threads at once, share nothing: each plays a level the
// way it plays it alone, and an engine that ends leaves nothing behind for the next one.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/level_sim.h"
#include "app/project_setup.h"
#include "app/sim_script.h"
#include "level_objects/scene_object_guid_manager.h"
#include "paths/level_field_input.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_module.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/input_module.h"
#include "platform/input/scripted_input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_module.h"
#include "platform/ui/event_system.h"
#include "platform/ui/game_events.h"
#include "testing/temp_dir.h"

namespace {

// Everything a thread sets up for its engine, then one scripted playthrough; returns the trace,
// or the reason there is none.
std::string Play(const std::string& level) {
    // Declared first, so the log capture and the folder outlast the engine and the stored settings
    // that use them.
    Platform::LogCapture log;
    Testing::TempDir data("ironvale-apart");
    std::string error;
    // The script is found by the level's name: "Level_01" reads Level_01.win.json.
    const auto script =
        Ironvale::App::LoadSimScript(std::filesystem::path(IRONVALE_LEVEL_SCRIPTS) / (level + ".win.json"), error);
    if (!script) return "no script: " + error;
    // The store opens in this call's own temporary folder, so playthroughs do not share saved
    // settings, even when two run at once.
    if (!Platform::Prefs::Open(data.Path())) return "no stored settings";
    Platform::AssetStore::SetRoot(IRONVALE_SHIPPED_ASSETS);
    Platform::SceneManager::ReloadBuildList();
    const auto& settings = Platform::ProjectSettings::Load(IRONVALE_SHIPPED_ASSETS);
    Ironvale::App::ApplyProjectSettings(settings);
    Platform::EngineConfig config;
    config.Headless = true;
    config.FrameDelta = settings.frameDelta;
    config.FixedDelta = settings.fixedDelta;
    // Lives outside the block because the sim writes to it through a pointer and it is read after
    // the engine has ended. The block also ends the engine before Prefs is closed.
    std::ostringstream trace;
    {
        Platform::Engine engine(config);
        engine.AddModule(std::make_unique<Platform::Render::RenderModule>());
        engine.AddModule(std::make_unique<Platform::Audio::AudioModule>(Platform::Audio::BackendChoice::Silent));
        auto input = std::make_unique<Platform::Input::ScriptedInput>();
        // Built after the engine and so destroyed before it. It is handed the input object itself,
        // while the unique_ptr still owns it here.
        Ironvale::App::LevelSim sim(Ironvale::App::LevelSimOptions{level, *script, &trace, 600.0}, *input);
        sim.Install(engine);
        // Moving the unique_ptr passes on ownership but leaves the object where it is, so the
        // sim's input stays valid as long as the engine keeps the module.
        engine.AddModule(std::make_unique<Platform::Input::InputModule>(std::move(input)));
        engine.AddModule(std::make_unique<Platform::UI::EventSystem>());
        if (!sim.Boot(error)) return "no boot: " + error;
        if (!sim.Run(engine, error)) return "stopped: " + error;
    }
    Platform::Prefs::Close();
    return trace.str();
}

// Looks for the exact text, so the order and spacing of the keys matter. The reasons Play returns
// in place of a trace do not count as a win.
bool Won(const std::string& trace) { return trace.find("\"ev\":\"summary\",\"result\":\"Win\"") != std::string::npos; }

TEST(EnginesApart, OneAfterAnotherEachPlaysAsIfItWereTheFirst) {
    const std::string first = Play("Level_01");
    // Needed before any comparison: two runs that failed for the same reason would return equal
    // strings and look like a match.
    ASSERT_TRUE(Won(first)) << first.substr(0, 400);
    // A different level in between gives leftovers a chance to show in the second run of Level_01.
    const std::string other = Play("Level_02");
    ASSERT_TRUE(Won(other)) << other.substr(0, 400);
    // Instance ids, the random stream, loaded content and pool names all start over.
    EXPECT_EQ(Play("Level_01"), first);
}

TEST(EnginesApart, TwoThreadsPlayAtOnceAsEachPlaysAlone) {
    // The runs alone come first and serve as the reference for the runs side by side.
    const std::string aloneFirst = Play("Level_01");
    const std::string aloneSecond = Play("Level_03");
    ASSERT_TRUE(Won(aloneFirst) && Won(aloneSecond));

    std::string first;
    std::string second;
    // Each thread does the whole set-up inside Play and writes to a string of its own. The strings
    // are read only after both joins, so they need no lock.
    std::thread a([&] { first = Play("Level_01"); });
    std::thread b([&] { second = Play("Level_03"); });
    a.join();
    b.join();
    EXPECT_EQ(first, aloneFirst);
    EXPECT_EQ(second, aloneSecond);
}

TEST(EnginesApart, WhatAnEngineMadeEndsWithIt) {
    Platform::LogCapture log;
    // Set once, before the first engine, and not repeated for the second: the last checks rely on
    // it outliving an engine.
    Platform::AssetStore::SetRoot(IRONVALE_SHIPPED_ASSETS);
    Platform::ProjectSettings::Load(IRONVALE_SHIPPED_ASSETS);
    {
        Platform::Engine engine;
        (void)Platform::AssetStore::LoadFromText("settings/broken", R"({"type": "NoSuchType"})");
        // Proves that the broken asset was recorded; otherwise the empty list after the block
        // would show nothing.
        ASSERT_FALSE(Platform::AssetStore::Problems().empty());
        ASSERT_NE(Platform::AssetStore::LoadTemplate("units/agro_radius"), nullptr);
        (void)Platform::UI::GameEvents::Listen(&engine, [](const std::string&) {});
        (void)Ironvale::LevelFieldInput::OnFieldDragBegin.Subscribe([](Platform::Vector3, int32_t, bool) {});
        (void)Ironvale::LevelFieldInput::OnFieldDragEnd.Subscribe([] {});
        (void)Ironvale::SceneObjectGuidManager::SearchObjectByGUID(Platform::Guid{}, nullptr, nullptr);
        (void)Platform::SceneManager::BuildScenes();
    }
    EXPECT_TRUE(Platform::AssetStore::Problems().empty());
    // Nothing unsubscribed the listeners added in the block, so a count of zero must come from the
    // engine's end.
    EXPECT_EQ(Platform::UI::GameEvents::ListenerCount(), 0u);
    EXPECT_EQ(Ironvale::LevelFieldInput::OnFieldDragBegin.Count(), 0u);
    EXPECT_EQ(Ironvale::LevelFieldInput::OnFieldDragEnd.Count(), 0u);
    EXPECT_FALSE(Ironvale::LevelFieldInput::IsDragLive());

    // The set-up stays: the next engine reads the same content again, into its own prototypes.
    Platform::Engine next;
    Platform::GameObject* ring = Platform::AssetStore::LoadTemplate("units/agro_radius");
    ASSERT_NE(ring, nullptr);
    // The first engine loaded this same template. A pointer kept from then would belong to that
    // engine's scene, so the owner is compared as well as the pointer checked for null.
    EXPECT_EQ(ring->GetScene(), &next.PrototypeScene());
    EXPECT_FALSE(Platform::SceneManager::BuildScenes().empty());
}

}  // namespace
