/*
 * Exposes the interstitial timing settings to reflection and clears the stored marker of the
 * first-launch delay.
 */
#include "core/ads_settings.h"

#include "platform/prefs/prefs.h"

namespace Ironvale {

void AdsSettings::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("debugMode", &AdsSettings::debugMode);
    // Both delays are in seconds and bounded to 0 through 86400, one day at most.
    r.Field("initialDelayForInterstitial", &AdsSettings::initialDelayForInterstitial, Platform::FieldRange::Between(0.0, 86400.0));
    r.Field("minDelayBetweenInterstitial", &AdsSettings::minDelayBetweenInterstitial, Platform::FieldRange::Between(0.0, 86400.0));
}

void AdsSettings::ResetInterstitialData() const { Platform::Prefs::DeleteKey(InitialInterstitialDoneKey); }

}  // namespace Ironvale

IRONVALE_REGISTER_ASSET(Ironvale::AdsSettings)
