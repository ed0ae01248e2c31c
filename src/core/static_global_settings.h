#pragma once
// The game-wide tuning: game speed, path-drawing limits, shared effects, and the testers' ads
// switch. One per game, at Settings/StaticGlobalSettings in the resource store.

#include <string>
#include <string_view>

#include "framework/static_settings_asset.h"
#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/math.h"

namespace Ironvale {

class StaticGlobalSettings final : public Keystack::Miscellaneous::StaticSettingsAsset<StaticGlobalSettings> {
public:
    IRONVALE_ASSET(StaticGlobalSettings, Keystack::Miscellaneous::StaticSettingsAsset<StaticGlobalSettings>)

    // Stored switch of the ads: 1 on, 0 off; absent means on.
    static constexpr std::string_view AdsEnabledKey = "ADS_ENABLED_KEY";

    static void Reflect(Platform::Reflector& r);

    [[nodiscard]] bool IsAdsEnabled() const;
    void EnableAds() const;
    void DisableAds() const;
    // Ads are skipped only in designer mode with the stored switch off.
    [[nodiscard]] bool SkipAds() const;

    std::string _enabled = "Ads Enabled";    // label only
    std::string _disabled = "Ads Disabled";  // label only
    bool EnableGDPanel = true;
    float globalGameSpeedMultiplier = 1.f;
    bool manualySwitchGameLevelTriggers = false;
    float minDrawDistance = 0.2f;     // squared world units
    float maxDrawDistance = 2.f;      // squared world units
    float maxEraseDistance = 0.4f;    // squared world units
    float pathWidth = 0.3f;           // world units
    float pathObstacleMargin = 0.3f;  // world units
    bool pathDrawingNormalization = true;
    bool resetPathMoveOnAggro = false;
    Platform::Ref<Platform::GameObject> WinEffect;              // template
    Platform::Ref<Platform::GameObject> UnitsAggroZonePrefab;   // template
    Platform::Color FriendAgroZoneColor{0.f, 0.f, 0.f, 0.f};
    Platform::Color EnemyAgroZoneColor{0.f, 0.f, 0.f, 0.f};
    Platform::Ref<Platform::GameObject> spawnPointDefeatVfxPrefab;  // template
    Platform::Ref<Platform::GameObject> BoostedDummyVfxPrefab;      // template
    std::string PrivacyPolicyURL;
};

}  // namespace Ironvale
