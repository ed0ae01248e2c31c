#include "core/unit_settings.h"

namespace Ironvale {

void UnitSettings::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("unitType", &UnitSettings::type);
    r.Field("description", &UnitSettings::description);
    r.Field("IsPlayerSide", &UnitSettings::IsPlayerSide);
    r.Field("prefab", &UnitSettings::prefab);
    r.Field("unitSelectionButtonSprite", &UnitSettings::unitSelectionButtonSprite);
    r.Field("aggroDistance", &UnitSettings::aggroDistance);
    r.Field("attackDistance", &UnitSettings::attackDistance);
    r.Field("moveSpeed", &UnitSettings::moveSpeed);
    r.Field("damage", &UnitSettings::damage);
    r.Field("aoeRadius", &UnitSettings::aoeRadius);
    r.Field("maxHealth", &UnitSettings::maxHealth);
    r.Field("attackSpeedMultiplier", &UnitSettings::attackSpeedMultiplier);
    r.Field("healthBarPrefab", &UnitSettings::healthBarPrefab);
    r.Field("healthBarPositionShift", &UnitSettings::healthBarPositionShift);
    r.Field("attackVfxPrefab", &UnitSettings::attackVfxPrefab);
    r.Field("attackActionVfxPrefab", &UnitSettings::attackActionVfxPrefab);
    r.Field("getDamageVfxPrefab", &UnitSettings::getDamageVfxPrefab);
    r.Field("damageVfxDelay", &UnitSettings::damageVfxDelay);
    r.Field("bulletPrefab", &UnitSettings::bulletPrefab);
    r.Field("bulletSpeed", &UnitSettings::bulletSpeed);
    r.Field("bulletDamage", &UnitSettings::bulletDamage);
    r.Field("pathMaterial", &UnitSettings::pathMaterial);
    r.Field("spawnerColor", &UnitSettings::spawnerColor);
    r.Field("pathTextureTiling", &UnitSettings::pathTextureTiling);
    r.Field("pathWidth", &UnitSettings::pathWidth);
    r.Field("pathThickness", &UnitSettings::pathThickness);
    r.Field("pathFlattenSurface", &UnitSettings::pathFlattenSurface);
}

}  // namespace Ironvale

IRONVALE_REGISTER_ASSET(Ironvale::UnitSettings)
