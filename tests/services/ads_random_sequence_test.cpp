// Thousands of seeded random runs of the ads service over the stand-in network: random inventories
// (fill, latency, display failures, ad lengths), random cooldowns, first or later launches, and a
// random player who asks for ads, waits, watches, closes early, lets ads fail, switches ads off
// and quits at any moment. Every run checks that every request ended in its completion or failure
// action (both, completion first, for a displayed interstitial; exactly one for a rewarded ad) and
// that its ad events came in an order the rules allow.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "ads_world.h"
#include "platform/prefs/prefs.h"
#include "services/ads_prefs.h"

namespace ServicesTesting {
namespace {

using Platform::Sdk::AdAction;
using Platform::Sdk::AdNetwork;

const std::set<std::string> kInterstitialJournals = {
    "Requested NotReady failed",              // too soon
    "Requested failed",                       // not ready, or ads off
    "Requested Start failed",                 // handed over, then it could not be shown or failed to display
    "Requested Start Shown complete failed",  // displayed, then closed (or the game quit)
    "Requested Start Canceled failed",        // the game quit before it was displayed
};
const std::set<std::string> kRewardedJournals = {
    "Requested NotReady failed",        // not ready, or ads off
    "Requested Start Shown complete",   // watched to the end
    "Requested Start Canceled failed",  // closed early, failed, or the game quit
};

struct RunReport {
    int Requests = 0;
    int Actions = 0;
    std::string Failure;  // empty when every rule held
};

RunReport PlayOneRun(uint32_t seed) {
    std::mt19937 random(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    AdsWorld::Options options;
    options.Seed = seed;
    options.SecondLaunch = chance(0.5);
    if (chance(0.2)) options.AdsSwitch = pick(2);
    options.InitialDelay = pick(6);
    options.MinDelay = pick(6);
    options.Inventory.Seed = seed;
    options.Inventory.InitSeconds = static_cast<float>(uniform(0.0, 1.0));
    for (auto* kind : {&options.Inventory.Interstitial, &options.Inventory.Rewarded}) {
        kind->fillRate = static_cast<float>(uniform(0.0, 1.0));
        kind->loadSecondsMin = static_cast<float>(uniform(0.0, 1.0));
        kind->loadSecondsMax = kind->loadSecondsMin + static_cast<float>(uniform(0.0, 2.0));
        kind->displayFailureRate = static_cast<float>(uniform(0.0, 0.4));
        kind->lengthSeconds = static_cast<float>(uniform(0.0, 2.0));
        kind->closeAfterSeconds = static_cast<float>(uniform(0.0, 1.5));
    }
    AdsWorld world(options);
    AdNetwork::SetDefaultAction(AdAction::None);

    const AdAction actions[] = {AdAction::Watch, AdAction::Close, AdAction::Fail, AdAction::None};
    RunReport report;
    const int moves = 10 + pick(30);
    bool quit = false;
    for (int move = 0; move < moves && !quit; ++move) {
        const int what = pick(10);
        if (world.engine->Covered()) {
            // The game does not run under an ad: only the player acts, or time passes, or they quit.
            if (what < 3) (void)AdNetwork::ActOnShown(actions[pick(3)]);
            else if (what < 4 && chance(0.3)) quit = true;
            else for (int i = pick(120); i >= 0; --i) world.Step();
            continue;
        }
        if (what < 4) {
            const bool rewarded = chance(0.5);
            const std::string placement = (rewarded ? "r" : "i") + std::to_string(report.Requests++);
            AdNetwork::SetNextAction(actions[pick(4)]);
            world.Request(rewarded, placement);
        } else if (what < 5) {
            Services::Monetization::AdsPrefs::SetADsState(chance(0.7));
        } else if (what < 6 && chance(0.15)) {
            quit = true;
        } else {
            for (int i = pick(240); i >= 0; --i) world.Step();
        }
    }
    if (!quit && chance(0.5)) {
        // Let whatever is on screen play out before quitting.
        (void)AdNetwork::ActOnShown(AdAction::Watch);
        AdNetwork::SetDefaultAction(AdAction::Watch);
        for (int i = 0; i < 1200; ++i) world.Step();
    }
    const int adsCompleteBeforeQuit = world.AdsCompleteCount();
    (void)adsCompleteBeforeQuit;
    world.engine->Quit();

    int actionsRun = 0;
    for (const auto& [placement, journal] : world.Journals()) {
        std::string text;
        for (const std::string& entry : journal) {
            text += (text.empty() ? "" : " ") + entry;
            if (entry == "complete" || entry == "failed") ++actionsRun;
        }
        const auto& allowed = placement[0] == 'r' ? kRewardedJournals : kInterstitialJournals;
        if (allowed.count(text) == 0 && report.Failure.empty())
            report.Failure = "request " + placement + " went: " + (text.empty() ? "(nothing)" : text);
    }
    if (static_cast<int>(world.Journals().size()) != report.Requests && report.Failure.empty())
        report.Failure = "a request left no journal at all";
    if (world.AdsCompleteCount() != actionsRun && report.Failure.empty())
        report.Failure = "OnAdsComplete ran " + std::to_string(world.AdsCompleteCount()) + " times for " +
                         std::to_string(actionsRun) + " actions";
    report.Actions = actionsRun;
    return report;
}

TEST(AdsRandomSequences, EveryRequestEndsAsTheRulesSay) {
    constexpr uint32_t Runs = 2000;
    int requests = 0;
    int failures = 0;
    for (uint32_t seed = 1; seed <= Runs; ++seed) {
        const RunReport report = PlayOneRun(seed);
        requests += report.Requests;
        if (!report.Failure.empty() && ++failures <= 5) ADD_FAILURE() << "seed " << seed << ": " << report.Failure;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(requests, static_cast<int>(Runs) * 3) << "the runs asked for too few ads to mean much";
}

}  // namespace
}  // namespace ServicesTesting
