/*
 * Routes a rewarded request to the first taker: the function set through SetRewardedRequest, then
 * the ads service, and otherwise immediate failure.
 */
#include "flow/rewarded_ads.h"

#include <utility>

#include "platform/core/engine_state.h"
#include "services/ads_system.h"

namespace Interface {
namespace {

RewardedRequest& Override() {
    thread_local RewardedRequest request;
    return request;
}

// Clears the replacement on an engine reset, so it does not carry over into the next engine.
[[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] { Override() = {}; });

}  // namespace

void RequestRewarded(RewardedAction onComplete, RewardedAction onFailedOrCancelled, const std::string& source) {
    if (Override()) {
        Override()(std::move(onComplete), std::move(onFailedOrCancelled), source);
        return;
    }
    if (auto* ads = Services::Monetization::AdsSystem::Instance()) {
        ads->ShowRewarded(std::move(onComplete), std::move(onFailedOrCancelled), source);
        return;
    }
    // Runs before RequestRewarded returns, so callers must be ready for it. The check matters
    // because calling an empty std::function throws.
    if (onFailedOrCancelled) onFailedOrCancelled();
}

void SetRewardedRequest(RewardedRequest request) { Override() = std::move(request); }

}  // namespace Interface
