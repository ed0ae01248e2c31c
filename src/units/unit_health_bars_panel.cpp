/*
 * Empties the panel of bars whenever one of four named interface events arrives, for as long as
 * the component is listening.
 */
#include "units/unit_health_bars_panel.h"

#include <string>

#include "platform/assets/reflection.h"
#include "platform/core/transform.h"
#include "platform/ui/game_events.h"

namespace Ironvale {

void UnitHealthBarsPanel::Initialize() {
    // A repeated call must not add a second listener for the same events.
    if (_listening) return;
    _listening = true;
    Platform::UI::GameEvents::Listen(this, [this](const std::string& name) {
        if (name == "RestartLevel" || name == "RoundStageRunning" || name == "LevelStarted" || name == "ExitToMainMenu")
            ClearBars();
    });
}

void UnitHealthBarsPanel::ClearBars() {
    Platform::Transform& t = GetTransform();
    // Counting down keeps the remaining indices valid, whether or not Destroy detaches a child at
    // once.
    for (size_t i = t.ChildCount(); i > 0; --i)
        if (Platform::Transform* child = t.GetChild(i - 1)) Destroy(&child->GetGameObject());
}

void UnitHealthBarsPanel::OnDestroy() {
    if (_listening) Platform::UI::GameEvents::UnlistenAll(this);
    _listening = false;
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::UnitHealthBarsPanel)
