/*
 * Decides which scene follows the boot scene. Awake settles whether this run came from a forward
 * and, if so, copies the scene to return to into GoToSceneName. Start then acts on that name, so
 * Awake has to run first.
 */
#include "flow/game_start_point.h"

#include "flow/play_mode_controller.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/engine_state.h"

namespace Utilities {

const bool GameStartPoint::s_dropsWithEngine = Platform::ResetWithEngine([] {
    _isInitialized = false;
    _returnsToForwardedScene = false;
});

void GameStartPoint::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("LoadingScene", &GameStartPoint::LoadingScene);
    r.Field("FirstScene", &GameStartPoint::FirstScene);
    r.Field("needLoadingScreen", &GameStartPoint::needLoadingScreen);
    r.Field("autoStartLoading", &GameStartPoint::autoStartLoading);
}

void GameStartPoint::Awake() {
    // A later instance in the same run stops here, so the forward is taken over at most once per
    // run.
    if (_isInitialized) return;
    _isInitialized = true;
    if (!PlayModeController::IsForwardingToInitialization()) return;
    if (const auto& back = PlayModeController::GetBackToSceneName()) {
        GoToSceneName = *back;
        // An empty name does not count as a return; Start then falls through to the ordinary first
        // scene.
        _returnsToForwardedScene = !GoToSceneName.empty();
    }
    PlayModeController::FinalizeForwarding();
}

void GameStartPoint::Start() {
    // A scene to return to wins over autoStartLoading: it is loaded even when that flag is false.
    if (!GoToSceneName.empty()) {
        (void)Platform::SceneManager::LoadSceneAsync(GoToSceneName, Platform::LoadSceneMode::Single);
        GoToSceneName.clear();
        return;
    }
    if (!autoStartLoading) return;
    const SceneField& first = needLoadingScreen ? LoadingScene : FirstScene;
    (void)Platform::SceneManager::LoadSceneAsync(first.SceneName(), Platform::LoadSceneMode::Single);
}

}  // namespace Utilities

IRONVALE_REGISTER_COMPONENT(Utilities::GameStartPoint)
