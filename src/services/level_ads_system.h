#pragma once
// The level scene's advertisement hook: the level starts (LevelCore::StartLevel) once the
// level-start interstitial has closed or could not be shown, or at once when there is no ads
// service; opening the settings menu asks for an interstitial too. Being a level-start hook, it
// leaves the round controller nothing to start on its own.

#include <string_view>

#include "core/i_level_start_hook.h"
#include "platform/core/component.h"

namespace Services::Monetization {

class LevelAdsSystem final : public Platform::Component, public Ironvale::ILevelStartHook {
public:
    IRONVALE_COMPONENT(LevelAdsSystem, Platform::Component)

    static constexpr std::string_view AdTypeLevelStart = "ad_on_level_start";
    static constexpr std::string_view AdTypeSettings = "ad_on_settings_open";

    static void Reflect(Platform::Reflector& r);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void OnGameEvent(const std::string& name);
};

}  // namespace Services::Monetization
