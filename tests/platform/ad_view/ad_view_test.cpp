/*
 * Drives a full-screen interstitial with scripted touches and checks when its close control
 * responds. The fixture brings the ad network from reset to a shown ad, one engine step after each
 * request, and the test then taps and steps the engine. The network's state is static and outlives
 * a test, so it is reset on both sides.
 */
#include <gtest/gtest.h>

#include "platform/ad_view/ad_view.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/input_module.h"
#include "platform/input/scripted_input.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/sdk_module.h"

namespace {

using Platform::Sdk::AdInventory;
using Platform::Sdk::AdNetwork;

const std::string kKey = std::string(86, 'k');

}  // namespace

namespace {

// The full-screen view under a finger: the input module reads a script, the view reads the module.
struct AdViewFingers : testing::Test {
    Platform::LogCapture log;
    Platform::Engine engine;
    Platform::Input::ScriptedInput* fingers = nullptr;
    std::vector<std::string> calls;

    AdViewFingers() {
        auto input = std::make_unique<Platform::Input::ScriptedInput>();
        // The engine's input module takes ownership; this borrowed pointer stays valid as long as
        // the engine does.
        fingers = input.get();
        engine.AddModule(std::make_unique<Platform::Input::InputModule>(std::move(input)));
        engine.AddModule(std::make_unique<Platform::Sdk::AdViewInput>());
        engine.AddModule(std::make_unique<Platform::Sdk::SdkModule>());
        AdNetwork::Reset();
        AdInventory inventory;
        inventory.InitSeconds = 0.f;
        // With no start-up or loading delay, single steps suffice below; only the two-second
        // countdown is left to wait for.
        inventory.Interstitial.loadSecondsMin = inventory.Interstitial.loadSecondsMax = 0.f;
        inventory.Interstitial.closeAfterSeconds = 2.f;
        inventory.Interstitial.lengthSeconds = 10.f;
        AdNetwork::UseInventory(inventory);
        AdNetwork::OnInterstitialHidden.Subscribe(this, [this](const std::string&) { calls.push_back("hidden"); });
        AdNetwork::SetSdkKey(kKey);
        AdNetwork::InitializeSdk();
        engine.Step();
        AdNetwork::LoadInterstitial("unit");
        engine.Step();
        AdNetwork::ShowInterstitial("unit");
        engine.Step();
    }
    ~AdViewFingers() override {
        // The callback captures this fixture, so it must go before the calls list is destroyed.
        AdNetwork::OnInterstitialHidden.UnsubscribeAll(this);
        AdNetwork::Reset();
    }
    // Press and release get a step each, so that the input module sees both.
    void Tap(const Platform::Vector2& at) {
        fingers->TouchDown(0, at);
        engine.Step();
        fingers->TouchUp(0, at);
        engine.Step();
    }
    [[nodiscard]] Platform::Vector2 CloseControl() const {
        return Platform::Sdk::LayoutFor(Platform::Screen::Width(), Platform::Screen::Height()).CloseCenter;
    }
};

TEST_F(AdViewFingers, TheCloseControlWorksOnlyOnceItHasAppeared) {
    ASSERT_TRUE(AdNetwork::Shown().has_value());
    Tap(CloseControl());
    EXPECT_TRUE(AdNetwork::Shown().has_value()) << "during the countdown there is nothing to tap";
    // Closable, checked next, confirms that these steps outlasted the countdown.
    for (int i = 0; i < 120; ++i) engine.Step();
    ASSERT_TRUE(AdNetwork::Shown()->Closable());
    Tap(CloseControl() + Platform::Vector2(0.f, -400.f));
    EXPECT_TRUE(AdNetwork::Shown().has_value()) << "a tap on the ad itself does not close it";
    Tap(CloseControl());
    EXPECT_FALSE(AdNetwork::Shown().has_value());
    engine.Step();
    // Exactly one entry: the ignored taps reported nothing.
    EXPECT_EQ(calls, std::vector<std::string>{"hidden"});
}

}  // namespace
