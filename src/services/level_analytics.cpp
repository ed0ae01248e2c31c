/*
 * Turns the level core's start and finish events into analytics reports of the level index and
 * running start count, with the seconds played added to results. Subscriptions last from OnEnable
 * to OnDisable and need the core that Awake looked up on the same object. Count and start time are
 * static, so they carry over from one component to the next.
 */
#include "services/level_analytics.h"

#include <cmath>

#include "core/level_core.h"
#include "platform/assets/reflection.h"
#include "platform/core/engine_state.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "services/metrics_analytics_system.h"

namespace Services {

void LevelAnalytics::Reflect(Platform::Reflector& r) { Super::Reflect(r); }

void LevelAnalytics::ResetCounters() {
    _levelStartCount = 0;
    _levelStartTime = 0.0;
}

namespace {
[[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] { LevelAnalytics::ResetCounters(); });
}

int32_t LevelAnalytics::LevelSeconds(double from, double to) {
    // Subtracting 0.0001 before rounding up absorbs clock noise: 12.00005 s gives 12, 12.3 s gives
    // 13, and an equal start and end gives 0.
    return static_cast<int32_t>(std::ceil(to - from - 1e-4));
}

void LevelAnalytics::Awake() { _levelCore = GetComponent<Ironvale::LevelCore>(); }

void LevelAnalytics::OnEnable() {
    Ironvale::LevelCore* core = _levelCore.Get();
    if (core == nullptr) return;
    const Platform::Ref<LevelAnalytics> self(this);
    _start = core->LevelStartEvent.Subscribe(this, [self](const Ironvale::LevelStartArgs& args) {
        if (LevelAnalytics* analytics = self.Get()) analytics->OnLevelStart(args);
    });
    _finish = core->LevelFinishEvent.Subscribe(this, [self](const Ironvale::LevelFinishArgs& args) {
        if (LevelAnalytics* analytics = self.Get()) analytics->OnLevelFinish(args);
    });
}

void LevelAnalytics::OnDisable() {
    if (Ironvale::LevelCore* core = _levelCore.Get()) {
        core->LevelStartEvent.Unsubscribe(_start);
        core->LevelFinishEvent.Unsubscribe(_finish);
    }
    _start = {};
    _finish = {};
}

void LevelAnalytics::OnLevelStart(const Ironvale::LevelStartArgs&) {
    MetricsAnalyticsSystem* metrics = MetricsAnalyticsSystem::Instance();
    if (metrics == nullptr) return;
    ++_levelStartCount;
    _levelStarted = true;
    _levelStartTime = Platform::Time::RealtimeSinceStartup();
    metrics->ReportLevelStartEvent(Platform::Prefs::GetInt("LevelIndex", 1), _levelStartCount);
}

void LevelAnalytics::OnLevelFinish(const Ironvale::LevelFinishArgs& args) {
    MetricsAnalyticsSystem* metrics = MetricsAnalyticsSystem::Instance();
    // A result counts only after this component has seen a start, since the static start time
    // could belong to an earlier level.
    if (!_levelStarted || metrics == nullptr) return;
    const double now = Platform::Time::RealtimeSinceStartup();
    const int32_t levelTime = LevelSeconds(_levelStartTime, now);
    // Moving the start time makes a second result without a new start count from this one.
    _levelStartTime = now;
    metrics->ReportLevelCompleteEvent(Platform::Prefs::GetInt("LevelIndex", 1), levelTime, args.result, _levelStartCount);
}

}  // namespace Services

IRONVALE_REGISTER_COMPONENT(Services::LevelAnalytics)
