/*
 * Maps the ads switch between a bool and the integer kept in the preferences.
 */
#include "services/ads_prefs.h"

#include "platform/prefs/prefs.h"

namespace Services::Monetization {

bool AdsPrefs::GetADsState() { return Platform::Prefs::GetInt(Key, ENABLED) == ENABLED; }

void AdsPrefs::SetADsState(bool enabled) { Platform::Prefs::SetInt(Key, enabled ? ENABLED : DISABLED); }

}  // namespace Services::Monetization
