/*
 * Reads catalogue items from content and checks them after loading. The base class supplies the
 * key and icon, and each kind adds its own prefab reference. A missing key or prefab is only
 * logged, so the item stays in use as it is.
 */
#include "customizer/customizer_object_config.h"

#include "customizer/unit_skin.h"
#include "customizer/unit_weapon.h"
#include "platform/assets/reflection.h"
#include "platform/core/log.h"

namespace Gameplay::UnitsCustomizer {

void CustomizerObjectConfig::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("Key", &CustomizerObjectConfig::Key);
    r.Field("Icon", &CustomizerObjectConfig::Icon);
}

void UnitSkinConfig::Reflect(Platform::Reflector& r) {
    // Without the base call, Key and Icon would not be read for skins.
    Super::Reflect(r);
    r.Field("UnitSkinPrefab", &UnitSkinConfig::UnitSkinPrefab);
}

void UnitSkinConfig::OnLoaded() {
    // Items of one category that lack a key would share the same stored flags. The two checks are
    // independent, so an item missing both logs two errors.
    if (Key.empty()) Platform::Log::Error(Platform::Format("Content: {0}: 'Key' is empty", AssetPath()));
    if (UnitSkinPrefab.IsNull()) Platform::Log::Error(Platform::Format("Content: {0}: 'UnitSkinPrefab' is not set", AssetPath()));
}

void UnitWeaponConfig::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("UnitWeaponPrefab", &UnitWeaponConfig::UnitWeaponPrefab);
}

void UnitWeaponConfig::OnLoaded() {
    if (Key.empty()) Platform::Log::Error(Platform::Format("Content: {0}: 'Key' is empty", AssetPath()));
    if (UnitWeaponPrefab.IsNull())
        Platform::Log::Error(Platform::Format("Content: {0}: 'UnitWeaponPrefab' is not set", AssetPath()));
}

}  // namespace Gameplay::UnitsCustomizer

IRONVALE_REGISTER_ASSET(Gameplay::UnitsCustomizer::UnitSkinConfig)
IRONVALE_REGISTER_ASSET(Gameplay::UnitsCustomizer::UnitWeaponConfig)
