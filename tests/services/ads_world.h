#pragma once
// A world with the ads service, its provider and the stand-in ad network, over test settings
// (tests/services/data: the designer panel on) and a scratch data directory. Each request made through
// Request() gets a journal of its ad events and actions, in the order they happened.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ads_settings.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/ad_network.h"
#include "services/ads_system.h"
#include "services/mediation_ads_provider.h"

namespace ServicesTesting {

// A fresh directory, removed afterwards.
struct ScratchDir {
    std::filesystem::path Path;
    ScratchDir();
    ~ScratchDir();
};

// Loads fill at once (after 0.1 s), nothing fails, ads play 3 s and may be closed after 1 s.
Platform::Sdk::AdInventory QuickInventory();

// A valid 86-character key and two ad units, made for the tests.
inline const std::string kSdkKey = std::string(80, 'k') + "-_0aZ9";
inline const std::string kInterstitialUnit = "0123456789abcdef";
inline const std::string kRewardedUnit = "fedcba9876543210";

class AdsWorld {
public:
    struct Options {
        bool SecondLaunch = false;         // "InitialInterstitialDone" already stored
        std::optional<int32_t> AdsSwitch;  // stored "ADS_ENABLED_KEY"; none: absent
        Platform::Sdk::AdInventory Inventory = QuickInventory();
        int32_t InitialDelay = 30;
        int32_t MinDelay = 30;
        bool DebugMode = false;
        uint64_t Seed = 0;
    };

    explicit AdsWorld(Options options);
    AdsWorld() : AdsWorld(Options{}) {}
    ~AdsWorld();

    [[nodiscard]] Services::Monetization::AdsSystem& Ads() const;
    [[nodiscard]] Services::Monetization::MediationAdsProvider& Provider() const;

    // One frame.
    void Step();
    // Frames until the fixed-step clock reaches `seconds` (stops early if the game is covered).
    void RunUntil(double seconds);
    // Frames until the ad on screen is gone (its action decides how) and its callbacks arrived.
    void RunWhileCovered(int maxFrames = 100000);
    // Frames until the network has initialized and both ads have loaded.
    void WaitForAds();

    // Asks for an ad with `placement`; its journal is Journal(placement).
    void Request(bool rewarded, const std::string& placement);
    [[nodiscard]] const std::vector<std::string>& Journal(const std::string& placement) const;
    [[nodiscard]] std::string JournalText(const std::string& placement) const;
    [[nodiscard]] const std::map<std::string, std::vector<std::string>>& Journals() const { return _journals; }
    [[nodiscard]] int32_t AdsCompleteCount() const { return _adsComplete; }

    Platform::LogCapture log;
    std::unique_ptr<ScratchDir> data;
    std::unique_ptr<Platform::Engine> engine;
    Ironvale::AdsSettings settings;

private:
    Platform::Ref<Platform::GameObject> _object;
    std::map<std::string, std::vector<std::string>> _journals;
    int32_t _adsComplete = 0;
};

[[nodiscard]] std::string EventName(Services::Monetization::AdsSystem::AdsEventType type);

}  // namespace ServicesTesting
