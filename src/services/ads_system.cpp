/*
 * Runs interstitial and rewarded ads through a provider component on the same object. A show call
 * announces itself, wraps the caller's actions in a Request, tests whether an ad may run, and
 * passes the request to Hand, which gives the provider its callbacks. Those callbacks, or Cancel,
 * then finish the request; _pending holds the ones handed over and not yet ended. Initialize has
 * to find a provider first, or show calls end as failed. Both kinds of ad stamp
 * prevInterstitialShowTime, so a rewarded ad also delays the next interstitial.
 */
#include "services/ads_system.h"

#include <algorithm>

#include "core/static_global_settings.h"
#include "framework/debug_system.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"

namespace Services::Monetization {

using Keystack::Systems::Debugging::DebugSystem;

void AdsSystem::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("settings", &AdsSystem::settings);
}

// Times compared with prevInterstitialShowTime must come from this same clock.
float AdsSystem::Now() { return Platform::Time::FixedTime(); }

bool AdsSystem::SkipAds() const {
    const Ironvale::StaticGlobalSettings* global = Ironvale::StaticGlobalSettings::Instance();
    return global != nullptr && global->SkipAds();
}

// Without settings the authored defaults hold (30 s each).
int32_t AdsSystem::InitialDelay() const { return settings ? settings->initialDelayForInterstitial : 30; }
int32_t AdsSystem::MinDelay() const { return settings ? settings->minDelayBetweenInterstitial : 30; }

void AdsSystem::Initialize() {
    // Happens once per stored preferences. With both delays at 30 the stamp becomes 30, so
    // interstitials are refused until the clock reaches 60: at 50 the difference is 20, still
    // under 30.
    if (!Platform::Prefs::HasKey(Ironvale::AdsSettings::InitialInterstitialDoneKey)) {
        prevInterstitialShowTime = static_cast<float>(InitialDelay());
        Platform::Prefs::SetInt(Ironvale::AdsSettings::InitialInterstitialDoneKey, 1);
    }
    Platform::Component* provider = nullptr;
    for (Platform::Component* component : GetGameObject().GetComponents<Platform::Component>())
        if (dynamic_cast<IAdsProvider*>(component) != nullptr) {
            provider = component;
            break;
        }
    if (provider == nullptr) {
        Platform::Log::Error(Platform::Format("[AdsSystem] - |{0}| has no ad network provider; no ad can be shown",
                                              GetGameObject().Name()));
        return;
    }
    // Stored before the next line, because CurrentProvider reads this field.
    _currentProvider = provider;
    CurrentProvider()->Initialize(settings.Get());
}

// Casting null gives null, so callers must expect null when no provider is held.
IAdsProvider* AdsSystem::CurrentProvider() const { return dynamic_cast<IAdsProvider*>(_currentProvider.Get()); }

bool AdsSystem::IsInterstitialReady() const {
    // Skipping ads looks like "not ready", so a show call then runs the caller's failure action.
    if (SkipAds()) return false;
    const IAdsProvider* provider = CurrentProvider();
    return provider != nullptr && provider->IsInterstitialReady();
}

bool AdsSystem::IsRewardedReady() const {
    if (SkipAds()) return false;
    const IAdsProvider* provider = CurrentProvider();
    return provider != nullptr && provider->IsRewardedReady();
}

AdAction AdsSystem::OnRewardedReady() const {
    const IAdsProvider* provider = CurrentProvider();
    return provider != nullptr ? provider->OnRewardedReady() : AdAction{};
}

void AdsSystem::SetOnRewardedReady(AdAction hook) {
    // Without a provider the hook is not kept, so set it after Initialize.
    if (IAdsProvider* provider = CurrentProvider()) provider->SetOnRewardedReady(std::move(hook));
}

AdAction AdsSystem::WithAdsComplete(AdAction action) {
    // Wraps success and failure alike, so OnAdsComplete follows either. The caller's action runs
    // first and might destroy this system, which is why the reference is checked only afterwards.
    return [self = Platform::Ref<AdsSystem>(this), action = std::move(action)] {
        if (action) action();
        if (AdsSystem* ads = self.Get()) ads->OnAdsComplete.Invoke();
    };
}

void AdsSystem::ShowInterstitial(AdAction onComplete, AdAction onFailedOrCancelled, const std::string& source) {
    // Sent before any test, so listeners also hear of requests that are then refused.
    onInterstitialShowEvent.Invoke(AdsEventType::RequestedToShow, source);
    OnAdsShow.Invoke();
    auto request = std::make_shared<Request>();
    request->Source = source;
    request->OnComplete = WithAdsComplete(std::move(onComplete));
    request->OnFailed = WithAdsComplete(std::move(onFailedOrCancelled));

    const float now = Now();
    // With a delay of 30 and a last stamp of 100, a request at 129 is refused and one at 130
    // passes.
    if (now - prevInterstitialShowTime < static_cast<float>(MinDelay())) {
        DebugSystem::Log("[AdsSystem] - Interstitial. Not enough time passed since last Interstitial");
        onInterstitialShowEvent.Invoke(AdsEventType::NotReadyToShow, source);
        request->OnFailed();
        return;
    }
    if (!IsInterstitialReady()) {
        DebugSystem::Log("[AdsSystem] - Interstitial Ads isn't ready, can't show");
        request->OnFailed();
        return;
    }
    // Set before Hand, so a callback arriving during that call already finds this state in place.
    prevInterstitialShowTime = now;
    _interstitialActive = true;
    _lastInterstitialSource = source;
    _activeInterstitial = request;
    onInterstitialShowEvent.Invoke(AdsEventType::ShowStart, source);
    Hand(request);
}

void AdsSystem::ShowRewarded(AdAction onComplete, AdAction onFailedOrCancelled, const std::string& source) {
    onRewardedShowEvent.Invoke(AdsEventType::RequestedToShow, source);
    OnAdsShow.Invoke();
    auto request = std::make_shared<Request>();
    request->Rewarded = true;
    request->Source = source;
    request->OnComplete = WithAdsComplete(std::move(onComplete));
    request->OnFailed = WithAdsComplete(std::move(onFailedOrCancelled));

    if (!IsRewardedReady()) {
        DebugSystem::Log("[AdsSystem] - Rewarded Ads isn't ready, can't show");
        onRewardedShowEvent.Invoke(AdsEventType::NotReadyToShow, source);
        request->OnFailed();
        return;
    }
    prevInterstitialShowTime = Now();
    onRewardedShowEvent.Invoke(AdsEventType::ShowStart, source);
    Hand(request);
}

void AdsSystem::Hand(const std::shared_ptr<Request>& request) {
    // The provider keeps one pair of actions per kind and drops an earlier pair unrun; end it here.
    std::vector<std::shared_ptr<Request>> replaced;
    // Collected into a separate list because Cancel erases from _pending. Only the same kind
    // matches: a new rewarded ad leaves a pending interstitial alone.
    for (const auto& pending : _pending)
        if (pending->Rewarded == request->Rewarded) replaced.push_back(pending);
    for (const auto& earlier : replaced) {
        Platform::Log::Warning(Platform::Format("[AdsSystem] - |{0}| was still showing when |{1}| was asked for; "
                                                "it ends as cancelled",
                                                earlier->Source, request->Source));
        Cancel(earlier);
    }
    _pending.push_back(request);
    // The callbacks keep the request alive but not this system; once it is gone, a late callback
    // does nothing.
    const Platform::Ref<AdsSystem> self(this);
    // Used without a null test, relying on the ready check both show methods make first.
    IAdsProvider* provider = CurrentProvider();
    if (request->Rewarded) {
        provider->ShowRewarded(
            [self, request] {
                if (AdsSystem* ads = self.Get()) ads->RewardGranted(request);
            },
            [self, request] {
                if (AdsSystem* ads = self.Get()) ads->RewardedClosed(request);
            });
    } else {
        provider->ShowInterstitial(
            [self, request] {
                if (AdsSystem* ads = self.Get()) ads->InterstitialDisplayed(request);
            },
            [self, request] {
                if (AdsSystem* ads = self.Get()) ads->InterstitialClosed(request);
            });
    }
}

void AdsSystem::InterstitialDisplayed(const std::shared_ptr<Request>& request) {
    // A repeated display callback stops here, so OnComplete does not run twice. Being displayed
    // does not end the request: it stays in _pending until it is closed or cancelled.
    if (request->Ended || request->Completed) return;
    prevInterstitialShowTime = Now();
    _interstitialActive = false;
    request->Completed = true;
    onInterstitialShowEvent.Invoke(AdsEventType::ShownSuccessfuly, request->Source);
    request->OnComplete();
}

void AdsSystem::InterstitialClosed(const std::shared_ptr<Request>& request) {
    if (request->Ended) return;
    prevInterstitialShowTime = Now();
    // A display failure also ends the hand-over: quitting later has nothing to cancel.
    if (!request->Completed && _activeInterstitial.lock() == request) _interstitialActive = false;
    // Ended before the action runs, so if the action causes another close or cancel of this
    // request, that call returns at once.
    End(request);
    request->OnFailed();
}

void AdsSystem::RewardGranted(const std::shared_ptr<Request>& request) {
    if (request->Ended) return;
    prevInterstitialShowTime = Now();
    request->Completed = true;
    // Ending at the reward makes the later close callback return early, so a rewarded view is not
    // also reported as cancelled.
    End(request);
    onRewardedShowEvent.Invoke(AdsEventType::ShownSuccessfuly, request->Source);
    request->OnComplete();
}

void AdsSystem::RewardedClosed(const std::shared_ptr<Request>& request) {
    if (request->Ended) return;
    prevInterstitialShowTime = Now();
    End(request);
    // Reached only when the ad closed before any reward was granted.
    onRewardedShowEvent.Invoke(AdsEventType::ShowCanceled, request->Source);
    request->OnFailed();
}

void AdsSystem::End(const std::shared_ptr<Request>& request) {
    request->Ended = true;
    // Do not pass a reference to an element of _pending itself: the erase would shift or destroy
    // it while the caller still uses it.
    std::erase(_pending, request);
}

void AdsSystem::Cancel(const std::shared_ptr<Request>& request) {
    if (request->Ended) return;
    if (request->Rewarded) {
        // Closing without a reward already does all that a cancel needs.
        RewardedClosed(request);
        return;
    }
    // When a new interstitial replaces an old one, _activeInterstitial already points to the new
    // one. The old one then fails this test, so the flag stays set for its successor.
    if (!request->Completed && _interstitialActive && _activeInterstitial.lock() == request) {
        _interstitialActive = false;
        onInterstitialShowEvent.Invoke(AdsEventType::ShowCanceled, request->Source);
    }
    End(request);
    request->OnFailed();
}

void AdsSystem::OnApplicationQuit() {
    if (_interstitialActive) {
        // Cleared first, so Cancel below does not send ShowCanceled a second time for the same
        // interstitial.
        _interstitialActive = false;
        onInterstitialShowEvent.Invoke(AdsEventType::ShowCanceled, _lastInterstitialSource);
    }
    // A copy, since each Cancel removes its request from _pending.
    const std::vector<std::shared_ptr<Request>> left = _pending;
    for (const auto& request : left) Cancel(request);
}

}  // namespace Services::Monetization

IRONVALE_REGISTER_COMPONENT(Services::Monetization::AdsSystem)
