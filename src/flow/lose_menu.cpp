/*
 * Ties the visibility of _loseMenu to game events, from Awake until OnDestroy removes the
 * listeners. An unset view is tolerated: the events then do nothing.
 */
#include "flow/lose_menu.h"

#include "platform/assets/reflection.h"
#include "platform/ui/game_events.h"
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
    // "LevelStarted" is included, so the menu also closes when a level begins without one of the
    // player's choices.
    for (const char* name : {"RestartLevel", "StartNextLevel", "SkipLevel", "LevelStarted"}) {
        GameEvents::Listen(this, name, [this] {
            if (Platform::UI::UIView* view = _loseMenu.Get()) view->Hide();
        });
    }
}

void LoseMenu::OnDestroy() { GameEvents::UnlistenAll(this); }

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::LoseMenu)
