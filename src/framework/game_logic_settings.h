#pragma once
// Designers' reactions to global events, without code: for each event type, actions to run when it
// fires (a sound, music, adding to or setting a resource, raising another event, a debug line).
//
//     {"type": "GameLogicSettings", "eventBindings": [
//         {"globalEventType": "LevelVictory", "actions": [
//             {"type": "PlaySound", "sound": "LevelWin"},
//             {"type": "AddResource", "resourceValue": {"resourceType": "Currency", "value": 10}}]}]}
//
// An action's kind is written "type" in content, as everywhere else; only the fields its kind uses
// are read.

#include <string>
#include <vector>

#include "framework/global_event_type.h"
#include "framework/resource_value.h"
#include "framework/sound.h"
#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"

namespace Keystack::Systems::GameLogic {

enum class GlobalEventBindingType : int32_t {
    None = 0,
    PlaySound = 1,
    PlayMusic = 2,
    AddResource = 3,
    SetResource = 4,
    InvokeGlobalEvent = 5,
    DebugMessage = 6,
};

}  // namespace Keystack::Systems::GameLogic

IRONVALE_ENUM_NAMES(Keystack::Systems::GameLogic::GlobalEventBindingType, None, PlaySound, PlayMusic, AddResource,
                    SetResource, InvokeGlobalEvent, DebugMessage)

namespace Keystack::Systems::GameLogic {

using GlobalEvents::GlobalEventType;

struct GlobalEventBindingAction {
    GlobalEventBindingType type = GlobalEventBindingType::None;
    Sound::Sound sound = static_cast<Sound::Sound>(0);  // no sound until content names one
    Sound::Music music = Sound::Music::None;
    Resources::ResourceValue resourceValue;
    std::string debugMessage;
    GlobalEventType invokeEventType = GlobalEventType::None;

    static void Reflect(Platform::Reflector& r);
};

struct GlobalEventBinding {
    GlobalEventType globalEventType = GlobalEventType::None;
    std::vector<GlobalEventBindingAction> actions;

    // For authoring: true when no action of this binding raises `eventType`. Only the direct case;
    // chains are caught when they run (GlobalEventsSystem) and by check-content.
    [[nodiscard]] bool ValidateInvokeTypeEvent(GlobalEventType eventType) const;

    static void Reflect(Platform::Reflector& r);
};

class GameLogicSettings final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(GameLogicSettings, Platform::SettingsAsset)
    static void Reflect(Platform::Reflector& r);

    std::vector<GlobalEventBinding> eventBindings;
};

// The editor's list of event names; nothing at run time reads it.
struct GlobalEventElement {
    std::string name;
    static void Reflect(Platform::Reflector& r);
};

class GlobalEventsSettings final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(GlobalEventsSettings, Platform::SettingsAsset)
    static void Reflect(Platform::Reflector& r);

    std::vector<GlobalEventElement> events;
};

}  // namespace Keystack::Systems::GameLogic
