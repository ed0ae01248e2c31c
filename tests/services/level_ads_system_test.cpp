/*
 * Checks that a level waits for its opening interstitial and then starts exactly once, whether the
 * ad is refused, shown or fails to display. LevelWithHook puts the ad hook beside a level
 * controller and counts start events; the tests step the engine and compare that count with the ad
 * journal. The hook asks in the first frame after the level appears, so the ads and the player's
 * action must be ready before it is created.
 */
#include <gtest/gtest.h>

#include "ads_world.h"
#include "core/level_core.h"
#include "platform/ui/game_events.h"
#include "services/level_ads_system.h"

namespace ServicesTesting {
namespace {

using Platform::Sdk::AdAction;
using Platform::Sdk::AdNetwork;
using Services::Monetization::LevelAdsSystem;

// A level scene's controller with its ad hook; counts the level starts.
struct LevelWithHook {
    Platform::Ref<Ironvale::LevelCore> Core;
    Platform::Ref<LevelAdsSystem> Hook;
    int Starts = 0;
    LevelWithHook() {
        Platform::GameObject& object = Platform::GameObject::CreateInactive("Level");
        Core = &object.AddComponent<Ironvale::LevelCore>();
        Hook = &object.AddComponent<LevelAdsSystem>();
        // Subscribed before the object is activated, so no start can slip by uncounted.
        Core->LevelStartEvent.Subscribe(this, [this](const Ironvale::LevelStartArgs&) { ++Starts; });
        object.SetActive(true);
    }
};

TEST(LevelAdsSystem, WithoutAnAdsServiceTheLevelStartsBeforeItsFirstFrame) {
    Platform::LogCapture log;
    Platform::Engine engine;
    LevelWithHook level;
    EXPECT_EQ(level.Starts, 0);
    engine.Step();
    EXPECT_EQ(level.Starts, 1);
    // Further frames must not start the level again.
    engine.RunFrames(10);
    EXPECT_EQ(level.Starts, 1);
}

struct StartCase {
    const char* Name;
    bool SecondLaunch;
    double At;                 // game seconds the level scene appears
    AdAction Player;
    int StartsAfterTheAsk;     // level starts in the frame the hook asked (an ad on screen holds it off)
    std::string Journal;       // of "ad_on_level_start"
};

// These journals have no "complete" or "failed" because the hook passes its own actions; those
// words are written only for requests made through AdsWorld::Request.
const StartCase kStarts[] = {
    {"RefusedByTheFirstLaunchDelayStartsAtOnce", false, 0.5, AdAction::Watch, 1, "Requested NotReady"},
    {"ShownStartsOnlyOnceClosed", true, 31, AdAction::Watch, 0, "Requested Start Shown"},
    {"FailingToDisplayStartsAfterTheFailure", true, 31, AdAction::Fail, 0, "Requested Start"},
};

class LevelStartAd : public testing::TestWithParam<StartCase> {};

TEST_P(LevelStartAd, StartsTheLevelOnceTheInterstitialIsOver) {
    const StartCase& c = GetParam();
    AdsWorld::Options options;
    options.SecondLaunch = c.SecondLaunch;
    AdsWorld world(options);
    world.WaitForAds();
    world.RunUntil(c.At);
    world.Step();
    // Set before the level exists, because the hook makes the request by itself during the next
    // frame.
    AdNetwork::SetDefaultAction(c.Player);
    LevelWithHook level;
    world.Step();  // the hook asks before the level's first frame
    // Read before the ad is run to its end, since its end is what starts the level.
    const int whileShown = level.Starts;
    world.RunWhileCovered();
    EXPECT_EQ(whileShown, c.StartsAfterTheAsk);
    EXPECT_EQ(level.Starts, 1);
    EXPECT_EQ(world.JournalText("ad_on_level_start"), c.Journal);
}

INSTANTIATE_TEST_SUITE_P(Services, LevelStartAd, testing::ValuesIn(kStarts),
                         [](const testing::TestParamInfo<StartCase>& info) { return info.param.Name; });

TEST(LevelAdsSystem, OpeningTheSettingsMenuAsksForAnInterstitialWhileTheHookIsEnabled) {
    AdsWorld::Options options;
    options.SecondLaunch = true;
    AdsWorld world(options);
    world.WaitForAds();
    LevelWithHook level;
    // In this frame the hook also makes its level start request, which goes to a journal of its
    // own.
    world.Step();
    // The request is made while the event is being sent, so the journal can be checked without a
    // frame.
    Platform::UI::GameEvents::Send("OpenSettingsMenu");
    EXPECT_EQ(world.JournalText("ad_on_settings_open"), "Requested NotReady") << "too soon after the launch";
    level.Hook->SetEnabled(false);
    Platform::UI::GameEvents::Send("OpenSettingsMenu");
    // The text is unchanged from the first check; a second request would have appended to it.
    EXPECT_EQ(world.JournalText("ad_on_settings_open"), "Requested NotReady") << "a disabled hook does not listen";
}

}  // namespace
}  // namespace ServicesTesting
