/*
 * Drives the ad network's rewarded ads through an engine that is stepped by hand, so that
 * latencies become countable frames. The fixture sets a predictable inventory and writes each
 * callback it subscribes to as a short string into one list. The tests then load, show and step,
 * and compare that list with the expected order. The network, its events and the reachability
 * answer are static and outlast a test, so the fixture resets them at both ends. Nothing loads
 * before the key is set and the network initialised, which is what Start does.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/network_reachability.h"
#include "platform/sdk/sdk_module.h"

namespace {

using Platform::Sdk::AdAction;
using Platform::Sdk::AdInventory;
using Platform::Sdk::AdNetwork;
using Platform::Sdk::AdUnitState;

// The network accepts this key of 86 characters, while the refusal test shows a five-character one
// being turned down.
const std::string kKey = std::string(86, 'k');

// Counts its frames: the game under the ad.
class Ticker final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Ticker, Platform::Component)
    void Update() override { ++Frames; }
    int Frames = 0;
};

// Members are destroyed in reverse order, so the log capture outlives the engine and still hears
// what the engine writes while it shuts down.
struct Network : testing::Test {
    Platform::LogCapture log;
    Platform::Engine engine;
    std::vector<std::string> calls;

    Network() {
        engine.AddModule(std::make_unique<Platform::Sdk::SdkModule>());
        AdNetwork::Reset();
        AdInventory inventory;
        inventory.InitSeconds = 0.f;
        // Equal bounds leave no room for chance: a load takes exactly one second. The tests that
        // wait 70 frames for it rely on this.
        inventory.Interstitial.loadSecondsMin = inventory.Interstitial.loadSecondsMax = 1.f;
        inventory.Rewarded.loadSecondsMin = inventory.Rewarded.loadSecondsMax = 1.f;
        // The ad is long enough to look at the engine in the middle of it: 60 frames after it
        // appears, half of its two seconds are still to come.
        inventory.Rewarded.lengthSeconds = 2.f;
        inventory.Rewarded.closeAfterSeconds = 0.f;
        AdNetwork::UseInventory(inventory);
        // The answer is fixed so that loads do not depend on the connection of the machine running
        // the tests.
        Platform::Sdk::NetworkReachability::SetOverride(true);
        // The fixture's address is the subscriber's identity here, and the destructor removes the
        // handlers by it. Each handler only appends to the list, with codes and amounts in the
        // text, so one comparison checks order and values together.
        AdNetwork::OnSdkInitialized.Subscribe(this, [this] { calls.push_back("initialized"); });
        AdNetwork::OnRewardedLoaded.Subscribe(this, [this](const std::string&) { calls.push_back("loaded"); });
        AdNetwork::OnRewardedLoadFailed.Subscribe(this, [this](const std::string&, int32_t code) {
            calls.push_back("load failed " + std::to_string(code));
        });
        AdNetwork::OnRewardedDisplayed.Subscribe(this, [this](const std::string&) { calls.push_back("displayed"); });
        AdNetwork::OnRewardedDisplayFailed.Subscribe(this, [this](const std::string&, int32_t code) {
            calls.push_back("display failed " + std::to_string(code));
        });
        AdNetwork::OnRewardReceived.Subscribe(this, [this](const std::string&, const std::string& label, int32_t amount) {
            calls.push_back("reward " + label + " " + std::to_string(amount));
        });
        AdNetwork::OnRewardedHidden.Subscribe(this, [this](const std::string&) { calls.push_back("hidden"); });
    }
    // The handlers capture this fixture, while the events live on after it. Without unsubscribing,
    // the next test's callbacks would write into a destroyed list. This body runs before the
    // members go, so the list and the engine are still alive here.
    ~Network() override {
        AdNetwork::OnSdkInitialized.UnsubscribeAll(this);
        AdNetwork::OnRewardedLoaded.UnsubscribeAll(this);
        AdNetwork::OnRewardedLoadFailed.UnsubscribeAll(this);
        AdNetwork::OnRewardedDisplayed.UnsubscribeAll(this);
        AdNetwork::OnRewardedDisplayFailed.UnsubscribeAll(this);
        AdNetwork::OnRewardReceived.UnsubscribeAll(this);
        AdNetwork::OnRewardedHidden.UnsubscribeAll(this);
        AdNetwork::Reset();
        Platform::Sdk::NetworkReachability::SetOverride(std::nullopt);
    }

    // One step is enough for the initialised callback, because the inventory sets the start-up
    // time to zero.
    void Start() {
        AdNetwork::SetSdkKey(kKey);
        AdNetwork::InitializeSdk();
        engine.Step();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
};

TEST_F(Network, CallbacksArriveOnALaterFrameNeverInsideTheCall) {
    Start();
    EXPECT_EQ(calls, std::vector<std::string>{"initialized"});
    AdNetwork::LoadRewarded("unit");
    EXPECT_EQ(AdNetwork::Units().front().State, AdUnitState::Loading);
    // The load lasts one second: after 59 steps it must still be pending and after 61 it must be
    // done, so a step is about a sixtieth of a second.
    Frames(59);
    EXPECT_FALSE(AdNetwork::IsRewardedReady("unit")) << "a load takes its latency";
    Frames(2);
    EXPECT_TRUE(AdNetwork::IsRewardedReady("unit"));
    EXPECT_EQ(calls.back(), "loaded");
    AdNetwork::ShowRewarded("unit");
    EXPECT_EQ(calls.back(), "loaded") << "nothing is reported from inside the show";
}

// The counters are read after the load and before the show, so any difference later can only come
// from frames run under the ad. One step brings the cover up, 60 more stay within the two-second
// ad, and the last 200, over three seconds, see it end and the game go on.
TEST_F(Network, TheGameUnderAnAdNeitherRunsNorLosesTimeAndResumesWhereItWas) {
    Start();
    auto& ticker = Platform::GameObject::Create("Game").AddComponent<Ticker>();
    AdNetwork::LoadRewarded("unit");
    Frames(70);
    const int frames = ticker.Frames;
    const double gameTime = engine.GameTime();
    AdNetwork::SetNextAction(AdAction::Watch);
    AdNetwork::ShowRewarded("unit");
    Frames(1);
    EXPECT_TRUE(engine.Covered());
    Frames(60);
    EXPECT_EQ(ticker.Frames, frames) << "no frame of the game ran under the ad";
    EXPECT_EQ(engine.GameTime(), gameTime);
    EXPECT_GT(engine.RealtimeSinceStartup(), engine.UnscaledTime()) << "real time goes on";
    Frames(200);
    EXPECT_FALSE(engine.Covered());
    EXPECT_GT(ticker.Frames, frames);
    EXPECT_EQ(calls, (std::vector<std::string>{"initialized", "loaded", "displayed", "reward coins 1", "hidden"}));
}

struct ActionCase {
    // This becomes the suffix of the generated test name, so it must be unique and hold only
    // letters, digits or underscores.
    const char* Name;
    AdAction Action;
    std::vector<std::string> After;  // what arrives once the ad is gone
};

class ShownAdAction : public Network, public testing::WithParamInterface<ActionCase> {};

TEST_P(ShownAdAction, EndsTheAdAsThePlayerDid) {
    Start();
    AdNetwork::LoadRewarded("unit");
    Frames(70);
    // Drops the initialised and loaded entries, so that the case lists only what the show itself
    // brings.
    calls.clear();
    AdNetwork::SetNextAction(GetParam().Action);
    AdNetwork::ShowRewarded("unit");
    // Over six seconds, well past the end of a two-second ad.
    Frames(400);
    EXPECT_EQ(calls, GetParam().After);
    EXPECT_FALSE(AdNetwork::Shown().has_value());
    // The unit is empty again in each of the three cases, the failed display included, so another
    // show needs another load.
    EXPECT_EQ(AdNetwork::Units().front().State, AdUnitState::NotLoaded);
}

// Only a watched ad pays. Closing it still reports it as displayed and hidden, but without a
// reward, and a failed display reports its code alone, with no hidden call to wait for.
const ActionCase kActions[] = {
    {"Watch", AdAction::Watch, {"displayed", "reward coins 1", "hidden"}},
    {"Close", AdAction::Close, {"displayed", "hidden"}},
    {"Fail", AdAction::Fail, {"display failed -23"}},
};
INSTANTIATE_TEST_SUITE_P(Sdk, ShownAdAction, testing::ValuesIn(kActions),
                         [](const testing::TestParamInfo<ActionCase>& info) { return info.param.Name; });

// The refusals run in one sequence to show that none of them blocks what follows: after the early
// load and the bad key, a proper start still succeeds. The codes tell the causes apart: -1 before
// the start, -24 for a show with nothing loaded, -1009 without a connection.
TEST_F(Network, RefusalsAreReportedAsFailuresWithTheirCodes) {
    AdNetwork::LoadRewarded("early");  // before the network started
    AdNetwork::SetSdkKey("short");
    AdNetwork::InitializeSdk();
    Frames(2);
    EXPECT_FALSE(AdNetwork::IsInitialized()) << "a malformed key keeps the network off";
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "it has 5 characters"));
    // The error may give the key's length but must not repeat the key itself.
    EXPECT_FALSE(log.Contains("short"));
    Start();
    AdNetwork::ShowRewarded("unit");  // nothing loaded
    Platform::Sdk::NetworkReachability::SetOverride(false);
    AdNetwork::LoadRewarded("offline");
    Frames(70);
    EXPECT_EQ(calls, (std::vector<std::string>{"load failed -1", "initialized", "display failed -24", "load failed -1009"}));
}

// Each run resets the network and sets the same seed, so the random fills and latencies must
// repeat. Loads fill half the time and take up to half a second, about 30 frames, while a turn
// lasts 20, so some loads reach into the next turn.
TEST_F(Network, TheSameSeedGivesTheSameFillsAndLatencies) {
    auto run = [&] {
        AdNetwork::Reset();
        AdInventory inventory;
        inventory.Seed = 42;
        inventory.InitSeconds = 0.f;
        inventory.Rewarded.fillRate = 0.5f;
        inventory.Rewarded.loadSecondsMin = 0.f;
        inventory.Rewarded.loadSecondsMax = 0.5f;
        AdNetwork::UseInventory(inventory);
        calls.clear();
        Start();
        std::vector<std::string> seen;
        // Both runs share one engine whose frame count goes on, so frames are counted from here;
        // absolute numbers would differ between the runs.
        const uint64_t start = engine.FrameCount();
        for (int i = 0; i < 40; ++i) {
            AdNetwork::LoadRewarded("unit");
            if (AdNetwork::IsRewardedReady("unit")) {
                AdNetwork::SetNextAction(AdAction::Close);
                AdNetwork::ShowRewarded("unit");
            }
            Frames(20);
            seen.push_back(std::to_string(engine.FrameCount() - start) + (AdNetwork::IsRewardedReady("unit") ? " ready" : ""));
        }
        // Adding the callbacks compares their order and failure codes too, not just which turns
        // ended with an ad ready.
        for (const auto& call : calls) seen.push_back(call);
        return seen;
    };
    const auto first = run();
    EXPECT_EQ(run(), first);
}

}  // namespace
