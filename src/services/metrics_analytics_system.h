#pragma once
// The analytics service: level starts and results, and every step of every ad request, as named
// events with flat parameter maps handed to the platform's analytics service.

#include <cstdint>
#include <string>

#include "core/level_events.h"
#include "framework/singleton.h"
#include "platform/sdk/analytics_value.h"
#include "services/ads_system.h"

namespace Services {

class MetricsAnalyticsSystem final : public Keystack::Miscellaneous::Singleton<MetricsAnalyticsSystem> {
public:
    IRONVALE_COMPONENT(MetricsAnalyticsSystem, Keystack::Miscellaneous::Singleton<MetricsAnalyticsSystem>)

    static void Reflect(Platform::Reflector& r);

    // "win", "lose", "reward_skip", "leave"; empty for a value outside the four.
    [[nodiscard]] static std::string ResultText(Ironvale::LevelFinishType finishType);
    // The bucket of a level time: "<10s", "10-30s", "30-60s", "1-2m", "2-3m", "3-5m", ">5m".
    [[nodiscard]] static std::string TimeBucket(float timeInSeconds);

    void ReportLevelStartEvent(int32_t levelIndex, int32_t totalPlayedCount);
    // `levelTime` in whole seconds. A finish type outside the four is refused with an error line.
    void ReportLevelCompleteEvent(int32_t levelIndex, int32_t levelTime, Ironvale::LevelFinishType finishType,
                                  int32_t totalPlayedCount);
    void LogEvent(const std::string& name, Platform::Sdk::AnalyticsParams parameters);
    void SendStartLevelMetricsEvent(int32_t levelIndex);
    void SendCompleteLevelMetricsEvent(int32_t levelIndex, int32_t tries, float timeInSeconds);

    void Initialize() override {}
    // Subscribes to the ads service's events (instead of initializing).
    void Start() override;
    void OnDestroy() override;

private:
    void OnRewardedEvent(Monetization::AdsSystem::AdsEventType type, const std::string& placement);
    void OnInterstitialEvent(Monetization::AdsSystem::AdsEventType type, const std::string& placement);
    void ReportAdEvent(Monetization::AdsSystem::AdsEventType type, const std::string& adType, const std::string& placement);
    void SendAdEvent(const std::string& name, const std::string& adType, const std::string& placement,
                     const std::string& result);

    Platform::Ref<Monetization::AdsSystem> _ads;
    Platform::Subscription _rewarded;
    Platform::Subscription _interstitial;
};

}  // namespace Services
