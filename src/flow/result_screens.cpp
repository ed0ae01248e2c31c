/*
 * Drives the defeat and victory interface from game events. The menu and the panel are shown on
 * defeat and hidden by later events, the skip button counts attempts and turns a watched
 * advertisement into "SkipLevel", and the completion text is filled in on victory. The components
 * share no members; they meet only through the events, and each drops its listeners in OnDestroy.
 */
#include "flow/result_screens.h"

#include <string>

#include "core/levels_list.h"
#include "flow/rewarded_ads.h"
#include "platform/assets/reflection.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/game_events.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_view.h"

namespace Interface {

using Platform::UI::GameEvents;

void LoseMenu::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_loseMenu", &LoseMenu::_loseMenu);
}

void LoseMenu::Awake() {
    GameEvents::Listen(this, "LevelDefeat", [this] {
        if (Platform::UI::UIView* view = _loseMenu.Get()) view->Show();
    });
    // One hide handler serves the four events; whichever comes first closes the menu, and the
    // later ones merely hide it again.
    for (const char* name : {"RestartLevel", "StartNextLevel", "SkipLevel", "LevelStarted"}) {
        GameEvents::Listen(this, name, [this] {
            if (Platform::UI::UIView* view = _loseMenu.Get()) view->Hide();
        });
    }
}

void LoseMenu::OnDestroy() { GameEvents::UnlistenAll(this); }

void GameLosePanel::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("EnablePanel", &GameLosePanel::EnablePanel);
}

void GameLosePanel::Start() {
    GameEvents::Listen(this, "LevelDefeat", [this] {
        if (Platform::GameObject* go = EnablePanel.Get()) go->SetActive(true);
    });
    // Unlike the menu, the panel also closes on "PathDrawingStart".
    for (const char* name : {"RestartLevel", "PathDrawingStart", "StartNextLevel", "LevelStarted"}) {
        GameEvents::Listen(this, name, [this] {
            if (Platform::GameObject* go = EnablePanel.Get()) go->SetActive(false);
        });
    }
}

void GameLosePanel::OnDestroy() { GameEvents::UnlistenAll(this); }

void SkipLevelButton::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("showAfterAttempts", &SkipLevelButton::showAfterAttempts);
    r.Field("button", &SkipLevelButton::button);
}

void SkipLevelButton::Awake() {
    GameEvents::Listen(this, "LevelDefeat", [this] { CountAttempt(); });
    GameEvents::Listen(this, "RestartLevel", [this] { CountAttempt(); });
    GameEvents::Listen(this, "StartNextLevel", [this] {
        attemptsCounter = 0;
        // Makes callbacks of a request still pending stale: one that captured offer 0 now finds 1
        // and returns without acting.
        ++_offer;
        if (Platform::UI::Button* b = button.Get()) b->GetGameObject().SetActive(false);
    });
    if (Platform::UI::Button* b = button.Get()) b->OnClick.Subscribe(this, [this] { OnClick(); });
}

void SkipLevelButton::OnDestroy() { GameEvents::UnlistenAll(this); }

void SkipLevelButton::CountAttempt() {
    ++attemptsCounter;
    // A defeat and the restart after it both count. With the default of 2, the defeat gives 1 and
    // returns here; the restart gives 2 and brings the button up.
    if (attemptsCounter < showAfterAttempts) return;
    if (Platform::UI::Button* b = button.Get()) {
        b->GetGameObject().SetActive(true);
        b->SetInteractable(true);
    }
}

void SkipLevelButton::OnClick() {
    Platform::UI::Button* b = button.Get();
    if (b == nullptr || !b->Interactable()) return;
    // Must come before the request: it blocks a second click while the advertisement runs, and a
    // request that fails at once re-enables the button from inside RequestRewarded. Disabling it
    // afterwards would leave it stuck.
    b->SetInteractable(false);
    // The callbacks may run after this control is destroyed, so they hold a Ref to check instead
    // of a bare this.
    Platform::Ref<SkipLevelButton> self(this);
    const uint32_t offer = _offer;
    RequestRewarded(
        [self, offer] {
            // Gone or reset meanwhile (the player went on): this advertisement skips nothing.
            const SkipLevelButton* me = self.Get();
            if (me == nullptr || me->_offer != offer) return;
            GameEvents::Send("SkipLevel");
        },
        [self, offer] {
            // A failed or cancelled advertisement gives the same offer back for another try. After
            // a completed one the button stays disabled until CountAttempt enables it again.
            SkipLevelButton* me = self.Get();
            if (me == nullptr || me->_offer != offer) return;
            if (Platform::UI::Button* bt = me->button.Get()) bt->SetInteractable(true);
        },
        "skip_level_button");
}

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
        // The active scene's name decides: without a levels list, or in a scene the list does not
        // know, no number is shown and {0} stays in the text.
        const bool inList =
            list != nullptr && list->FindLevel(Platform::SceneManager::GetActiveScene().Name()) != nullptr;
        if (!inList) {
            text->SetText(completeText);
            return;
        }
        std::string out = completeText;
        const std::string number = std::to_string(Platform::Prefs::GetInt(Ironvale::LevelKeys::LevelIndex, 1));
        // Replaces each {0}, resuming after the inserted digits. For level 12, "Level {0}
        // completed" matches at 6, becomes "Level 12 completed", and the search goes on from 8.
        for (size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + number.size()))
            out.replace(at, 3, number);
        text->SetText(out);
    });
}

void LevelCompleteIndex::OnDestroy() { GameEvents::UnlistenAll(this); }

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::LoseMenu)
IRONVALE_REGISTER_COMPONENT(Interface::GameLosePanel)
IRONVALE_REGISTER_COMPONENT(Interface::SkipLevelButton)
IRONVALE_REGISTER_COMPONENT(Interface::LevelCompleteIndex)
