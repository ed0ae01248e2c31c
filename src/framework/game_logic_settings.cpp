/*
 * Maps the binding and event-list types to their content field names and registers both settings
 * assets for loading. The strings given to Field are the names content files use, so changing one
 * breaks existing content.
 */
#include "framework/game_logic_settings.h"

#include <algorithm>

namespace Keystack::Systems::GameLogic {

void GlobalEventBindingAction::Reflect(Platform::Reflector& r) {
    r.Field("type", &GlobalEventBindingAction::type);
    r.Field("sound", &GlobalEventBindingAction::sound);
    r.Field("music", &GlobalEventBindingAction::music);
    r.Field("resourceValue", &GlobalEventBindingAction::resourceValue);
    r.Field("debugMessage", &GlobalEventBindingAction::debugMessage);
    r.Field("invokeEventType", &GlobalEventBindingAction::invokeEventType);
}

// True for a binding without actions. If LevelVictory raises XPChanged, asking about XPChanged
// gives false; asking about LevelVictory gives true, even when a binding of XPChanged raises it in
// turn. An invokeEventType left on an action of another kind is ignored.
bool GlobalEventBinding::ValidateInvokeTypeEvent(GlobalEventType eventType) const {
    return std::none_of(actions.begin(), actions.end(), [&](const GlobalEventBindingAction& a) {
        return a.type == GlobalEventBindingType::InvokeGlobalEvent && a.invokeEventType == eventType;
    });
}

void GlobalEventBinding::Reflect(Platform::Reflector& r) {
    r.Field("globalEventType", &GlobalEventBinding::globalEventType);
    r.Field("actions", &GlobalEventBinding::actions);
}

void GameLogicSettings::Reflect(Platform::Reflector& r) { r.Field("eventBindings", &GameLogicSettings::eventBindings); }

void GlobalEventElement::Reflect(Platform::Reflector& r) { r.Field("name", &GlobalEventElement::name); }

void GlobalEventsSettings::Reflect(Platform::Reflector& r) { r.Field("events", &GlobalEventsSettings::events); }

}  // namespace Keystack::Systems::GameLogic

IRONVALE_REGISTER_ASSET(Keystack::Systems::GameLogic::GameLogicSettings)
IRONVALE_REGISTER_ASSET(Keystack::Systems::GameLogic::GlobalEventsSettings)
