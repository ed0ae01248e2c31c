/*
 * Applies the three modifiers to every ally the level's unit registry lists at that moment, then
 * hangs a short-lived effect on each. Without a level it does nothing.
 */
#include "flow/ui_booster_button.h"

#include <memory>
#include <vector>

#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace Interface {

void UiBoosterButton::Boost(bool bought) {
    const Ironvale::LevelCore* core = Ironvale::LevelCore::Instance();
    if (core == nullptr) return;
    // A copy: growing a unit must not touch the registry's list while it is walked.
    std::vector<std::shared_ptr<Ironvale::IUnit>> allies;
    for (const auto& unit : core->UnitFabric().GetAllies()) allies.push_back(unit);
    const Platform::GameObject* vfx = Vfx();
    for (const auto& unit : allies) {
        unit->ModifySize(SizeModifier);
        unit->ModifyDamage(DamageModifier);
        unit->ModifyHealth(HealthModifier);
    }
    // The stat changes above run on every call; the effect appears only right after the purchase,
    // and only if a template is set.
    if (!bought || vfx == nullptr) return;
    for (const auto& unit : allies) {
        Platform::GameObject* root = unit->Gameobj();
        // An ally without a game object keeps its new stats but gets no effect.
        if (root == nullptr) continue;
        Platform::GameObject& copy = Instantiate(*vfx, &root->GetTransform());
        Destroy(copy, VfxLifetime);
    }
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::UiBoosterButton)
