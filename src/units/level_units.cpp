/*
 * Links the units' damage event and the level's finish event to the round controller and the
 * living units. Hits arrive through a static event shared by all units and are passed to the
 * LevelCore; the end of the level is sent on to each living unit as a state machine event. Both
 * handlers do nothing without a LevelCore.
 */
#include "units/level_units.h"

#include "core/fsm_event_args.h"
#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "platform/core/log.h"
#include "units/unit_base.h"

namespace Ironvale {

void LevelUnits::Awake() {
    _levelCore = GetComponent<LevelCore>();
    if (_levelCore.IsNull())
        Platform::Log::Error(Platform::Format(
            "[UNIT] |{0}| has no LevelCore beside it: hits do not postpone the round's end", GetGameObject().Path()));
}

void LevelUnits::OnEnable() {
    UnitBase::OnUnitDamaged.Subscribe(this, &LevelUnits::OnUnitDamaged);
    if (LevelCore* core = _levelCore.Get()) {
        core->LevelFinishEvent.Subscribe(this, &LevelUnits::OnLevelFinish);
        _subscribedCore = core;
    }
}

void LevelUnits::OnDisable() {
    UnitBase::OnUnitDamaged.Unsubscribe(this, &LevelUnits::OnUnitDamaged);
    if (LevelCore* core = _subscribedCore.Get()) core->LevelFinishEvent.Unsubscribe(this, &LevelUnits::OnLevelFinish);
    _subscribedCore = nullptr;
}

void LevelUnits::OnUnitDamaged(int32_t /*unitId*/) {
    if (LevelCore* core = _levelCore.Get()) core->UpdateFinishDelay();
}

// The arguments are ignored, so a win and a defeat send the same event.
void LevelUnits::OnLevelFinish(const LevelFinishArgs& /*args*/) {
    LevelCore* core = _levelCore.Get();
    if (core == nullptr) return;
    // A copy: what a unit does on the news must not change the walk over the registry.
    for (const auto& unit : core->UnitFabric().GetAllAliveUnits()) _livingUnits.push_back(unit);
    const FsmEventArgs news(FsmEventType::AllEnemiesIsDead);
    for (const auto& unit : _livingUnits) unit->PostFsmEvent(news);
    // Dropping the shared pointers at once keeps this list from holding units alive after the news
    // is out.
    _livingUnits.clear();
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::LevelUnits)
