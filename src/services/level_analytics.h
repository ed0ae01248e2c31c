#pragma once
// Sits next to the round controller in every level scene: counts level starts since launch,
// measures each level's time and reports starts and results to the analytics service.

#include <cstdint>

#include "core/level_events.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Ironvale {
class LevelCore;
}

namespace Services {

class LevelAnalytics final : public Platform::Component {
public:
    IRONVALE_COMPONENT(LevelAnalytics, Platform::Component)

    static void Reflect(Platform::Reflector& r);

    // Level starts since launch, and the real time (seconds since launch) of the last start or result.
    [[nodiscard]] static int32_t LevelStartCount() { return _levelStartCount; }
    // Back to a fresh launch; the end of an engine does it too.
    static void ResetCounters();
    // Whole seconds from `from` to `to`, rounded up (a hair of clock noise above a whole second
    // does not count as one more).
    [[nodiscard]] static int32_t LevelSeconds(double from, double to);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelStart(const Ironvale::LevelStartArgs& args);
    void OnLevelFinish(const Ironvale::LevelFinishArgs& args);

    // Per run: they go back to 0 when the engine ends.
    static inline thread_local int32_t _levelStartCount = 0;
    static inline thread_local double _levelStartTime = 0.0;

    Platform::Ref<Ironvale::LevelCore> _levelCore;
    bool _levelStarted = false;
    Platform::Subscription _start;
    Platform::Subscription _finish;
};

}  // namespace Services
