#pragma once
// The victory sound: next to the round controller, it plays LevelWin (unscaled, not queued) when
// the level is won. A skipped, lost or left level plays nothing.

#include "core/level_events.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Ironvale {
class LevelCore;
}

namespace Interface {

class LevelSounds final : public Platform::Component {
public:
    IRONVALE_COMPONENT(LevelSounds, Platform::Component)

    static void Reflect(Platform::Reflector& r) { Super::Reflect(r); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void OnLevelFinish(const Ironvale::LevelFinishArgs& args);

    Platform::Ref<Ironvale::LevelCore> _levelCore;
    Platform::Ref<Ironvale::LevelCore> _subscribedTo;
    Platform::Subscription _finish;
};

}  // namespace Interface
