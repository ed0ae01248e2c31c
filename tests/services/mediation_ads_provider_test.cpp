/*
 * Checks how an ad provider retries failed loads and which callbacks a shown ad runs. The delay
 * formulas are tested directly from a table, then again in a simulated world, where load failures
 * are time-stamped and the gaps between them compared. The outcome table scripts the player's next
 * action, shows an ad, and compares log lines and callback counts with the expected steps.
 * AdNetwork is reached through static calls, so a handler must be removed before the locals it
 * writes to disappear.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "ads_world.h"
#include "platform/core/time.h"

namespace ServicesTesting {
namespace {

using Platform::Sdk::AdAction;
using Platform::Sdk::AdNetwork;
using Services::Monetization::MediationAdsProvider;

struct DelayCase {
    const char* Name;
    bool Rewarded;
    int32_t Attempt;
    float Seconds;
};

// The delay is 2 to the power of the attempt, in seconds, up to a cap: attempt 6 gives 64 for
// interstitials and attempt 7 stays there, while rewarded ads go on to attempt 30, 1073741824. The
// INT_MAX rows show that a huge count still gives the capped, finite value.
const DelayCase kDelays[] = {
    {"InterstitialFirst", false, 1, 2.f},      {"InterstitialSixth", false, 6, 64.f},
    {"InterstitialSeventh", false, 7, 64.f},   {"InterstitialAtTheLargestCount", false, INT_MAX, 64.f},
    {"RewardedFirst", true, 1, 2.f},           {"RewardedTenth", true, 10, 1024.f},
    {"RewardedThirtieth", true, 30, 1073741824.f}, {"RewardedBeyondTheCap", true, 31, 1073741824.f},
    {"RewardedAtTheLargestCount", true, INT_MAX, 1073741824.f},
};

class RetryDelay : public testing::TestWithParam<DelayCase> {};

TEST_P(RetryDelay, GrowsAsDesignedAndNeverBecomesNever) {
    const DelayCase& c = GetParam();
    const float delay = c.Rewarded ? MediationAdsProvider::RewardedRetryDelay(c.Attempt)
                                   : MediationAdsProvider::InterstitialRetryDelay(c.Attempt);
    EXPECT_EQ(delay, c.Seconds);
    EXPECT_TRUE(std::isfinite(delay));
}

INSTANTIATE_TEST_SUITE_P(Services, RetryDelay, testing::ValuesIn(kDelays),
                         [](const testing::TestParamInfo<DelayCase>& info) { return info.param.Name; });

// Game seconds between consecutive load failures of one kind while nothing fills.
std::vector<double> FailureGaps(bool rewarded, int failures) {
    Platform::Sdk::AdInventory inventory = QuickInventory();
    for (auto* kind : {&inventory.Interstitial, &inventory.Rewarded}) {
        kind->fillRate = 0.f;
        // Loads take no time, so a gap holds the retry delay plus the frames spent polling.
        kind->loadSecondsMin = kind->loadSecondsMax = 0.f;
    }
    AdsWorld::Options options;
    options.Inventory = inventory;
    AdsWorld world(options);
    std::vector<double> at;
    const auto record = [&](const std::string&, int32_t) { at.push_back(Platform::Time::TimeAsDouble()); };
    if (rewarded) AdNetwork::OnRewardedLoadFailed.Subscribe(&at, record);
    else AdNetwork::OnInterstitialLoadFailed.Subscribe(&at, record);
    // Runs until there is one time stamp more than the wanted gaps, since n gaps need n + 1
    // failures. The guard ends the loop if failures stop coming; ten rewarded gaps add up to 2046
    // s, about 122,760 frames at 60 a second, far below it.
    for (int guard = 0; guard < 20000000 && static_cast<int>(at.size()) <= failures; ++guard) world.Step();
    // The handler writes to a vector that dies with this call, so it must go before the return.
    AdNetwork::OnRewardedLoadFailed.UnsubscribeAll(&at);
    AdNetwork::OnInterstitialLoadFailed.UnsubscribeAll(&at);
    std::vector<double> gaps;
    for (size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
    return gaps;
}

// A reload asked for at a frame completes on the next frame's poll: one frame more than the delay.
void ExpectGaps(const std::vector<double>& gaps, const std::vector<double>& delays) {
    // Stops here when too few gaps came in, as the loop below indexes by the expected delays.
    ASSERT_GE(gaps.size(), delays.size());
    for (size_t i = 0; i < delays.size(); ++i) EXPECT_NEAR(gaps[i], delays[i], 2.5 / 60.0) << "failure " << i + 1;
}

TEST(MediationAdsProvider, InterstitialReloadsAfterDelaysThatStopGrowingAt64s) {
    ExpectGaps(FailureGaps(false, 8), {2, 4, 8, 16, 32, 64, 64, 64});
}

TEST(MediationAdsProvider, RewardedReloadsAfterDelaysThatKeepDoubling) {
    ExpectGaps(FailureGaps(true, 10), {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024});
}

TEST(MediationAdsProvider, ASuccessfulLoadStartsTheDelaysAgain) {
    Platform::Sdk::AdInventory inventory = QuickInventory();
    inventory.Rewarded.fillRate = 0.f;
    AdsWorld::Options options;
    options.Inventory = inventory;
    options.SecondLaunch = true;
    AdsWorld world(options);
    // 450 frames are 7.5 s: past the third failure, but short of the fourth try, which waits 8 s
    // after it.
    for (int i = 0; i < 60 * 7 + 30; ++i) world.Step();  // failures after 0.1 s, +2, +4: three in a row
    EXPECT_EQ(world.Provider().RewardedRetryAttempt(), 3);
    inventory.Rewarded.fillRate = 1.f;
    // The options hold their own copy, so the changed fill rate has to be handed to the network,
    // and before the fourth try runs.
    AdNetwork::UseInventory(inventory);
    for (int i = 0; i < 60 * 9; ++i) world.Step();  // the fourth try, 8 s later, fills
    EXPECT_EQ(world.Provider().RewardedRetryAttempt(), 0);
    EXPECT_TRUE(world.Provider().IsRewardedReady());
}

struct OutcomeCase {
    const char* Name;
    bool Rewarded;
    AdAction Player;
    std::vector<std::string> Steps;  // the outcome-step lines, in order
};

const std::string kRewardedComplete = "[MediationAdsProvider] - Call On Rewarded Ad complete Action";
const std::string kRewardedCancel = "[MediationAdsProvider] - Call On Rewarded Ad cancelled or failed Action";
const std::string kInterstitialComplete = "[MediationAdsProvider] - Call On Interstitial Completed";
const std::string kInterstitialCancel = "[MediationAdsProvider] - Call On Interstitial Failed Or Canceled";

// An interstitial that was shown logs the complete step and then the cancel step; one that failed
// logs the cancel step alone. A rewarded ad gets exactly one of the two. The strings above must
// stay defined before this table, which copies them during static initialisation.
const OutcomeCase kOutcomes[] = {
    {"RewardedWatchedToTheEnd", true, AdAction::Watch, {kRewardedComplete}},
    {"RewardedClosedEarly", true, AdAction::Close, {kRewardedCancel}},
    {"RewardedFailing", true, AdAction::Fail, {kRewardedCancel}},
    {"InterstitialShown", false, AdAction::Watch, {kInterstitialComplete, kInterstitialCancel}},
    {"InterstitialClosedAsSoonAsItMayBe", false, AdAction::Close, {kInterstitialComplete, kInterstitialCancel}},
    {"InterstitialFailing", false, AdAction::Fail, {kInterstitialCancel}},
};

class ProviderOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(ProviderOutcome, RunsEachStepOnceInOrder) {
    const OutcomeCase& c = GetParam();
    AdsWorld world;
    world.WaitForAds();
    world.log.Clear();
    int complete = 0;
    int cancelled = 0;
    AdNetwork::SetNextAction(c.Player);
    if (c.Rewarded) world.Provider().ShowRewarded([&] { ++complete; }, [&] { ++cancelled; });
    else world.Provider().ShowInterstitial([&] { ++complete; }, [&] { ++cancelled; });
    world.RunWhileCovered();
    for (int i = 0; i < 30; ++i) world.Step();  // a late report finds nothing left to run
    std::vector<std::string> steps;
    for (const auto& line : world.log.Lines())
        for (const std::string* step : {&kRewardedComplete, &kRewardedCancel, &kInterstitialComplete, &kInterstitialCancel})
            if (line.Text.find(*step) != std::string::npos) steps.push_back(*step);
    EXPECT_EQ(steps, c.Steps);
    const bool expectComplete = c.Steps.front() == kRewardedComplete || c.Steps.front() == kInterstitialComplete;
    EXPECT_EQ(complete, expectComplete ? 1 : 0);
    // Only a completed rewarded ad skips the cancel callback: a watched interstitial counts 1 and
    // 1, a failing one 0 and 1.
    EXPECT_EQ(cancelled, c.Rewarded && expectComplete ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Services, ProviderOutcome, testing::ValuesIn(kOutcomes),
                         [](const testing::TestParamInfo<OutcomeCase>& info) { return info.param.Name; });

TEST(MediationAdsProvider, ShowingWhatIsNotLoadedRunsTheCancelStepAtOnce) {
    AdsWorld world;  // nothing has loaded before the first frame
    int cancelled = 0;
    world.Provider().ShowRewarded(nullptr, [&] { ++cancelled; });
    // No frame is stepped between the call and this check, so the callback has to run inside
    // ShowRewarded.
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(world.log.Contains("[MediationAdsProvider] - Rewarded Ads isn't ready, can't show"));
}

TEST(MediationAdsProvider, DebugModeOpensTheMediationDebuggerOnceTheNetworkIsUp) {
    AdsWorld::Options options;
    options.DebugMode = true;
    options.Inventory.InitSeconds = 0.5f;
    AdsWorld world(options);
    world.Step();
    EXPECT_FALSE(AdNetwork::DebuggerOpen());
    // Half a second is 30 frames at 60 a second; 40 leaves some slack and bounds the loop.
    for (int i = 0; i < 40 && !AdNetwork::IsInitialized(); ++i) world.Step();
    world.Step();  // the initialized callback arrives
    EXPECT_TRUE(AdNetwork::DebuggerOpen());
    EXPECT_TRUE(world.log.Contains("Mediation SDK is initialized"));
    EXPECT_TRUE(world.engine->Covered()) << "the debugger covers the game";
}

TEST(MediationAdsProvider, NoLineCarriesTheKeyOrAnAdUnit) {
    AdsWorld world;
    world.WaitForAds();
    AdNetwork::SetNextAction(AdAction::Watch);
    world.Provider().ShowRewarded(nullptr, nullptr);
    world.RunWhileCovered();
    // An empty log would let the loop pass without checking anything.
    ASSERT_FALSE(world.log.Lines().empty());
    for (const auto& line : world.log.Lines()) {
        EXPECT_EQ(line.Text.find(kSdkKey), std::string::npos) << line.Text;
        EXPECT_EQ(line.Text.find(kRewardedUnit), std::string::npos) << line.Text;
        EXPECT_EQ(line.Text.find(kInterstitialUnit), std::string::npos) << line.Text;
    }
}

}  // namespace
}  // namespace ServicesTesting
