#pragma once
// A fighter that strikes the unit in front of it: the blow of UnitBase, nothing added.

#include "units/unit_base.h"

namespace Ironvale {

class UnitMelee final : public UnitBase {
public:
    UnitMelee(const UnitSettings& settings, int32_t id);
};

}  // namespace Ironvale
