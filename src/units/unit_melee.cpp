/*
 * Builds the shared base first, then adds the states and starts.
 */
#include "units/unit_melee.h"

namespace Ironvale {

UnitMelee::UnitMelee(const UnitSettings& settings, int32_t id) : UnitBase(settings, id) { AddStatesAndStart(); }

}  // namespace Ironvale
