/*
 * Turns configured bindings into subscribers of the global event hub. Initialize walks the
 * bindings in order, has GetAction build a callback for each action and subscribes it to the
 * binding's event. From then on the hub drives everything, and the callbacks reach the sound,
 * resource and event services through their instances.
 */
#include "framework/game_logic_system.h"

#include "framework/debug_system.h"
#include "framework/global_events_system.h"
#include "framework/resources_system.h"
#include "framework/sound_system.h"
#include "platform/core/format.h"

namespace Keystack::Systems::GameLogic {

using Debugging::DebugSystem;
using GlobalEvents::GlobalEventCallback;
using GlobalEvents::GlobalEventsSystem;

void GameLogicSystem::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("settings", &GameLogicSystem::settings);
}

// Each callback captures its own copy of the action's value, so it does not refer back to the
// settings asset. A service that is absent when the event fires makes the action do nothing. The
// callbacks are built from lambdas and get a fresh identity token, so building one twice for the
// same action gives two unequal callbacks.
std::optional<GlobalEventCallback> GameLogicSystem::GetAction(const GlobalEventBindingAction& action) {
    switch (action.type) {
        case GlobalEventBindingType::PlaySound:
            return GlobalEventCallback::Of([sound = action.sound] {
                if (auto* system = Sound::SoundSystem::Instance()) system->PlaySound(sound, false);
            });
        case GlobalEventBindingType::PlayMusic:
            return GlobalEventCallback::Of([music = action.music] {
                if (auto* system = Sound::SoundSystem::Instance()) system->PlayMusic(music, true);
            });
        case GlobalEventBindingType::AddResource:
            return GlobalEventCallback::Of([value = action.resourceValue] {
                if (auto* system = Resources::ResourcesSystem::Instance()) system->AddResource(value);
            });
        case GlobalEventBindingType::SetResource:
            return GlobalEventCallback::Of([value = action.resourceValue] {
                if (auto* system = Resources::ResourcesSystem::Instance()) system->SetResource(value);
            });
        case GlobalEventBindingType::InvokeGlobalEvent:
            return GlobalEventCallback::Of([type = action.invokeEventType] {
                if (auto* hub = GlobalEventsSystem::Instance()) hub->Invoke(type);
            });
        case GlobalEventBindingType::DebugMessage:
            return GlobalEventCallback::Of([message = action.debugMessage] { DebugSystem::Log(message, false); });
        case GlobalEventBindingType::None: break;
    }
    return std::nullopt;
}

void GameLogicSystem::Initialize() {
    const GameLogicSettings* bindings = settings.Get();
    if (bindings == nullptr) {
        DebugSystem::LogError("Not initialized GameLogicSettings!");
        return;
    }
    GlobalEventsSystem* hub = GlobalEventsSystem::Instance();
    if (hub == nullptr) {
        DebugSystem::LogError("GameLogicSystem - there is no GlobalEventsSystem; no binding is made");
        return;
    }
    // A count of zero for None is taken as the sign that the hub has not been initialized yet.
    if (!hub->CallbackCount(GlobalEvents::GlobalEventType::None)) hub->Initialize();
    for (size_t b = 0; b < bindings->eventBindings.size(); ++b) {
        const GlobalEventBinding& binding = bindings->eventBindings[b];
        for (size_t a = 0; a < binding.actions.size(); ++a) {
            auto callback = GetAction(binding.actions[a]);
            if (!callback) {
                DebugSystem::LogError(Platform::Format(
                    "GameLogicSystem - {0}: eventBindings[{1}].actions[{2}] has no kind (type {3}); it and every "
                    "binding after it are not made",
                    bindings->AssetPath(), b, a, static_cast<int32_t>(binding.actions[a].type)));
                // Subscriptions made before this action stay in place. If the second of three
                // actions has no kind, the first still runs on its event and the third is not
                // subscribed.
                return;
            }
            hub->Subscribe(binding.globalEventType, std::move(*callback));
        }
    }
}

}  // namespace Keystack::Systems::GameLogic

IRONVALE_REGISTER_COMPONENT(Keystack::Systems::GameLogic::GameLogicSystem)
