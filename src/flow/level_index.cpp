/*
 * Refreshes the level number from stored settings on scene loads, listening from Awake until
 * destruction regardless of the enabled state.
 */
#include "flow/level_index.h"

#include <string>

#include "core/levels_list.h"
#include "platform/assets/reflection.h"
#include "platform/assets/scene_manager.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/text.h"

namespace Interface {

void LevelIndex::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("levelIndex", &LevelIndex::levelIndex);
}

void LevelIndex::Awake() {
    _sceneLoaded = Platform::SceneManager::SceneLoaded().Subscribe(
        this, [this](Platform::Scene&, Platform::LoadSceneMode) { OnSceneLoaded(); });
}

void LevelIndex::OnDestroy() { Platform::SceneManager::SceneLoaded().Unsubscribe(_sceneLoaded); }

void LevelIndex::OnSceneLoaded() {
    const Ironvale::LevelsList* list = Ironvale::LevelsList::Instance();
    // Tests the active scene, not the one the event reports, so loading another scene additively
    // on top of a level still rewrites the number.
    if (list == nullptr || list->FindLevel(Platform::SceneManager::GetActiveScene().Name()) == nullptr) return;
    // Shows 1 when no level number has been stored yet.
    if (Platform::UI::Text* text = levelIndex.Get())
        text->SetText(std::to_string(Platform::Prefs::GetInt(Ironvale::LevelKeys::LevelIndex, 1)));
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::LevelIndex)
