/*
 * Plays timed ad requests against the ads service and compares how they end with an expected text
 * of events and actions. The table test builds a fresh AdsWorld for a row, then for each ad move
 * runs the game to its time, picks what happens to the ad and makes the request. The journal that
 * AdsWorld collects meanwhile is what gets compared. Separate tests cover the first-launch delay,
 * a system with no provider and the stored on/off switch. Preferences have to be open before the
 * service or the switch is used, and are closed once the engine is gone.
 */
#include <gtest/gtest.h>

#include "ads_world.h"
#include "platform/prefs/prefs.h"
#include "services/ads_prefs.h"

namespace ServicesTesting {
namespace {

using Platform::Sdk::AdAction;
using Platform::Sdk::AdNetwork;

enum class Op { Interstitial, Rewarded, Quit };

struct Move {
    double At;  // fixed-step game seconds
    Op What;
    AdAction Player = AdAction::Watch;  // what happens to the ad if it shows; None leaves it on screen
    std::string Placement;
};

// The placement ties a move to its expected journal, so each ad in a row needs its own. Two
// requests sharing a placement would append to the same text.
struct AdsCase {
    const char* Name;
    bool SecondLaunch;
    // Left empty, the key is never written, which is a different case from a stored 0 or 1.
    std::optional<int32_t> AdsSwitch;
    std::vector<Move> Moves;
    std::map<std::string, std::string> Journals;  // placement → events and actions, in order
    std::string LogLine;                          // must be written (empty: not checked)
};

// The times lie on either side of the 30 s minimum delay. A first launch counts from 30 s, so 45
// is only 15 s in and refused, while 61 is 31 s in and shown; a later launch is refused at 29 and
// shown at 31. A rewarded ad restarts the count: after one at 100, 120 is refused and 131 passes.
// A watched interstitial is expected to run complete and then failed, a watched rewarded ad
// complete alone.
const AdsCase kCases[] = {
    {"FirstLaunchRefusesAnInterstitialAt45s", false, {},
     {{45, Op::Interstitial, AdAction::Watch, "a"}},
     {{"a", "Requested NotReady failed"}},
     "[AdsSystem] - Interstitial. Not enough time passed since last Interstitial"},
    {"FirstLaunchShowsAnInterstitialAt61s", false, {},
     {{61, Op::Interstitial, AdAction::Watch, "a"}},
     {{"a", "Requested Start Shown complete failed"}},
     "[MediationAdsProvider] - Interstitial Ads is ready, showing..."},
    {"SecondLaunchShowsAnInterstitialAt31s", true, {},
     {{31, Op::Interstitial, AdAction::Watch, "a"}},
     {{"a", "Requested Start Shown complete failed"}},
     "[MediationAdsProvider] - Call On Interstitial Failed Or Canceled"},
    {"SecondLaunchRefusesAnInterstitialAt29s", true, {},
     {{29, Op::Interstitial, AdAction::Watch, "a"}},
     {{"a", "Requested NotReady failed"}}, ""},
    {"ARewardedAdClosedAt100sHoldsOffAnInterstitialAt120s", true, {},
     {{100, Op::Rewarded, AdAction::Close, "r"}, {120, Op::Interstitial, AdAction::Watch, "a"},
      {131, Op::Interstitial, AdAction::Watch, "b"}},
     {{"r", "Requested Start Canceled failed"}, {"a", "Requested NotReady failed"},
      {"b", "Requested Start Shown complete failed"}}, ""},
    {"AdsOffInterstitialTakesTheNotReadyPathWithoutAnEvent", true, 0,
     {{40, Op::Interstitial, AdAction::Watch, "a"}},
     {{"a", "Requested failed"}},
     "[AdsSystem] - Interstitial Ads isn't ready, can't show"},
    {"AdsOffRewardedRaisesNotReady", true, 0,
     {{40, Op::Rewarded, AdAction::Watch, "r"}},
     {{"r", "Requested NotReady failed"}},
     "[AdsSystem] - Rewarded Ads isn't ready, can't show"},
    {"AdsSwitchAbsentMeansOn", true, {},
     {{5, Op::Rewarded, AdAction::Watch, "r"}},
     {{"r", "Requested Start Shown complete"}}, ""},
    {"AdsSwitchOnShowsRewarded", true, 1,
     {{5, Op::Rewarded, AdAction::Watch, "r"}},
     {{"r", "Requested Start Shown complete"}}, "[MediationAdsProvider] - OnRewardedAdReceivedRewardEvent"},
    {"RewardedClosedEarlyRunsOnlyTheFailureAction", true, {},
     {{5, Op::Rewarded, AdAction::Close, "r"}},
     {{"r", "Requested Start Canceled failed"}},
     "[MediationAdsProvider] - Call On Rewarded Ad cancelled or failed Action"},
    {"RewardedThatFailsToDisplayIsCancelled", true, {},
     {{5, Op::Rewarded, AdAction::Fail, "r"}},
     {{"r", "Requested Start Canceled failed"}},
     "[MediationAdsProvider] - Rewarded failed to display with error code: -23"},
    {"InterstitialThatFailsToDisplayRunsOnlyTheFailureAction", true, {},
     {{31, Op::Interstitial, AdAction::Fail, "a"}},
     {{"a", "Requested Start failed"}},
     "[MediationAdsProvider] - Interstitial failed to display with error code: -23"},
    {"QuittingBeforeTheInterstitialIsDisplayedCancelsIt", true, {},
     {{31, Op::Interstitial, AdAction::None, "ad_on_level_start"}, {31, Op::Quit, AdAction::None, ""}},
     {{"ad_on_level_start", "Requested Start Canceled failed"}}, ""},
    {"QuittingDuringARewardedAdCancelsIt", true, {},
     {{5, Op::Rewarded, AdAction::None, "r"}, {5, Op::Quit, AdAction::None, ""}},
     {{"r", "Requested Start Canceled failed"}}, ""},
};

class AdsEdgeCases : public testing::TestWithParam<AdsCase> {};

TEST_P(AdsEdgeCases, EndEveryRequestAsTheRulesSay) {
    const AdsCase& c = GetParam();
    AdsWorld::Options options;
    options.SecondLaunch = c.SecondLaunch;
    options.AdsSwitch = c.AdsSwitch;
    AdsWorld world(options);
    world.WaitForAds();
    for (const Move& move : c.Moves) {
        // The time of a quit is not read: it follows the previous move at once, while that ad is
        // still on screen. The journal belongs to AdsWorld, so it can be read after the engine has
        // quit.
        if (move.What == Op::Quit) {
            world.engine->Quit();
            continue;
        }
        // Does nothing if the clock is already past this time, so the moves of a row must be in
        // ascending order.
        world.RunUntil(move.At);
        // Has to come before the request, which may put the ad on screen during the call.
        AdNetwork::SetNextAction(move.Player);
        world.Request(move.What == Op::Rewarded, move.Placement);
        // Nothing will close this ad, so RunWhileCovered would go on to its frame limit.
        if (move.Player == AdAction::None) continue;  // it stays on screen
        world.RunWhileCovered();
        // A reloaded ad is ready again before the next move.
        world.WaitForAds();
    }
    // The whole text must match, so an extra, missing or repeated entry fails. Placements the row
    // does not list are not compared.
    for (const auto& [placement, journal] : c.Journals) {
        EXPECT_EQ(world.JournalText(placement), journal) << placement;
    }
    if (!c.LogLine.empty()) {
        EXPECT_TRUE(world.log.Contains(c.LogLine)) << c.LogLine;
    }
    // back() needs at least one move in the row. Rows that end in a quit are judged by their
    // journal alone.
    if (c.Moves.back().What != Op::Quit) {
        EXPECT_EQ(world.Ads().PendingRequests(), 0u);
    }
}

// Name becomes part of the test's name, so GoogleTest needs it to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Services, AdsEdgeCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AdsCase>& info) { return info.param.Name; });

TEST(AdsSystem, TheFirstLaunchDelayIsAppliedOncePerInstallation) {
    AdsWorld::Options options;
    AdsWorld world(options);
    world.Step();
    // The default options are a first launch with a 30 s initial delay. One frame is enough to
    // move the last show time to 30 and to store the flag that SecondLaunch sets beforehand.
    EXPECT_FLOAT_EQ(world.Ads().prevInterstitialShowTime, 30.f);
    EXPECT_EQ(Platform::Prefs::GetInt(Ironvale::AdsSettings::InitialInterstitialDoneKey), 1);
}

TEST(AdsSystem, AnObjectWithoutAProviderSaysSoAndEndsRequestsInTheirFailure) {
    Platform::LogCapture log;
    ScratchDir dir;
    Platform::Prefs::Open(dir.Path);
    {
        // The inner scope destroys the engine before Prefs::Close, the same order as in AdsWorld's
        // destructor.
        Platform::Engine engine;
        auto& ads = Platform::GameObject::Create("LoneAds").AddComponent<Services::Monetization::AdsSystem>();
        engine.Step();
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "has no ad network provider"));
        EXPECT_EQ(ads.CurrentProvider(), nullptr);
        int failed = 0;
        // The failure action runs inside the call, as the count is 1 without another frame. The
        // null complete action is not needed on this path.
        ads.ShowRewarded(nullptr, [&] { ++failed; }, "r");
        EXPECT_EQ(failed, 1);
    }
    Platform::Prefs::Close();
}

struct SwitchCase {
    const char* Name;
    std::optional<int32_t> Stored;
    bool On;
};

class AdsSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(AdsSwitch, IsOnOnlyForAStoredOneOrNothing) {
    // A new directory for each case keeps a key stored by one from reaching the next, so "Absent"
    // really starts without it.
    ScratchDir dir;
    Platform::Prefs::Open(dir.Path);
    if (GetParam().Stored) Platform::Prefs::SetInt(Services::Monetization::AdsPrefs::Key, *GetParam().Stored);
    EXPECT_EQ(Services::Monetization::AdsPrefs::GetADsState(), GetParam().On);
    // Writes the opposite state and reads the raw key back. For "Two" the switch reads as off, is
    // set to on, and the stored 2 must become 1.
    Services::Monetization::AdsPrefs::SetADsState(!GetParam().On);
    EXPECT_EQ(Platform::Prefs::GetInt(Services::Monetization::AdsPrefs::Key), GetParam().On ? 0 : 1);
    Platform::Prefs::Close();
}

const SwitchCase kSwitches[] = {{"Absent", {}, true}, {"One", 1, true}, {"Zero", 0, false}, {"Two", 2, false}};
INSTANTIATE_TEST_SUITE_P(Services, AdsSwitch, testing::ValuesIn(kSwitches),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace ServicesTesting
