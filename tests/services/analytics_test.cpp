/*
 * Checks which analytics events the game reports for ads and levels, comparing each with its exact
 * name and JSON parameters. MetricsWorld adds the metrics service to an AdsWorld, and LevelProbe
 * supplies a level controller whose start and finish the tests trigger by hand. EventLog
 * subscribes to the static report event and keeps a line of text per event, so it has to be
 * created before the action under test and after any setup that should stay out of the list. The
 * helpers that turn seconds into whole numbers and buckets are tested directly.
 */
#include <gtest/gtest.h>

#include "ads_world.h"
#include "core/level_core.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/network_reachability.h"
#include "services/level_analytics.h"
#include "services/metrics_analytics_system.h"

namespace ServicesTesting {
namespace {

using Platform::Sdk::AdAction;
using Platform::Sdk::AdNetwork;
using Platform::Sdk::Analytics;
using Platform::Sdk::AnalyticsEvent;
using Services::LevelAnalytics;
using Services::MetricsAnalyticsSystem;

// Every analytics event reported while it lives, as "name {params}".
struct EventLog {
    std::vector<std::string> Lines;
    EventLog() {
        // The subscription is registered under this object's address and captures it, so an
        // EventLog must stay where it was created.
        Analytics::OnReported.Subscribe(this, [this](const AnalyticsEvent& event) {
            std::string line = event.Name + " ";
            Platform::Sdk::AppendJson(line, event.Params);
            Lines.push_back(line);
        });
    }
    // OnReported is static and outlives the test; without this, a later report would call into a
    // destroyed object.
    ~EventLog() { Analytics::OnReported.UnsubscribeAll(this); }
};

struct MetricsWorld : AdsWorld {
    explicit MetricsWorld(Options options = {}) : AdsWorld(options) {
        // Fixes the reported connection at 1 whatever the network of the machine running the
        // tests.
        Platform::Sdk::NetworkReachability::SetOverride(true);
        Platform::GameObject::Create("Metrics").AddComponent<MetricsAnalyticsSystem>();
        // The counters are static, so starts counted by an earlier test in the same process would
        // otherwise show up in level_count.
        LevelAnalytics::ResetCounters();
        Step();
    }
    // Runs before the AdsWorld destructor and removes the override, so the next test does not
    // inherit it.
    ~MetricsWorld() { Platform::Sdk::NetworkReachability::SetOverride(std::nullopt); }
};

TEST(MetricsAnalytics, ARewardedAdWatchedToTheEndReportsItsThreeEventsInOrder) {
    AdsWorld::Options options;
    options.SecondLaunch = true;
    MetricsWorld world(options);
    world.WaitForAds();
    // Created only once the ads are loaded, so the list holds just what the request causes.
    EventLog events;
    AdNetwork::SetNextAction(AdAction::Watch);
    world.Request(true, "double_coins_button");
    world.RunWhileCovered();
    const std::string tail = R"("ad_type":"rewarded","placement":"double_coins_button",)";
    // The vectors are compared whole, so a fourth event or a different order fails as well.
    EXPECT_EQ(events.Lines, (std::vector<std::string>{
                                "video_ads_available {" + tail + R"("result":"success","connection":1})",
                                "video_ads_started {" + tail + R"("result":"start","connection":1})",
                                "video_ads_watch {" + tail + R"("result":"watched","connection":1})",
                            }));
    EXPECT_TRUE(world.log.Contains("[METRICS] Ads: video_ads_watch type double_coins_button"));
    EXPECT_TRUE(world.log.Contains("Event sended to Metrics - video_ads_watch"));
}

TEST(MetricsAnalytics, NotReadyReportsAvailabilityAsNotAvailableWithTheConnection) {
    MetricsWorld world;  // first launch: too soon for an interstitial
    // Must follow the constructor of MetricsWorld, which sets the connection to true. It is what
    // makes the event carry "connection":0.
    Platform::Sdk::NetworkReachability::SetOverride(false);
    EventLog events;
    world.Request(false, "ad_on_level_start");
    // Compared without running a frame, as the refusal is reported within the request itself. The
    // event keeps the name video_ads_available and says not_available in its result, while the log
    // line below uses the name video_ads_not_available.
    EXPECT_EQ(events.Lines, (std::vector<std::string>{
                                R"(video_ads_available {"ad_type":"interstitial","placement":"ad_on_level_start","result":"not_available","connection":0})"}));
    EXPECT_TRUE(world.log.Contains("Event sended to Metrics - video_ads_not_available"));
}

// A level scene's controller with its analytics, without a level around it.
struct LevelProbe {
    Platform::Ref<Ironvale::LevelCore> Core;
    explicit LevelProbe(const std::string& name) {
        // Both components are attached before the object is activated, so each can find the other
        // when it starts.
        Platform::GameObject& object = Platform::GameObject::CreateInactive(name);
        Core = &object.AddComponent<Ironvale::LevelCore>();
        object.AddComponent<LevelAnalytics>();
        object.SetActive(true);
    }
    void Finish(Ironvale::LevelFinishType type) const {
        // Raises the finish event directly, so the tests choose the result without playing a
        // level.
        Core->LevelFinishEvent.Invoke(Ironvale::LevelFinishArgs(type));
    }
};

TEST(LevelAnalytics, CountsStartsSinceLaunchAndTimesTheLevelInWholeSecondsRoundedUp) {
    MetricsWorld world;
    // This stored value is the level_number in all four expected events.
    Platform::Prefs::SetInt("LevelIndex", 4);
    EventLog events;
    LevelProbe first("Level");
    first.Core->StartLevel();
    // 732 frames at 60 per second are 12.2 s, which is reported as 13.
    for (int i = 0; i < 732; ++i) world.Step();  // 12.2 s
    first.Finish(Ironvale::LevelFinishType::Win);
    // The first probe is still alive, so this also shows that a level's analytics react to their
    // own controller only. No frame runs between start and finish, hence a time of 0.
    LevelProbe second("NextLevel");
    second.Core->StartLevel();
    second.Finish(Ironvale::LevelFinishType::RewardedSkip);
    EXPECT_EQ(events.Lines, (std::vector<std::string>{
                                R"(level_start {"level_number":4,"level_count":1})",
                                R"(level_finish {"level_number":4,"level_count":1,"result":"win","time":13})",
                                R"(level_start {"level_number":4,"level_count":2})",
                                R"(level_finish {"level_number":4,"level_count":2,"result":"reward_skip","time":0})",
                            }));
    EXPECT_TRUE(world.log.Contains("[METRICS]level_start: 4\n{1}"));
    EXPECT_TRUE(world.log.Contains("[METRICS]level_complete: 4\n{1,win,13}"));
}

TEST(LevelAnalytics, ReportsNothingWithoutAStartOrWithoutTheService) {
    AdsWorld world;  // no analytics service
    // A plain AdsWorld does not reset the counters as MetricsWorld does, and the check for 0 below
    // depends on it.
    LevelAnalytics::ResetCounters();
    EventLog events;
    LevelProbe level("Level");
    level.Core->StartLevel();
    level.Finish(Ironvale::LevelFinishType::Lose);
    // A start made without the service is not even counted, so it cannot shift the level_count of
    // later levels.
    EXPECT_EQ(LevelAnalytics::LevelStartCount(), 0);
    // From here the service exists, so the missing start is the only reason left for reporting
    // nothing.
    Platform::GameObject::Create("Metrics").AddComponent<MetricsAnalyticsSystem>();
    LevelProbe unstarted("Unstarted");
    unstarted.Finish(Ironvale::LevelFinishType::Lose);
    EXPECT_TRUE(events.Lines.empty());
}

TEST(MetricsAnalytics, AFinishTypeOutsideTheFourIsRefused) {
    MetricsWorld world;
    EventLog events;
    // The cast makes a value that no enumerator has. It must give an error in the log and no
    // event, rather than an event with a made-up result.
    MetricsAnalyticsSystem::Instance()->ReportLevelCompleteEvent(1, 5, static_cast<Ironvale::LevelFinishType>(7), 1);
    EXPECT_TRUE(events.Lines.empty());
    EXPECT_TRUE(world.log.Contains(Platform::LogLevel::Error, "is not one of the four"));
}

struct SecondsCase {
    double From, To;
    int32_t Whole;
};

TEST(LevelAnalytics, LevelSecondsRoundUpButIgnoreClockNoise) {
    // 3.0 to 15.00001 is 12.00001 s, which a plain round-up would turn into 13; the expected 12
    // shows that a tiny excess is dropped first. A real fraction still counts: 1.0 to 1.5 gives 1.
    const SecondsCase cases[] = {{0.0, 12.2, 13}, {0.0, 12.0, 12}, {3.0, 15.00001, 12}, {5.0, 5.0, 0}, {1.0, 1.5, 1}};
    for (const SecondsCase& c : cases) EXPECT_EQ(LevelAnalytics::LevelSeconds(c.From, c.To), c.Whole) << c.From << " → " << c.To;
}

TEST(MetricsAnalytics, TimeBucketsHaveExclusiveUpperBounds) {
    // A value on a bound belongs to the next bucket: 9.9 is still "<10s" but 10 is "10-30s", and
    // 300 is already ">5m".
    const std::pair<float, const char*> cases[] = {{0.f, "<10s"},      {9.9f, "<10s"},   {10.f, "10-30s"},
                                                   {59.9f, "30-60s"}, {60.f, "1-2m"},   {119.9f, "1-2m"},
                                                   {120.f, "2-3m"},   {180.f, "3-5m"},  {299.9f, "3-5m"},
                                                   {300.f, ">5m"},    {5000.f, ">5m"}};
    for (const auto& [seconds, bucket] : cases) EXPECT_EQ(MetricsAnalyticsSystem::TimeBucket(seconds), bucket) << seconds;
}

TEST(MetricsAnalytics, TheTwoFurtherLevelReportsCarryTheirNestedParameters) {
    MetricsWorld world;
    // The session number gives "Session_3". The 2 that ends "Level_7_2" comes from the stored
    // "Level_02", since the start report is passed nothing but 7.
    Platform::Prefs::SetInt("SessionNumber", 3);
    Platform::Prefs::SetString("NextLevel", "Level_02");
    EventLog events;
    MetricsAnalyticsSystem::Instance()->SendStartLevelMetricsEvent(7);
    MetricsAnalyticsSystem::Instance()->SendCompleteLevelMetricsEvent(7, 2, 59.9f);
    // Each call sends two events, a nested one and a flat one. In the second call the 2 becomes
    // "tries_2" and 59.9 s falls into "30-60s".
    EXPECT_EQ(events.Lines, (std::vector<std::string>{
                                R"(Sessions {"Session_3":{"Level_7":"Level_7_2"}})",
                                R"(level_start {"level":7})",
                                R"(Levels {"Level_7":["Level_7_2","tries_2"]})",
                                R"(level_finish {"level":7,"result":"win","time":"30-60s","skin_name":"","progress":100})",
                            }));
    EXPECT_TRUE(world.log.Contains("[METRICS] level start event sended"));
    EXPECT_TRUE(world.log.Contains("[METRICS] level complete event sended"));
}

}  // namespace
}  // namespace ServicesTesting
