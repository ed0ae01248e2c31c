/*
 * Fills the completion text when a victory event arrives, choosing between the plain template and
 * a numbered one by looking up the active scene in the level list.
 */
#include "flow/level_complete_index.h"

#include <string>

#include "core/levels_list.h"
#include "platform/assets/reflection.h"
#include "platform/assets/scene_manager.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/game_events.h"
#include "platform/ui/text.h"

namespace Interface {

using Platform::UI::GameEvents;

void LevelCompleteIndex::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("completeText", &LevelCompleteIndex::completeText);
    r.Field("levelCompleteText", &LevelCompleteIndex::levelCompleteText);
}

void LevelCompleteIndex::Awake() {
    GameEvents::Listen(this, "LevelVictory", [this] {
        Platform::UI::Text* text = levelCompleteText.Get();
        if (text == nullptr) return;
        const Ironvale::LevelsList* list = Ironvale::LevelsList::Instance();
        const bool inList =
            list != nullptr && list->FindLevel(Platform::SceneManager::GetActiveScene().Name()) != nullptr;
        if (!inList) {
            text->SetText(completeText);
            return;
        }
        // Works on a copy, so completeText keeps its placeholders for the next victory.
        std::string out = completeText;
        const std::string number = std::to_string(Platform::Prefs::GetInt(Ironvale::LevelKeys::LevelIndex, 1));
        // The search resumes behind the inserted number, so inserted text is not scanned again.
        // With "Level {0} completed" and 12, the match at 6 gives "Level 12 completed" and the
        // search goes on from 8.
        for (size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + number.size()))
            out.replace(at, 3, number);
        text->SetText(out);
    });
}

void LevelCompleteIndex::OnDestroy() { GameEvents::UnlistenAll(this); }

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::LevelCompleteIndex)
