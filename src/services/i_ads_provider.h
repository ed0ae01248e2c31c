#pragma once
// An ad network behind the ads service. What the service relies on: for an interstitial,
// onComplete runs when the ad is displayed and onCancelledOrFailed when it is closed (so a
// normal interstitial runs both, in that order), or onCancelledOrFailed alone when it cannot be
// shown or fails to display; for a rewarded ad exactly one of the two runs, onComplete when the
// reward is granted and onCancelledOrFailed when it is closed without reward or fails.
// Actions may be empty ("none"). Every call and callback is on the main thread.

#include <functional>

namespace Ironvale {
class AdsSettings;
}

namespace Services::Monetization {

using AdAction = std::function<void()>;

class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;

    // `settings` may be null (all defaults); it outlives the provider.
    virtual void Initialize(const Ironvale::AdsSettings* settings) = 0;
    [[nodiscard]] virtual bool IsInterstitialReady() const = 0;
    [[nodiscard]] virtual bool IsRewardedReady() const = 0;
    // Raised when a rewarded ad has loaded; nothing in the game sets it.
    [[nodiscard]] virtual const AdAction& OnRewardedReady() const = 0;
    virtual void SetOnRewardedReady(AdAction hook) = 0;
    virtual void ShowInterstitial(AdAction onComplete, AdAction onCancelledOrFailed) = 0;
    virtual void ShowRewarded(AdAction onComplete, AdAction onCancelledOrFailed) = 0;
};

}  // namespace Services::Monetization
