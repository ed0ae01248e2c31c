#pragma once
// Looks for enemies ten times a second (scaled clock) around its unit's body and tells the
// unit's state machine which living ones are within aggro distance, also when there are none:
// the states notice that their target is gone from the empty list.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/layers.h"

namespace Platform::Physics {
class Collider;
}

namespace Ironvale {

class IUnit;

class EnemiesInRangeListener final : public Platform::Component {
public:
    IRONVALE_COMPONENT(EnemiesInRangeListener, Platform::Component)
    static void Reflect(Platform::Reflector& r) { Super::Reflect(r); }

    // Seconds between two checks, and before the first.
    static constexpr float CheckInterval = 0.1f;
    static constexpr size_t InitialBufferSize = 10;

    EnemiesInRangeListener() = default;
    // A copy keeps no unit and no buffers: it belongs to a new body.
    EnemiesInRangeListener(const EnemiesInRangeListener& other);

    // Binds the listener to `unit` and picks the enemy side; null unbinds (the unit is going away
    // before its body). The listener does not keep the unit alive: once it is gone, it looks no more.
    void Init(const std::shared_ptr<IUnit>& unit);
    // One look around; nothing while no unit is bound.
    void CheckForEnemies();

    [[nodiscard]] std::shared_ptr<IUnit> Unit() const { return _unit.lock(); }
    [[nodiscard]] const std::string& EnemyTag() const { return _enemyTag; }
    [[nodiscard]] size_t BufferSize() const { return _overlapResults.size(); }

protected:
    void Awake() override;

private:
    std::weak_ptr<IUnit> _unit;
    Platform::LayerMask _layerMask;
    std::string _enemyTag;
    std::vector<Platform::Physics::Collider*> _overlapResults;
    std::vector<int32_t> _enemyIds;
};

}  // namespace Ironvale
