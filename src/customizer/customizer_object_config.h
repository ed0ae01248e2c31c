#pragma once
// One item of the customization catalogue: its key inside its category (part of the stored
// keys) and the picture the shop shows. Skins and weapons add the model to spawn.

#include <string>

#include "platform/assets/asset.h"
#include "platform/core/ref.h"

namespace Ironvale {
class UnitSkin;
class UnitWeapon;
}  // namespace Ironvale

namespace Gameplay::UnitsCustomizer {

class CustomizerObjectConfig : public Platform::SettingsAsset {
public:
    using Super = Platform::SettingsAsset;
    static void Reflect(Platform::Reflector& r);

    std::string Key;
    std::string Icon;  // sprite path
};

class UnitSkinConfig final : public CustomizerObjectConfig {
public:
    IRONVALE_ASSET(UnitSkinConfig, CustomizerObjectConfig)
    static void Reflect(Platform::Reflector& r);
    void OnLoaded() override;

    // Template root carrying a UnitSkin.
    Platform::Ref<Ironvale::UnitSkin> UnitSkinPrefab;
};

class UnitWeaponConfig final : public CustomizerObjectConfig {
public:
    IRONVALE_ASSET(UnitWeaponConfig, CustomizerObjectConfig)
    static void Reflect(Platform::Reflector& r);
    void OnLoaded() override;

    // Template root carrying a UnitWeapon.
    Platform::Ref<Ironvale::UnitWeapon> UnitWeaponPrefab;
};

}  // namespace Gameplay::UnitsCustomizer
