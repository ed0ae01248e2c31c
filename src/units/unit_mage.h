#pragma once
// A fighter that casts: every strike of its attack clip sends a pooled fireball on a jump arc to
// where its target stood, and the blast hurts every living enemy within aoeRadius of that point,
// with the mage's Damage at the moment of the blast, even when the mage fell meanwhile. Without a
// fireball template the mage goes through the motions and never hurts anyone.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/layers.h"
#include "platform/math.h"
#include "units/unit_archer.h"

namespace Platform::Physics {
class Collider;
}

namespace Ironvale {

class UnitMage final : public UnitArcher {
public:
    // Where the fireball appears, above the mage's feet, scaled by the mage's height.
    static inline const Platform::Vector3 FireballSpawnOffset{0.f, 4.f, 0.f};
    static constexpr size_t InitialBufferSize = 10;

    UnitMage(const UnitSettings& settings, int32_t id);

    bool DoAttack(int32_t targetUnitId) override;

    // Where the latest fireball is headed: the target's position at the latest attack.
    [[nodiscard]] const Platform::Vector3& CurrentTargetPoint() const { return currentTargetPoint; }
    [[nodiscard]] const std::string& EnemyTag() const { return _enemyTag; }

private:
    // The fireball's completion: the area damage around currentTargetPoint.
    void Blast();

    Platform::LayerMask _layerMask;
    std::string _enemyTag;
    Platform::Vector3 currentTargetPoint{0.f};
    std::vector<Platform::Physics::Collider*> _overlapResults;
    std::vector<std::shared_ptr<IUnit>> _victims;
};

}  // namespace Ironvale
