#pragma once
// How the result screens ask for a rewarded advertisement: through the ads service, or through a
// stand-in a test or tool sets. Without either, the request fails at once (the control that asked
// becomes usable again and nothing is paid).

#include <functional>
#include <string>

namespace Interface {

using RewardedAction = std::function<void()>;
using RewardedRequest =
    std::function<void(RewardedAction onComplete, RewardedAction onFailedOrCancelled, const std::string& source)>;

void RequestRewarded(RewardedAction onComplete, RewardedAction onFailedOrCancelled, const std::string& source);

// Replaces the ads service for the requests of this engine; an empty function restores it.
void SetRewardedRequest(RewardedRequest request);

}  // namespace Interface
