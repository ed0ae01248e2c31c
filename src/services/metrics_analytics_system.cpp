/*
 * Turns level starts, level results and the steps of an ad show into analytics events. The level
 * methods are called from outside and, once their events are reported, call SendBuffer. Ad events
 * arrive by subscription: Start hooks both show events of the ads service, the two callbacks meet
 * in one switch in ReportAdEvent, and OnDestroy unhooks them. Two pairs of level methods share the
 * event names level_start and level_finish but fill in different parameters, so a change of keys
 * in one pair does not reach the other.
 */
#include "services/metrics_analytics_system.h"

#include "core/levels_list.h"
#include "framework/debug_system.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/network_reachability.h"

namespace Services {

using Keystack::Systems::Debugging::DebugSystem;
using Monetization::AdsSystem;
using Platform::Sdk::Analytics;
using Platform::Sdk::AnalyticsList;
using Platform::Sdk::AnalyticsParams;
using AdsEventType = AdsSystem::AdsEventType;

namespace {
// One plus the place of the level being played (the stored "NextLevel") in the level list; 0
// when it is not there.
int32_t LevelNumberFromList() {
    const Ironvale::LevelsList* list = Ironvale::LevelsList::Instance();
    if (list == nullptr) return 0;
    const std::string current = Platform::Prefs::GetString("NextLevel");
    // Null entries are skipped but still counted, and the first match wins: a name found at index
    // 2 gives 3.
    for (size_t i = 0; i < list->levels.size(); ++i)
        if (list->levels[i] && list->levels[i]->Name() == current) return static_cast<int32_t>(i) + 1;
    return 0;
}
}  // namespace

void MetricsAnalyticsSystem::Reflect(Platform::Reflector& r) { Super::Reflect(r); }

std::string MetricsAnalyticsSystem::ResultText(Ironvale::LevelFinishType finishType) {
    switch (finishType) {
        case Ironvale::LevelFinishType::Win: return "win";
        case Ironvale::LevelFinishType::Lose: return "lose";
        case Ironvale::LevelFinishType::RewardedSkip: return "reward_skip";
        case Ironvale::LevelFinishType::Leave: return "leave";
    }
    // Reached only by a value cast from outside the enum; ReportLevelCompleteEvent takes the empty
    // text as the sign to report nothing.
    return {};
}

std::string MetricsAnalyticsSystem::TimeBucket(float timeInSeconds) {
    // The limits are tested from low to high, so a bucket includes its lower end: 10 gives
    // "10-30s" and 300 gives ">5m". Negative times fall into the first bucket.
    if (timeInSeconds < 10.f) return "<10s";
    if (timeInSeconds < 30.f) return "10-30s";
    if (timeInSeconds < 60.f) return "30-60s";
    if (timeInSeconds < 120.f) return "1-2m";
    if (timeInSeconds < 180.f) return "2-3m";
    if (timeInSeconds < 300.f) return "3-5m";
    return ">5m";
}

void MetricsAnalyticsSystem::Start() {
    AdsSystem* ads = AdsSystem::Instance();
    // Without an ads service nothing is subscribed; the level reports still work, since they do
    // not use it.
    if (ads == nullptr) return;
    _ads = ads;
    // The callbacks ask this Ref for the object on every call, so an event that comes when it
    // yields null is dropped instead of reaching a dead pointer.
    const Platform::Ref<MetricsAnalyticsSystem> self(this);
    _rewarded = ads->onRewardedShowEvent.Subscribe(this, [self](AdsEventType type, const std::string& placement) {
        if (MetricsAnalyticsSystem* metrics = self.Get()) metrics->OnRewardedEvent(type, placement);
    });
    _interstitial = ads->onInterstitialShowEvent.Subscribe(this, [self](AdsEventType type, const std::string& placement) {
        if (MetricsAnalyticsSystem* metrics = self.Get()) metrics->OnInterstitialEvent(type, placement);
    });
}

void MetricsAnalyticsSystem::OnDestroy() {
    // The handles go back to the same service that gave them out; when the Ref yields null there
    // is nothing to unsubscribe from.
    if (AdsSystem* ads = _ads.Get()) {
        ads->onRewardedShowEvent.Unsubscribe(_rewarded);
        ads->onInterstitialShowEvent.Unsubscribe(_interstitial);
    }
    _ads = nullptr;
}

void MetricsAnalyticsSystem::ReportLevelStartEvent(int32_t levelIndex, int32_t totalPlayedCount) {
    AnalyticsParams parameters{{"level_number", levelIndex}, {"level_count", totalPlayedCount}};
    DebugSystem::Log("[METRICS]level_start: " + std::to_string(levelIndex) + "\n{" + std::to_string(totalPlayedCount) + "}");
    Analytics::ReportEvent("level_start", std::move(parameters));
    Analytics::SendBuffer();
}

void MetricsAnalyticsSystem::ReportLevelCompleteEvent(int32_t levelIndex, int32_t levelTime,
                                                      Ironvale::LevelFinishType finishType, int32_t totalPlayedCount) {
    // Worked out before anything is logged or sent, so a refused finish type leaves no partial
    // report.
    const std::string result = ResultText(finishType);
    if (result.empty()) {
        Platform::Log::Error(Platform::Format("[METRICS] level finish type |{0}| is not one of the four; nothing reported",
                                              static_cast<int32_t>(finishType)));
        return;
    }
    AnalyticsParams parameters{
        {"level_number", levelIndex}, {"level_count", totalPlayedCount}, {"result", result}, {"time", levelTime}};
    DebugSystem::Log("[METRICS]level_complete: " + std::to_string(levelIndex) + "\n{" + std::to_string(totalPlayedCount) +
                     "," + result + "," + std::to_string(levelTime) + "}");
    Analytics::ReportEvent("level_finish", std::move(parameters));
    Analytics::SendBuffer();
}

// Unlike the level methods, this one calls no SendBuffer and writes no debug line.
void MetricsAnalyticsSystem::LogEvent(const std::string& name, AnalyticsParams parameters) {
    Analytics::ReportEvent(name, std::move(parameters));
}

void MetricsAnalyticsSystem::SendStartLevelMetricsEvent(int32_t levelIndex) {
    const std::string level = "Level_" + std::to_string(levelIndex);
    const int32_t session = Platform::Prefs::GetInt(Analytics::SessionNumberKey, 1);
    // For session 1, level index 4 and a current level that is third in the list, the event is
    // Sessions {Session_1: {Level_4: Level_4_3}}. The last number comes from the stored level
    // name, not from levelIndex.
    AnalyticsParams inner{{level, level + "_" + std::to_string(LevelNumberFromList())}};
    Analytics::ReportEvent("Sessions", AnalyticsParams{{"Session_" + std::to_string(session), std::move(inner)}});
    Analytics::ReportEvent("level_start", AnalyticsParams{{"level", levelIndex}});
    Analytics::SendBuffer();
    DebugSystem::Log("[METRICS] level start event sended");
}

void MetricsAnalyticsSystem::SendCompleteLevelMetricsEvent(int32_t levelIndex, int32_t tries, float timeInSeconds) {
    const std::string level = "Level_" + std::to_string(levelIndex);
    AnalyticsList entry{level + "_" + std::to_string(LevelNumberFromList()), "tries_" + std::to_string(tries)};
    Analytics::ReportEvent("Levels", AnalyticsParams{{level, std::move(entry)}});
    // No finish type is passed in, so the result is fixed to a win at progress 100. The time goes
    // out as a bucket, 72.5 seconds as "1-2m", where ReportLevelCompleteEvent sends whole seconds
    // as a number.
    Analytics::ReportEvent("level_finish", AnalyticsParams{{"level", levelIndex},
                                                           {"result", "win"},
                                                           {"time", TimeBucket(timeInSeconds)},
                                                           {"skin_name", ""},
                                                           {"progress", 100}});
    Analytics::SendBuffer();
    DebugSystem::Log("[METRICS] level complete event sended");
}

void MetricsAnalyticsSystem::OnRewardedEvent(AdsEventType type, const std::string& placement) {
    ReportAdEvent(type, "rewarded", placement);
}

void MetricsAnalyticsSystem::OnInterstitialEvent(AdsEventType type, const std::string& placement) {
    ReportAdEvent(type, "interstitial", placement);
}

void MetricsAnalyticsSystem::ReportAdEvent(AdsEventType type, const std::string& adType, const std::string& placement) {
    // A show that runs to its end yields three events: availability, start and watch. One that was
    // not ready yields availability alone, and a bare request yields none.
    switch (type) {
        case AdsEventType::RequestedToShow: return;
        case AdsEventType::NotReadyToShow:
            SendAdEvent("video_ads_available", adType, placement, "not_available");
            DebugSystem::Log("Event sended to Metrics - video_ads_not_available");
            return;
        case AdsEventType::ShowStart:
            // None of the steps handled here says that an ad was ready, so its start stands for
            // that and sends the success side of video_ads_available first.
            SendAdEvent("video_ads_available", adType, placement, "success");
            DebugSystem::Log("Event sended to Metrics - video_ads_available");
            SendAdEvent("video_ads_started", adType, placement, "start");
            DebugSystem::Log("Event sended to Metrics - video_ads_started");
            return;
        case AdsEventType::ShowCanceled:
            SendAdEvent("video_ads_watch", adType, placement, "canceled");
            DebugSystem::Log("Event sended to Metrics - video_ads_canceled");
            return;
        case AdsEventType::ShownSuccessfuly:
            SendAdEvent("video_ads_watch", adType, placement, "watched");
            DebugSystem::Log("Event sended to Metrics - video_ads_watch");
            return;
    }
}

void MetricsAnalyticsSystem::SendAdEvent(const std::string& name, const std::string& adType,
                                         const std::string& placement, const std::string& result) {
    Platform::Log::Info("[METRICS] Ads: " + name + " type " + placement);
    // The connection is looked up at the moment of sending, so two events of one show may carry
    // different values.
    AnalyticsParams parameters{{"ad_type", adType},
                               {"placement", placement},
                               {"result", result},
                               {"connection", Platform::Sdk::NetworkReachability::IsReachable() ? 1 : 0}};
    Analytics::ReportEvent(name, std::move(parameters));
}

}  // namespace Services

IRONVALE_REGISTER_COMPONENT(Services::MetricsAnalyticsSystem)
