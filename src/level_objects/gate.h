#pragma once
// A gate across a gap in the level: closed while off, open while on. Its blockers are every solid
// collider at or under it on layer "RemovableObstacle", which path followers look ahead for, and
// every NavMeshObstacle at or under it, which keeps navigation agents out of the gap; both are
// switched off while the gate is open. The look of opening lives in its animator ("On").

#include <vector>

#include "level_objects/switchable_base.h"
#include "platform/core/ref.h"

namespace Platform {
namespace Navigation {
class NavMeshObstacle;
}
namespace Physics {
class Collider;
}
}  // namespace Platform

namespace Ironvale {

class Gate final : public SwitchableBase {
public:
    IRONVALE_COMPONENT(Gate, SwitchableBase)

    static void Reflect(Platform::Reflector& r);  // isOnAtLevelStart

    Gate() = default;
    // A copy finds its own blockers when it wakes.
    Gate(const Gate& other) : SwitchableBase(other) {}

    // Opening and closing in play sound "GateOpen"; a reset switches quietly.
    void SwitchTo(bool toOn, bool initialSet) override;

    // True while the gate is closed and its blockers are in the way.
    [[nodiscard]] bool IsBlocking() const { return !IsOn(); }

protected:
    void Awake() override;

private:
    void ApplyBlockers();

    std::vector<Platform::Ref<Platform::Physics::Collider>> _blockers;
    std::vector<Platform::Ref<Platform::Navigation::NavMeshObstacle>> _obstacles;
};

}  // namespace Ironvale
