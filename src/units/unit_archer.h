#pragma once
// A fighter that shoots: every strike of its attack clip looses one pooled arrow at its target.
// Arrows carry the settings' bulletDamage, not the unit's Damage, so damage boosts pass them by.

#include "units/unit_base.h"

namespace Ironvale {

class UnitArcher : public UnitBase {
public:
    // Arrows leave this high above the archer's feet (world units).
    static constexpr float ArrowLaunchHeight = 2.f;

    UnitArcher(const UnitSettings& settings, int32_t id);

    bool DoAttack(int32_t targetUnitId) override;
};

}  // namespace Ironvale
