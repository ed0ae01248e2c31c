/*
 * Holds the level start back behind an interstitial and asks for another when the settings menu
 * opens, both requests going through AdsSystem with their own placement string.
 */
#include "services/level_ads_system.h"

#include "core/level_core.h"
#include "platform/assets/reflection.h"
#include "platform/core/ref.h"
#include "platform/ui/game_events.h"
#include "services/ads_system.h"

namespace Services::Monetization {

void LevelAdsSystem::Reflect(Platform::Reflector& r) { Super::Reflect(r); }

void LevelAdsSystem::OnEnable() {
    Platform::UI::GameEvents::Listen(this, [self = Platform::Ref<LevelAdsSystem>(this)](const std::string& name) {
        if (LevelAdsSystem* hook = self.Get()) hook->OnGameEvent(name);
    });
}

void LevelAdsSystem::OnDisable() { Platform::UI::GameEvents::UnlistenAll(this); }

void LevelAdsSystem::Start() {
    Ironvale::LevelCore* found = GetComponent<Ironvale::LevelCore>();
    const Platform::Ref<Ironvale::LevelCore> core(found != nullptr ? found : Ironvale::LevelCore::Instance());
    // The core is held weakly because the ad may close after it is gone.
    AdAction startLevel = [core] {
        if (Ironvale::LevelCore* level = core.Get()) level->StartLevel();
    };
    // The start goes in the failure slot, which runs when a displayed ad closes as well as when
    // none could be shown.
    if (AdsSystem* ads = AdsSystem::Instance()) ads->ShowInterstitial(nullptr, std::move(startLevel), std::string(AdTypeLevelStart));
    else startLevel();
}

void LevelAdsSystem::OnGameEvent(const std::string& name) {
    if (name != "OpenSettingsMenu") return;
    if (AdsSystem* ads = AdsSystem::Instance()) ads->ShowInterstitial(nullptr, nullptr, std::string(AdTypeSettings));
}

}  // namespace Services::Monetization

IRONVALE_REGISTER_COMPONENT(Services::Monetization::LevelAdsSystem)
