#pragma once
// The one entry point through which the game shows advertisements: it decides whether an ad may
// be shown now (the interstitial cooldown, readiness, the testers' switch), hands it to the ad
// network provider on the same object, and reports every step of every request, with the
// caller's placement, to its listeners (analytics).
//
// Every request ends in its completion or failure action: an interstitial in its failure action
// (after its completion action when it was displayed), a rewarded ad in exactly one of the two.
// The service keeps each request handed to the provider until it has ended, so that neither a
// later request of the same kind nor quitting the game leaves one unended.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ads_settings.h"
#include "framework/singleton.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "services/i_ads_provider.h"

namespace Services::Monetization {

class AdsSystem final : public Keystack::Miscellaneous::Singleton<AdsSystem> {
public:
    IRONVALE_COMPONENT(AdsSystem, Keystack::Miscellaneous::Singleton<AdsSystem>)

    enum class AdsEventType : int32_t {
        RequestedToShow = 0,
        NotReadyToShow = 1,
        ShowStart = 2,
        ShowCanceled = 3,
        ShownSuccessfuly = 4,
    };

    static void Reflect(Platform::Reflector& r);

    // Applies the first-launch delay once per installation and starts the provider.
    void Initialize() override;

    // False while ads are skipped, else the provider's answer (false without a provider).
    [[nodiscard]] bool IsInterstitialReady() const;
    [[nodiscard]] bool IsRewardedReady() const;
    [[nodiscard]] AdAction OnRewardedReady() const;
    void SetOnRewardedReady(AdAction hook);

    // Either action may be empty; `source` is the placement ("ad_on_level_start" …).
    void ShowInterstitial(AdAction onComplete, AdAction onFailedOrCancelled, const std::string& source);
    void ShowRewarded(AdAction onComplete, AdAction onFailedOrCancelled, const std::string& source);

    void OnApplicationQuit() override;

    // The provider component on this object; null when there is none.
    [[nodiscard]] IAdsProvider* CurrentProvider() const;
    // Requests handed to the provider that have not ended yet.
    [[nodiscard]] size_t PendingRequests() const { return _pending.size(); }

    Platform::Event<AdsEventType, const std::string&> onInterstitialShowEvent;
    Platform::Event<AdsEventType, const std::string&> onRewardedShowEvent;
    Platform::Event<> OnAdsShow;      // at every request
    Platform::Event<> OnAdsComplete;  // behind both actions of every request

    // Editor-set.
    Platform::Ref<const Ironvale::AdsSettings> settings;
    // Reference point of the interstitial cooldown: seconds on the fixed-step game clock.
    float prevInterstitialShowTime = 0.f;

private:
    struct Request {
        bool Rewarded = false;
        std::string Source;
        AdAction OnComplete;
        AdAction OnFailed;
        bool Completed = false;  // the completion action ran
        bool Ended = false;
    };

    [[nodiscard]] bool SkipAds() const;
    [[nodiscard]] int32_t InitialDelay() const;
    [[nodiscard]] int32_t MinDelay() const;
    [[nodiscard]] static float Now();
    [[nodiscard]] AdAction WithAdsComplete(AdAction action);
    void Hand(const std::shared_ptr<Request>& request);
    void InterstitialDisplayed(const std::shared_ptr<Request>& request);
    void InterstitialClosed(const std::shared_ptr<Request>& request);
    void RewardGranted(const std::shared_ptr<Request>& request);
    void RewardedClosed(const std::shared_ptr<Request>& request);
    void End(const std::shared_ptr<Request>& request);
    // A request the provider can no longer end (replaced, or the game quits) ends as cancelled.
    void Cancel(const std::shared_ptr<Request>& request);

    bool _interstitialActive = false;
    std::string _lastInterstitialSource;
    Platform::Ref<Platform::Component> _currentProvider;
    std::weak_ptr<Request> _activeInterstitial;  // the one _interstitialActive is about
    std::vector<std::shared_ptr<Request>> _pending;
};

}  // namespace Services::Monetization

IRONVALE_ENUM_NAMES(Services::Monetization::AdsSystem::AdsEventType, RequestedToShow, NotReadyToShow, ShowStart,
                    ShowCanceled, ShownSuccessfuly)
