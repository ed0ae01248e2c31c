#pragma once
// The ad network provider: starts the mediation network, keeps one interstitial and one rewarded
// ad loaded, retries failed loads with a growing delay, shows ads on request and turns the
// network's callbacks into the two outcome actions the ads service hands it. Sits on the same
// object as AdsSystem. The SDK key and the ad unit identifiers are this component's
// configuration in content; no line it writes carries them.

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "services/i_ads_provider.h"

namespace Services::Monetization {

class MediationAdsProvider final : public Platform::Component, public IAdsProvider {
public:
    IRONVALE_COMPONENT(MediationAdsProvider, Platform::Component)

    // Retry delays: interstitial 2^min(6, n) seconds; rewarded 2^n seconds without a cap of the
    // design's own, held at 2^30 s (about 34 years) so that neither the exponent nor a 32-bit count
    // of seconds overflows into a delay that never comes.
    static constexpr int32_t InterstitialRetryExponentCap = 6;
    static constexpr int32_t RewardedRetryExponentCap = 30;
    [[nodiscard]] static float InterstitialRetryDelay(int32_t attempt);
    [[nodiscard]] static float RewardedRetryDelay(int32_t attempt);

    static void Reflect(Platform::Reflector& r);

    void Initialize(const Ironvale::AdsSettings* settings) override;
    [[nodiscard]] bool IsInterstitialReady() const override;
    [[nodiscard]] bool IsRewardedReady() const override;
    [[nodiscard]] const AdAction& OnRewardedReady() const override { return _onRewardedReady; }
    void SetOnRewardedReady(AdAction hook) override { _onRewardedReady = std::move(hook); }
    void ShowInterstitial(AdAction onComplete, AdAction onCancelledOrFailed) override;
    void ShowRewarded(AdAction onComplete, AdAction onCancelledOrFailed) override;

    void OnDestroy() override;

    [[nodiscard]] int32_t RewardedRetryAttempt() const { return rewardedRetryAttempt; }
    [[nodiscard]] int32_t InterstitialRetryAttempt() const { return interstitialRetryAttempt; }
    [[nodiscard]] const std::string& InterstitialID() const { return interstitialID; }
    [[nodiscard]] const std::string& RewardedID() const { return rewardedID; }

    // Editor-set configuration.
    std::string sdkKey;
    std::string rewardedAdUnitIdAndroid;
    std::string rewardedAdUnitIdIOS;
    std::string interstitialAdUnitIdAndroid;
    std::string interstitialAdUnitIdIOS;

private:
    void OnSdkInitialized();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void LoadInterstitial();
    void LoadRewardedAd();

    void RewardedComplete();
    void RewardedCancel();
    void InterstitialComplete();
    void InterstitialCancel();

    void OnInterstitialLoaded(const std::string& id);
    void OnInterstitialLoadFailed(const std::string& id, int32_t code);
    void OnInterstitialDisplayFailed(const std::string& id, int32_t code);
    void OnInterstitialDisplayed(const std::string& id);
    void OnInterstitialHidden(const std::string& id);
    void OnRewardedLoaded(const std::string& id);
    void OnRewardedLoadFailed(const std::string& id, int32_t code);
    void OnRewardedDisplayFailed(const std::string& id, int32_t code);
    void OnRewardedDisplayed(const std::string& id);
    void OnRewardedClicked(const std::string& id);
    void OnRewardedHidden(const std::string& id);
    void OnRewardReceived(const std::string& id, const std::string& label, int32_t amount);

    Platform::Ref<const Ironvale::AdsSettings> _settings;
    bool _debugMode = false;
    AdAction _onRewardedReady;
    std::string rewardedID;
    std::string interstitialID;
    int32_t rewardedRetryAttempt = 0;
    int32_t interstitialRetryAttempt = 0;
    AdAction onRewardedComplete;
    AdAction onRewardedCancelledOrFailed;
    AdAction onInterstitialComplete;
    AdAction onInterstitialCancelledOrFailed;
};

}  // namespace Services::Monetization
