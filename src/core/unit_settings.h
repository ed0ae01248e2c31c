#pragma once
// One unit kind: its stats, its attack effects and the look of the path drawn for it. Spawn points
// build a fresh copy at run time from their own fields, so the two lists keep the same order.

#include <cstdint>
#include <string>

#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/math.h"

namespace Ironvale {

// Which unit class the registry builds.
enum class UnitType : int32_t { Archer = 0, Melee = 1, Mage = 2 };

// The values a unit's stats may take, for unit settings and the spawn points that copy them. A
// unit needs health to live, a speed to move and an attack rate above 0; the upper bounds keep
// designer slips (a stray digit, 3e38) out of the simulation.
struct UnitStatRanges {
    static constexpr Platform::FieldRange AggroDistance = Platform::FieldRange::Between(0.0, 1000.0);
    static constexpr Platform::FieldRange AttackDistance = Platform::FieldRange::Between(0.0, 1000.0);
    static constexpr Platform::FieldRange MoveSpeed = Platform::FieldRange::Above(0.0, 100.0);
    static constexpr Platform::FieldRange Damage = Platform::FieldRange::Between(0, 100000);
    static constexpr Platform::FieldRange AoeRadius = Platform::FieldRange::Between(0, 1000);
    static constexpr Platform::FieldRange MaxHealth = Platform::FieldRange::Between(1, 1000000);
    static constexpr Platform::FieldRange AttackSpeedMultiplier = Platform::FieldRange::Above(0.0, 100.0);
    static constexpr Platform::FieldRange HealthBarPositionShift = Platform::FieldRange::Between(-100.0, 100.0);
    static constexpr Platform::FieldRange DamageVfxDelay = Platform::FieldRange::Between(0.0, 60.0);
    static constexpr Platform::FieldRange BulletSpeed = Platform::FieldRange::Between(0.0, 1000.0);
    static constexpr Platform::FieldRange BulletDamage = Platform::FieldRange::Between(0, 100000);
    static constexpr Platform::FieldRange PathTextureTiling = Platform::FieldRange::Above(0.0, 1000.0);
    static constexpr Platform::FieldRange PathWidth = Platform::FieldRange::Above(0.0, 100.0);
    static constexpr Platform::FieldRange PathThickness = Platform::FieldRange::Between(0.0, 100.0);
};

class UnitSettings final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(UnitSettings, Platform::SettingsAsset)

    static void Reflect(Platform::Reflector& r);

    // Authored as "unitType": content files already use "type" for the asset's own kind.
    UnitType type = UnitType::Archer;
    std::string description;
    bool IsPlayerSide = false;
    Platform::Ref<Platform::GameObject> prefab;                   // template: the unit's body
    Platform::Ref<Platform::Asset> unitSelectionButtonSprite;     // image
    float aggroDistance = 0.f;                                    // world units
    float attackDistance = 1.f;                                   // world units
    float moveSpeed = 5.f;                                        // world units per second
    int32_t damage = 1;                                           // health points
    int32_t aoeRadius = 1;                                        // world units
    int32_t maxHealth = 1;                                        // health points
    float attackSpeedMultiplier = 1.f;
    Platform::Ref<Platform::GameObject> healthBarPrefab;          // template
    Platform::Vector3 healthBarPositionShift{0.f};                // world units
    Platform::Ref<Platform::GameObject> attackVfxPrefab;          // pooled template
    Platform::Ref<Platform::GameObject> attackActionVfxPrefab;    // pooled template
    Platform::Ref<Platform::GameObject> getDamageVfxPrefab;       // pooled template
    float damageVfxDelay = 0.f;                                   // seconds
    Platform::Ref<Platform::GameObject> bulletPrefab;             // pooled template
    float bulletSpeed = 0.f;                                      // world units per second
    int32_t bulletDamage = 0;                                     // health points
    Platform::Ref<Platform::Asset> pathMaterial;                  // material
    Platform::Color spawnerColor{1.f, 1.f, 1.f, 1.f};
    float pathTextureTiling = 1.f;
    float pathWidth = 0.4f;                                       // world units
    float pathThickness = 0.15f;                                  // world units
    bool pathFlattenSurface = false;
};

}  // namespace Ironvale

IRONVALE_ENUM_NAMES(Ironvale::UnitType, Archer, Melee, Mage)
