/*
 * Switches a panel object on and off from named game events, with listeners that last from Start
 * until the component is destroyed, whether or not it is enabled in between.
 */
#include "flow/game_lose_panel.h"

#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"
#include "platform/ui/game_events.h"

namespace Interface {

using Platform::UI::GameEvents;

void GameLosePanel::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("EnablePanel", &GameLosePanel::EnablePanel);
}

void GameLosePanel::Start() {
    GameEvents::Listen(this, "LevelDefeat", [this] {
        if (Platform::GameObject* go = EnablePanel.Get()) go->SetActive(true);
    });
    for (const char* name : {"RestartLevel", "PathDrawingStart", "StartNextLevel", "LevelStarted"}) {
        GameEvents::Listen(this, name, [this] {
            if (Platform::GameObject* go = EnablePanel.Get()) go->SetActive(false);
        });
    }
}

// The listeners capture this, so they have to be removed before the component is gone.
void GameLosePanel::OnDestroy() { GameEvents::UnlistenAll(this); }

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::GameLosePanel)
