#pragma once
// Turns the bindings of its GameLogicSettings into global event subscribers, once, at Initialize:
// when an event fires, the actions of its bindings run in binding order and, within a binding, in
// list order. Each action looks up the service it needs when it runs.
//
// The hub must be initialized first; when it is not yet, Initialize runs the hub's Initialize
// itself (the engine does not fix the order of the two first-frame steps).

#include <optional>

#include "framework/game_logic_settings.h"
#include "framework/global_event_callback.h"
#include "framework/singleton.h"
#include "platform/core/ref.h"

namespace Keystack::Systems::GameLogic {

class GameLogicSystem final : public Miscellaneous::Singleton<GameLogicSystem> {
public:
    IRONVALE_COMPONENT(GameLogicSystem, Miscellaneous::Singleton<GameLogicSystem>)
    static void Reflect(Platform::Reflector& r);

    void Initialize() override;

    // The callback for one action; none (with an error line naming the action) for a kind outside
    // the six, which ends Initialize at that action.
    [[nodiscard]] static std::optional<GlobalEvents::GlobalEventCallback> GetAction(const GlobalEventBindingAction& action);

    // Editor-set.
    Platform::Ref<const GameLogicSettings> settings;
};

}  // namespace Keystack::Systems::GameLogic
