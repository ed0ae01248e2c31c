/*
 * Maps the fields of a unit kind to their names in content files and passes along the range each
 * numeric stat may take. Several fields share one range constant, so changing a bound in
 * UnitStatRanges can reach more than the stat it is named after.
 */
#include "core/unit_settings.h"

namespace Ironvale {

void UnitSettings::Reflect(Platform::Reflector& r) {
    // Brings in whatever the base class reflects; without this call it would be left out for unit
    // settings.
    Super::Reflect(r);
    r.Field("unitType", &UnitSettings::type);
    r.Field("description", &UnitSettings::description);
    r.Field("IsPlayerSide", &UnitSettings::IsPlayerSide);
    r.Field("prefab", &UnitSettings::prefab);
    r.Field("unitSelectionButtonSprite", &UnitSettings::unitSelectionButtonSprite);
    r.Field("aggroDistance", &UnitSettings::aggroDistance, UnitStatRanges::AggroDistance);
    // Bounded by the aggro range, 0 to 1000, as is bulletSpeed below: raising that limit raises it
    // for all three.
    r.Field("attackDistance", &UnitSettings::attackDistance, UnitStatRanges::AggroDistance);
    r.Field("moveSpeed", &UnitSettings::moveSpeed, UnitStatRanges::MoveSpeed);
    r.Field("damage", &UnitSettings::damage, UnitStatRanges::Damage);
    r.Field("aoeRadius", &UnitSettings::aoeRadius, UnitStatRanges::AoeRadius);
    r.Field("maxHealth", &UnitSettings::maxHealth, UnitStatRanges::MaxHealth);
    // Takes the movement range, above 0 and up to 100, which pathWidth shares; the default of 1
    // fits, 0 does not.
    r.Field("attackSpeedMultiplier", &UnitSettings::attackSpeedMultiplier, UnitStatRanges::MoveSpeed);
    r.Field("healthBarPrefab", &UnitSettings::healthBarPrefab);
    r.Field("healthBarPositionShift", &UnitSettings::healthBarPositionShift, UnitStatRanges::HealthBarPositionShift);
    r.Field("attackVfxPrefab", &UnitSettings::attackVfxPrefab);
    r.Field("attackActionVfxPrefab", &UnitSettings::attackActionVfxPrefab);
    r.Field("getDamageVfxPrefab", &UnitSettings::getDamageVfxPrefab);
    r.Field("damageVfxDelay", &UnitSettings::damageVfxDelay, UnitStatRanges::DamageVfxDelay);
    r.Field("bulletPrefab", &UnitSettings::bulletPrefab);
    r.Field("bulletSpeed", &UnitSettings::bulletSpeed, UnitStatRanges::AggroDistance);
    // Shares the bounds of `damage`, 0 to 100000.
    r.Field("bulletDamage", &UnitSettings::bulletDamage, UnitStatRanges::Damage);
    r.Field("pathMaterial", &UnitSettings::pathMaterial);
    r.Field("spawnerColor", &UnitSettings::spawnerColor);
    r.Field("pathTextureTiling", &UnitSettings::pathTextureTiling, UnitStatRanges::PathTextureTiling);
    r.Field("pathWidth", &UnitSettings::pathWidth, UnitStatRanges::MoveSpeed);
    r.Field("pathThickness", &UnitSettings::pathThickness, UnitStatRanges::PathThickness);
    r.Field("pathFlattenSurface", &UnitSettings::pathFlattenSurface);
}

}  // namespace Ironvale

IRONVALE_REGISTER_ASSET(Ironvale::UnitSettings)
