#pragma once
// The stored number of the current attempt at the current level ("RoundTries", 1 for the first):
// a win, a skip or the next level sets it back to 1, a lost attempt adds one, leaving changes nothing.
// Sits next to the round controller.

#include <string_view>

#include "core/level_events.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Ironvale {
class LevelCore;
}

namespace Interface {

class LevelPrefs final : public Platform::Component {
public:
    IRONVALE_COMPONENT(LevelPrefs, Platform::Component)

    static constexpr std::string_view RoundTriesKey = "RoundTries";

    static void Reflect(Platform::Reflector& r) { Super::Reflect(r); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelFinish(const Ironvale::LevelFinishArgs& args);

    Platform::Ref<Ironvale::LevelCore> _levelCore;
    Platform::Ref<Ironvale::LevelCore> _subscribedTo;
    Platform::Subscription _finish;
};

}  // namespace Interface
