// The game's three unit kinds, handed to the unit registry when the program starts.

#include <memory>

#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "units/unit_archer.h"
#include "units/unit_mage.h"
#include "units/unit_melee.h"

namespace Ironvale {
namespace {

template <typename Kind>
void Register(UnitType type) {
    UnitFabric::RegisterKind(type, [](const UnitSettings& settings, int32_t id) -> std::shared_ptr<IUnit> {
        return std::make_shared<Kind>(settings, id);
    });
}

const bool registered = [] {
    Register<UnitArcher>(UnitType::Archer);
    Register<UnitMelee>(UnitType::Melee);
    Register<UnitMage>(UnitType::Mage);
    return true;
}();

}  // namespace
}  // namespace Ironvale
