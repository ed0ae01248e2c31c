#pragma once
// Taking effects and projectiles from the object pools. A level run without the boot scene has no
// pool manager, and a template may lack its identifier: each owner then says so once per kind of
// thing it could not take and carries on without it.

#include <cstdint>
#include <string_view>

#include "level_objects/pool_manager.h"
#include "level_objects/scene_object_guid.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/math.h"

namespace Ironvale {

// What is taken; each kind warns on its own.
enum class PooledKind : uint32_t {
    AttackEffect = 0,  // a melee hit at the target
    ActionEffect = 1,  // a mage's cast
    DamageEffect = 2,  // a hit taken
    Arrow = 3,
    FireBall = 4,
    ArrowHitEffect = 5,  // where an arrow struck
};

[[nodiscard]] constexpr std::string_view PooledKindName(PooledKind kind) {
    switch (kind) {
        case PooledKind::AttackEffect: return "attack effect";
        case PooledKind::ActionEffect: return "cast effect";
        case PooledKind::DamageEffect: return "damage effect";
        case PooledKind::Arrow: return "arrow";
        case PooledKind::FireBall: return "fireball";
        case PooledKind::ArrowHitEffect: return "arrow hit effect";
    }
    return "pooled object";
}

// A switched-on copy of `prefab` from its pool at `position` with `rotation`; null when there is
// no pool manager, the template has no SceneObjectGuid, or the pool cannot make one (the pool
// reports that itself). `warned` holds one bit per kind already reported by this owner.
[[nodiscard]] inline Platform::GameObject* TakeFromPool(const Platform::GameObject& prefab,
                                                        const Platform::Vector3& position,
                                                        const Platform::Quaternion& rotation, PooledKind kind,
                                                        uint32_t& warned) {
    const uint32_t bit = 1u << static_cast<uint32_t>(kind);
    const auto warnOnce = [&](std::string_view why) {
        if ((warned & bit) != 0) return;
        warned |= bit;
        Platform::Log::Warning(Platform::Format("[POOL] No |{0}| from template |{1}|: {2}", PooledKindName(kind),
                                                prefab.Name(), why));
    };
    PoolManager* pools = PoolManager::Instance();
    if (pools == nullptr) {
        warnOnce("there is no pool manager");
        return nullptr;
    }
    const SceneObjectGuid* guid = prefab.GetComponent<SceneObjectGuid>();
    if (guid == nullptr) {
        warnOnce("the template has no SceneObjectGuid");
        return nullptr;
    }
    return pools->GetObject(guid->GetGuid(), position, rotation);
}

}  // namespace Ironvale
