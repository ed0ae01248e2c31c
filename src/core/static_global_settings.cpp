/*
 * Ties the game-wide tuning values to their reflected names, some with a permitted range, and
 * keeps the advertisement switch. That switch lives in the stored preferences, not in the asset,
 * which is why the methods that change it can be const. SkipAds combines it with the authored
 * EnableGDPanel.
 */
#include "core/static_global_settings.h"

#include "platform/prefs/prefs.h"

namespace Ironvale {

void StaticGlobalSettings::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_enabled", &StaticGlobalSettings::_enabled);
    r.Field("_disabled", &StaticGlobalSettings::_disabled);
    r.Field("EnableGDPanel", &StaticGlobalSettings::EnableGDPanel);
    // The round controller multiplies each frame's step by this, so at 0 the round clock would
    // stand still and no round could pass the two seconds it needs before finishing.
    r.Field("globalGameSpeedMultiplier", &StaticGlobalSettings::globalGameSpeedMultiplier, Platform::FieldRange::Above(0.0, 100.0));
    r.Field("manualySwitchGameLevelTriggers", &StaticGlobalSettings::manualySwitchGameLevelTriggers);
    r.Field("minDrawDistance", &StaticGlobalSettings::minDrawDistance, Platform::FieldRange::Between(0.0, 1000.0));
    r.Field("maxDrawDistance", &StaticGlobalSettings::maxDrawDistance, Platform::FieldRange::Between(0.0, 1000.0));
    r.Field("maxEraseDistance", &StaticGlobalSettings::maxEraseDistance, Platform::FieldRange::Between(0.0, 1000.0));
    r.Field("pathWidth", &StaticGlobalSettings::pathWidth, Platform::FieldRange::Above(0.0, 100.0));
    r.Field("pathObstacleMargin", &StaticGlobalSettings::pathObstacleMargin, Platform::FieldRange::Between(0.0, 100.0));
    r.Field("pathDrawingNormalization", &StaticGlobalSettings::pathDrawingNormalization);
    r.Field("resetPathMoveOnAggro", &StaticGlobalSettings::resetPathMoveOnAggro);
    r.Field("WinEffect", &StaticGlobalSettings::WinEffect);
    r.Field("UnitsAggroZonePrefab", &StaticGlobalSettings::UnitsAggroZonePrefab);
    r.Field("FriendAgroZoneColor", &StaticGlobalSettings::FriendAgroZoneColor);
    r.Field("EnemyAgroZoneColor", &StaticGlobalSettings::EnemyAgroZoneColor);
    r.Field("spawnPointDefeatVfxPrefab", &StaticGlobalSettings::spawnPointDefeatVfxPrefab);
    r.Field("BoostedDummyVfxPrefab", &StaticGlobalSettings::BoostedDummyVfxPrefab);
    r.Field("PrivacyPolicyURL", &StaticGlobalSettings::PrivacyPolicyURL);
}

// Any value but 0 counts as on, so only an explicit "off" skips ads.
bool StaticGlobalSettings::IsAdsEnabled() const { return Platform::Prefs::GetInt(AdsEnabledKey, 1) != 0; }

void StaticGlobalSettings::EnableAds() const { Platform::Prefs::SetInt(AdsEnabledKey, 1); }

// Writes 0 instead of deleting the key, because a missing key reads as 1, which means on.
void StaticGlobalSettings::DisableAds() const { Platform::Prefs::SetInt(AdsEnabledKey, 0); }

// Needs both: a stored 0 skips ads while EnableGDPanel is set, but has no effect once it is
// cleared. With nothing stored the answer is false either way.
bool StaticGlobalSettings::SkipAds() const { return EnableGDPanel && !IsAdsEnabled(); }

}  // namespace Ironvale

IRONVALE_REGISTER_ASSET(Ironvale::StaticGlobalSettings)
