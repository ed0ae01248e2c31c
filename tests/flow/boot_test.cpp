// Getting from a start in any scene to a running level: the boot scene first, always.

#include <algorithm>
#include <string>
#include <vector>

#include "core/levels_list.h"
#include "flow/game_start_point.h"
#include "flow/level_launcher.h"
#include "flow/play_mode_controller.h"
#include "flow_world.h"
#include "platform/core/game_object.h"

namespace FlowTesting {
namespace {

using Platform::Prefs;
using Platform::SceneManager;
using Utilities::GameStartPoint;
using Utilities::PlayModeController;
namespace Keys = Ironvale::LevelKeys;

using BootFlow = FlowWorld;

// Follows a start from a scene load to a level being played. Loading a level before the boot scene
// has run puts "Boot" in its place within the same call, and the launcher loads a level over the
// next frames. That level is the forwarded one if it is in the list, otherwise the stored one. So
// each test writes its settings first, loads a scene, checks what changed at once, and only then
// steps frames.
TEST_F(BootFlow, ALevelStartedDirectlyPassesThroughTheBootSceneAndComesBack) {
    // Stored "A" and started "C" differ on purpose, so the scene that ends up active tells which
    // of the two the boot followed.
    Prefs::SetString(Keys::NextLevel, "A");
    ASSERT_TRUE(SceneManager::LoadScene("C"));
    EXPECT_EQ(Active(), "Boot") << "forwarded at once, before the level's first frame";
    EXPECT_TRUE(GameStartPoint::IsInitialized());
    EXPECT_FALSE(PlayModeController::IsForwardingToInitialization()) << "the boot scene took the forward over";
    EXPECT_FALSE(PlayModeController::GetBackToSceneName().has_value());
    engine->RunFrames(3);
    EXPECT_EQ(Active(), "C") << "back in the level it started in, not the stored one";
    const Platform::GameObject* marker = Platform::GameObject::Find("Marker");
    ASSERT_NE(marker, nullptr) << "the level that came back is awake";
    EXPECT_NE(Ironvale::LevelLauncher::Instance(), nullptr) << "the launcher is up for the next advance";
    engine->RunFrames(10);
    EXPECT_EQ(Active(), "C") << "and it stays";
    EXPECT_EQ(Prefs::GetString(Keys::NextLevel), "A");

    // The next advance goes on from the level being played.
    Platform::UI::GameEvents::Send("StartNextLevel");
    engine->RunFrames(3);
    // L1 follows C in the list; an advance counted from the stored "A" would have given B.
    EXPECT_EQ(Active(), "L1");
}

TEST_F(BootFlow, AForwardThatDoesNotComeBackBootsAsUsual) {
    Prefs::SetString(Keys::NextLevel, "B");
    ASSERT_TRUE(SceneManager::LoadScene("Direct"));
    EXPECT_EQ(Active(), "Boot");
    engine->RunFrames(3);
    EXPECT_EQ(Active(), "B") << "the stored level";
}

TEST_F(BootFlow, TheForwardedLevelRunsNothingBeforeTheServicesExist) {
    int32_t loaded = 0;
    const auto subscription = SceneManager::SceneLoaded().Subscribe([&](Platform::Scene& scene, Platform::LoadSceneMode) {
        // The name test comes first, so other scenes are not counted, and the roots are inspected
        // only at the first load of "C", the one that gets forwarded.
        if (scene.Name() != "C" || loaded++ != 0) return;
        for (Platform::GameObject* root : scene.GetRootGameObjects()) EXPECT_FALSE(root->ActiveSelf()) << root->Name();
    });
    ASSERT_TRUE(SceneManager::LoadScene("C"));
    // The handler refers to the local counter, so it has to go before the test returns.
    SceneManager::SceneLoaded().Unsubscribe(subscription);
    EXPECT_EQ(loaded, 1);
}

TEST_F(BootFlow, LaterBootEntriesAndLevelsChangeNoRunState) {
    Boot();
    ASSERT_EQ(Active(), "A");
    // A level loaded later in the run stays put; a second boot scene takes nothing over.
    ASSERT_TRUE(SceneManager::LoadScene("B"));
    EXPECT_EQ(Active(), "B");
    EXPECT_FALSE(PlayModeController::IsForwardingToInitialization());
    ASSERT_TRUE(SceneManager::LoadScene("Boot"));
    EXPECT_FALSE(GameStartPoint::ReturnsToForwardedScene());
    const Ironvale::LevelLauncher* launcher = Ironvale::LevelLauncher::Instance();
    engine->RunFrames(3);
    EXPECT_EQ(Ironvale::LevelLauncher::Instance(), launcher) << "one launcher for the whole run";
    // Drops what the boot and the earlier loads recorded, leaving just this advance to count.
    events.clear();
    Platform::UI::GameEvents::Send("StartNextLevel");
    engine->RunFrames(3);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("LevelStarted@", 0) == 0; }),
              1)
        << "one advance, one load";
}

}  // namespace
}  // namespace FlowTesting
