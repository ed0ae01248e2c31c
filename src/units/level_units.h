#pragma once
// Sits beside the round controller and passes level-wide news to the units: every hit on any unit
// postpones the end of the round, and when the level ends every living unit is told that its
// enemies are dead, so the winners (or, after a defeat, the surviving enemies) dance.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/level_events.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Ironvale {

class IUnit;
class LevelCore;

class LevelUnits final : public Platform::Component {
public:
    IRONVALE_COMPONENT(LevelUnits, Platform::Component)

    LevelUnits() = default;
    // A copy finds its own controller and subscribes for itself.
    LevelUnits(const LevelUnits& other) : Component(other) {}

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnUnitDamaged(int32_t unitId);
    void OnLevelFinish(const LevelFinishArgs& args);

    Platform::Ref<LevelCore> _levelCore;
    // The controller subscribed to, so the same one is left again.
    Platform::Ref<LevelCore> _subscribedCore;
    std::vector<std::shared_ptr<IUnit>> _livingUnits;  // emptied after each use
};

}  // namespace Ironvale
