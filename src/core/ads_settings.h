#pragma once
// Interstitial timing of the ad system.

#include <cstdint>
#include <string_view>

#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"

namespace Ironvale {

class AdsSettings final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(AdsSettings, Platform::SettingsAsset)

    // Stored once the first-launch interstitial delay has been applied.
    static constexpr std::string_view InitialInterstitialDoneKey = "InitialInterstitialDone";

    static void Reflect(Platform::Reflector& r);

    // Makes the first-launch delay apply again on the next start (an authoring convenience).
    void ResetInterstitialData() const;

    bool debugMode = false;
    int32_t initialDelayForInterstitial = 30;  // seconds
    int32_t minDelayBetweenInterstitial = 30;  // seconds
};

}  // namespace Ironvale
