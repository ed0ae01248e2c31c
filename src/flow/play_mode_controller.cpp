/*
 * Diverts a level that wakes before GameStartPoint is initialized to the initialization scene.
 * Awake records the forward in static state, which outlives the level scene, then switches the
 * level off and requests the load. FinalizeForwarding clears that state, both on request and when
 * the engine is reset.
 */
#include "flow/play_mode_controller.h"

#include "flow/game_start_point.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/engine_state.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace Utilities {

void PlayModeController::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("InitializationScene", &PlayModeController::InitializationScene);
    r.Field("GetBackHere", &PlayModeController::GetBackHere);
}

const bool PlayModeController::s_dropsWithEngine = Platform::ResetWithEngine([] { FinalizeForwarding(); });

void PlayModeController::FinalizeForwarding() {
    _isForwardingToInitialization = false;
    _getBackToSceneName.reset();
}

void PlayModeController::Awake() {
    // Once the services are up, a level load passes through here untouched.
    if (GameStartPoint::IsInitialized()) return;
    _isForwardingToInitialization = true;
    Platform::Scene* scene = GetGameObject().GetScene();
    if (scene == nullptr) scene = &Platform::SceneManager::GetActiveScene();
    // The name is stored before the single-mode load below replaces this scene.
    if (GetBackHere) _getBackToSceneName = scene->Name();
    // Nothing of the level may start before the services exist.
    for (Platform::GameObject* root : scene->GetRootGameObjects())
        if (root->ActiveSelf()) root->SetActive(false);
    (void)Platform::SceneManager::LoadScene(InitializationScene.SceneName(), Platform::LoadSceneMode::Single);
}

}  // namespace Utilities

IRONVALE_REGISTER_COMPONENT(Utilities::PlayModeController)
