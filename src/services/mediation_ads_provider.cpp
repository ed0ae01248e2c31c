/*
 * Drives the ad network's calls and events for one interstitial and one rewarded ad unit.
 * Initialize picks the unit identifiers and starts the SDK; once that reports ready, the handlers
 * are subscribed and the first loads requested. A show call stores its two actions, and network
 * callbacks later take them out and run them through the Complete and Cancel steps. An
 * interstitial's completion leaves its closing action stored, while a rewarded outcome clears
 * both. Hidden and display-failed callbacks request the next load, and failed loads are retried
 * after a doubling delay.
 */
#include "services/mediation_ads_provider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ads_settings.h"
#include "framework/debug_system.h"
#include "platform/assets/reflection.h"
#include "platform/core/log.h"
#include "platform/sdk/ad_network.h"

namespace Services::Monetization {

using Keystack::Systems::Debugging::DebugSystem;
using Platform::Sdk::AdNetwork;

namespace {
// A count of failures in a row stops at the largest int instead of wrapping round.
int32_t Increment(int32_t count) { return count < std::numeric_limits<int32_t>::max() ? count + 1 : count; }

// Runs a stored action after clearing it, so the action may ask for the next ad at once.
void Run(AdAction action) {
    if (action) action();
}
}  // namespace

// The failure handler raises the count before asking, so the first failure waits 2 s, the third 8
// s, and from the sixth on the wait stays at 64 s. The lower clamp turns a negative count into 1
// s.
float MediationAdsProvider::InterstitialRetryDelay(int32_t attempt) {
    return std::ldexp(1.f, std::clamp(attempt, 0, InterstitialRetryExponentCap));
}

// Same doubling with a higher ceiling: ten failures in a row give 1024 s, and counts above 30 give
// the same delay as 30.
float MediationAdsProvider::RewardedRetryDelay(int32_t attempt) {
    return std::ldexp(1.f, std::clamp(attempt, 0, RewardedRetryExponentCap));
}

void MediationAdsProvider::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("sdkKey", &MediationAdsProvider::sdkKey);
    r.Field("rewardedAdUnitIdAndroid", &MediationAdsProvider::rewardedAdUnitIdAndroid);
    r.Field("rewardedAdUnitIdIOS", &MediationAdsProvider::rewardedAdUnitIdIOS);
    r.Field("interstitialAdUnitIdAndroid", &MediationAdsProvider::interstitialAdUnitIdAndroid);
    r.Field("interstitialAdUnitIdIOS", &MediationAdsProvider::interstitialAdUnitIdIOS);
}

void MediationAdsProvider::Initialize(const Ironvale::AdsSettings* settings) {
    _settings = settings;
    _debugMode = settings != nullptr && settings->debugMode;
#if defined(__APPLE__)
    // The chosen identifiers serve both to request ads and to filter callbacks, so they must be
    // set before the first load.
    interstitialID = interstitialAdUnitIdIOS;
    rewardedID = rewardedAdUnitIdIOS;
#else
    // Every other platform (the phones, the desktop stand-in) uses the Android pair.
    interstitialID = interstitialAdUnitIdAndroid;
    rewardedID = rewardedAdUnitIdAndroid;
#endif
    const Platform::Ref<MediationAdsProvider> self(this);
    // Subscribed before InitializeSdk so that the ready event cannot fire without a listener; all
    // loading starts from it.
    AdNetwork::OnSdkInitialized.Subscribe(this, [self] {
        if (MediationAdsProvider* provider = self.Get()) provider->OnSdkInitialized();
    });
    AdNetwork::SetSdkKey(sdkKey);
    AdNetwork::InitializeSdk();
}

void MediationAdsProvider::OnDestroy() {
    // Removal is by owner, so no subscription handles are stored. An event newly subscribed in
    // this class needs its line here too.
    AdNetwork::OnSdkInitialized.UnsubscribeAll(this);
    AdNetwork::OnInterstitialLoaded.UnsubscribeAll(this);
    AdNetwork::OnInterstitialLoadFailed.UnsubscribeAll(this);
    AdNetwork::OnInterstitialDisplayFailed.UnsubscribeAll(this);
    AdNetwork::OnInterstitialDisplayed.UnsubscribeAll(this);
    AdNetwork::OnInterstitialHidden.UnsubscribeAll(this);
    AdNetwork::OnRewardedLoaded.UnsubscribeAll(this);
    AdNetwork::OnRewardedLoadFailed.UnsubscribeAll(this);
    AdNetwork::OnRewardedDisplayFailed.UnsubscribeAll(this);
    AdNetwork::OnRewardedDisplayed.UnsubscribeAll(this);
    AdNetwork::OnRewardedClicked.UnsubscribeAll(this);
    AdNetwork::OnRewardedHidden.UnsubscribeAll(this);
    AdNetwork::OnRewardReceived.UnsubscribeAll(this);
}

void MediationAdsProvider::OnSdkInitialized() {
    Platform::Log::Info("Mediation SDK is initialized");
    InitializeInterstitialAds();
    InitializeRewardedAds();
    if (_debugMode) AdNetwork::ShowMediationDebugger();
}

// Each handler holds the component weakly: a callback after it is gone does nothing.
void MediationAdsProvider::InitializeInterstitialAds() {
    const Platform::Ref<MediationAdsProvider> self(this);
    AdNetwork::OnInterstitialLoaded.Subscribe(this, [self](const std::string& id) {
        if (MediationAdsProvider* p = self.Get()) p->OnInterstitialLoaded(id);
    });
    AdNetwork::OnInterstitialLoadFailed.Subscribe(this, [self](const std::string& id, int32_t code) {
        if (MediationAdsProvider* p = self.Get()) p->OnInterstitialLoadFailed(id, code);
    });
    AdNetwork::OnInterstitialDisplayFailed.Subscribe(this, [self](const std::string& id, int32_t code) {
        if (MediationAdsProvider* p = self.Get()) p->OnInterstitialDisplayFailed(id, code);
    });
    AdNetwork::OnInterstitialDisplayed.Subscribe(this, [self](const std::string& id) {
        if (MediationAdsProvider* p = self.Get()) p->OnInterstitialDisplayed(id);
    });
    AdNetwork::OnInterstitialHidden.Subscribe(this, [self](const std::string& id) {
        if (MediationAdsProvider* p = self.Get()) p->OnInterstitialHidden(id);
    });
    // Requested after subscribing, so that the result of this first load, success or failure,
    // reaches a handler.
    LoadInterstitial();
}

void MediationAdsProvider::InitializeRewardedAds() {
    const Platform::Ref<MediationAdsProvider> self(this);
    AdNetwork::OnRewardedLoaded.Subscribe(this, [self](const std::string& id) {
        if (MediationAdsProvider* p = self.Get()) p->OnRewardedLoaded(id);
    });
    AdNetwork::OnRewardedLoadFailed.Subscribe(this, [self](const std::string& id, int32_t code) {
        if (MediationAdsProvider* p = self.Get()) p->OnRewardedLoadFailed(id, code);
    });
    AdNetwork::OnRewardedDisplayFailed.Subscribe(this, [self](const std::string& id, int32_t code) {
        if (MediationAdsProvider* p = self.Get()) p->OnRewardedDisplayFailed(id, code);
    });
    AdNetwork::OnRewardedDisplayed.Subscribe(this, [self](const std::string& id) {
        if (MediationAdsProvider* p = self.Get()) p->OnRewardedDisplayed(id);
    });
    AdNetwork::OnRewardedClicked.Subscribe(this, [self](const std::string& id) {
        if (MediationAdsProvider* p = self.Get()) p->OnRewardedClicked(id);
    });
    AdNetwork::OnRewardedHidden.Subscribe(this, [self](const std::string& id) {
        if (MediationAdsProvider* p = self.Get()) p->OnRewardedHidden(id);
    });
    AdNetwork::OnRewardReceived.Subscribe(this, [self](const std::string& id, const std::string& label, int32_t amount) {
        if (MediationAdsProvider* p = self.Get()) p->OnRewardReceived(id, label, amount);
    });
    LoadRewardedAd();
}

void MediationAdsProvider::LoadInterstitial() { AdNetwork::LoadInterstitial(interstitialID); }
void MediationAdsProvider::LoadRewardedAd() { AdNetwork::LoadRewarded(rewardedID); }

bool MediationAdsProvider::IsInterstitialReady() const { return AdNetwork::IsInterstitialReady(interstitialID); }
bool MediationAdsProvider::IsRewardedReady() const { return AdNetwork::IsRewardedReady(rewardedID); }

// Storing comes first because the network callbacks and InterstitialCancel look only at the stored
// actions. Actions left from an earlier request are overwritten without being run, so a caller
// that must end every request has to track them itself.
void MediationAdsProvider::ShowInterstitial(AdAction onComplete, AdAction onCancelledOrFailed) {
    onInterstitialComplete = std::move(onComplete);
    onInterstitialCancelledOrFailed = std::move(onCancelledOrFailed);
    if (IsInterstitialReady()) {
        DebugSystem::Log("[MediationAdsProvider] - Interstitial Ads is ready, showing...");
        AdNetwork::ShowInterstitial(interstitialID);
    } else {
        DebugSystem::Log("[MediationAdsProvider] - Interstitial Ads isn't ready, can't show");
        // The failure action runs before ShowInterstitial returns, so callers must be ready for it
        // inside the call.
        InterstitialCancel();
    }
}

// Follows the same order as for interstitials: store, test, show. When no ad is ready, the failure
// action, if there is one, runs inside the call.
void MediationAdsProvider::ShowRewarded(AdAction onComplete, AdAction onCancelledOrFailed) {
    onRewardedComplete = std::move(onComplete);
    onRewardedCancelledOrFailed = std::move(onCancelledOrFailed);
    if (IsRewardedReady()) {
        DebugSystem::Log("[MediationAdsProvider] - Rewarded Ads is ready, showing...");
        AdNetwork::ShowRewarded(rewardedID);
    } else {
        DebugSystem::Log("[MediationAdsProvider] - Rewarded Ads isn't ready, can't show");
        RewardedCancel();
    }
}

// ---------------------------------------------------------------- outcome steps

void MediationAdsProvider::RewardedComplete() {
    if (!onRewardedComplete) return;
    DebugSystem::Log("[MediationAdsProvider] - Call On Rewarded Ad complete Action");
    // Move out, clear both, then run. Clearing the cancel action makes the outcome exclusive: when
    // a reward arrives and the ad is then hidden, RewardedCancel finds nothing and returns.
    // Clearing after the call would wipe the actions of a new ShowRewarded made from inside it.
    AdAction action = std::move(onRewardedComplete);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly for the
    // later tests.
    onRewardedComplete = nullptr;
    onRewardedCancelledOrFailed = nullptr;
    Run(std::move(action));
}

void MediationAdsProvider::RewardedCancel() {
    if (!onRewardedCancelledOrFailed) return;
    DebugSystem::Log("[MediationAdsProvider] - Call On Rewarded Ad cancelled or failed Action");
    AdAction action = std::move(onRewardedCancelledOrFailed);
    // Drops the completion action too, so one request cannot run both.
    onRewardedComplete = nullptr;
    onRewardedCancelledOrFailed = nullptr;
    Run(std::move(action));
}

void MediationAdsProvider::InterstitialComplete() {
    if (!onInterstitialComplete) return;
    DebugSystem::Log("[MediationAdsProvider] - Call On Interstitial Completed");
    // Only the completion action is taken; the cancel action stays stored because closing the ad
    // must still run it. For a normal ad, the displayed callback runs this step and the hidden one
    // runs InterstitialCancel.
    AdAction action = std::move(onInterstitialComplete);
    onInterstitialComplete = nullptr;
    Run(std::move(action));
}

void MediationAdsProvider::InterstitialCancel() {
    // Once a display failure has ended the request, a later hidden callback finds the action empty
    // and stops here.
    if (!onInterstitialCancelledOrFailed) return;
    DebugSystem::Log("[MediationAdsProvider] - Call On Interstitial Failed Or Canceled");
    AdAction action = std::move(onInterstitialCancelledOrFailed);
    onInterstitialCancelledOrFailed = nullptr;
    Run(std::move(action));
}

// ---------------------------------------------------------------- network callbacks

void MediationAdsProvider::OnInterstitialLoaded(const std::string& id) {
    // The network's events are not tied to one ad unit, so each handler first drops callbacks for
    // other identifiers.
    if (id != interstitialID) return;
    DebugSystem::Log("[MediationAdsProvider] - Interstitial is loaded");
    // A success ends the run of failures, so the next failure waits 2 s again.
    interstitialRetryAttempt = 0;
}

void MediationAdsProvider::OnInterstitialLoadFailed(const std::string& id, int32_t code) {
    if (id != interstitialID) return;
    interstitialRetryAttempt = Increment(interstitialRetryAttempt);
    const Platform::Ref<MediationAdsProvider> self(this);
    // Schedules one new load; if that fails too, its callback comes back here and schedules the
    // next. The weak reference covers the component going away during the wait.
    Invoke([self] { if (MediationAdsProvider* p = self.Get()) p->LoadInterstitial(); },
           InterstitialRetryDelay(interstitialRetryAttempt));
    DebugSystem::Log(Platform::Format("[MediationAdsProvider] - Interstitial failed to load with error code: {0}", code));
    InterstitialCancel();
}

void MediationAdsProvider::OnInterstitialDisplayFailed(const std::string& id, int32_t code) {
    if (id != interstitialID) return;
    // The next ad is requested before the action runs, so the load does not depend on what the
    // action does.
    LoadInterstitial();
    DebugSystem::Log(Platform::Format("[MediationAdsProvider] - Interstitial failed to display with error code: {0}", code));
    InterstitialCancel();
}

void MediationAdsProvider::OnInterstitialDisplayed(const std::string& id) {
    if (id != interstitialID) return;
    InterstitialComplete();
}

void MediationAdsProvider::OnInterstitialHidden(const std::string& id) {
    if (id != interstitialID) return;
    LoadInterstitial();
    DebugSystem::Log("[MediationAdsProvider] - Interstitial dismissed");
    // Closing is the normal end of a displayed interstitial, so the cancel action runs here even
    // though the ad was shown.
    InterstitialCancel();
}

void MediationAdsProvider::OnRewardedLoaded(const std::string& id) {
    if (id != rewardedID) return;
    rewardedRetryAttempt = 0;
    // Unlike the outcome actions, the hook is called in place and stays set, so it runs at later
    // loads too.
    if (_onRewardedReady) _onRewardedReady();
    DebugSystem::Log("[MediationAdsProvider] - Rewarded is loaded");
}

void MediationAdsProvider::OnRewardedLoadFailed(const std::string& id, int32_t code) {
    if (id != rewardedID) return;
    rewardedRetryAttempt = Increment(rewardedRetryAttempt);
    DebugSystem::Log(Platform::Format("[MediationAdsProvider] - Rewarded failed to load with error code: {0}", code));
    const Platform::Ref<MediationAdsProvider> self(this);
    // The retry works as for interstitials, but the stored show actions are left alone: a failed
    // load by itself ends no rewarded request.
    Invoke([self] { if (MediationAdsProvider* p = self.Get()) p->LoadRewardedAd(); },
           RewardedRetryDelay(rewardedRetryAttempt));
}

void MediationAdsProvider::OnRewardedDisplayFailed(const std::string& id, int32_t code) {
    if (id != rewardedID) return;
    LoadRewardedAd();
    DebugSystem::Log(Platform::Format("[MediationAdsProvider] - Rewarded failed to display with error code: {0}", code));
    RewardedCancel();
}

void MediationAdsProvider::OnRewardedDisplayed(const std::string& id) {
    if (id != rewardedID) return;
    // Only logged: a rewarded request is decided by the reward, the closing or a failure, not by
    // being displayed.
    DebugSystem::Log("[MediationAdsProvider] - OnRewardedAdDisplayedEvent");
}

void MediationAdsProvider::OnRewardedClicked(const std::string& id) {
    if (id != rewardedID) return;
    DebugSystem::Log("[MediationAdsProvider] - OnRewardedAdClickedEvent");
}

void MediationAdsProvider::OnRewardedHidden(const std::string& id) {
    if (id != rewardedID) return;
    DebugSystem::Log("[MediationAdsProvider] - Rewarded dismissed");
    // After a completion action has run, both actions are already gone and this does nothing;
    // otherwise the ad closed without a reward and the failure action runs.
    RewardedCancel();
    LoadRewardedAd();
}

void MediationAdsProvider::OnRewardReceived(const std::string& id, const std::string& /*label*/, int32_t /*amount*/) {
    if (id != rewardedID) return;
    DebugSystem::Log("[MediationAdsProvider] - OnRewardedAdReceivedRewardEvent");
    // Label and amount are ignored: what the player gets is up to the caller's completion action,
    // which runs now rather than when the ad is hidden.
    RewardedComplete();
}

}  // namespace Services::Monetization

IRONVALE_REGISTER_COMPONENT(Services::Monetization::MediationAdsProvider)
