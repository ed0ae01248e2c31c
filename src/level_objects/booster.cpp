/*
 * Gives a pickup's effects to the first eligible unit found inside it. Start subscribes to the
 * core's round time event, and each such event scans the collider's units until PickUp takes one.
 * The inherited on state marks the pickup as taken and stops further scans while it lasts.
 */
#include "level_objects/booster.h"

#include <memory>

#include "core/i_unit.h"
#include "core/level_core.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace Ironvale {

void Booster::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("settings", &Booster::settings);
}

void Booster::Start() {
    if (LevelCore* core = LevelCore::Instance()) {
        _timeCore = core;
        _timeSubscription = core->onRoundTimeInject.Subscribe(this, &Booster::OnRoundTimeInject);
    }
    if (settings.IsNull())
        Platform::Log::Warning(Platform::Format("[BOOSTER] |{0}| has no settings: it is taken with no effect",
                                                GetGameObject().Path()));
    SwitchableBase::Start();
}

void Booster::OnDestroy() {
    // Unsubscribes from the core remembered in Start, not from whichever instance is current now;
    // the reference may be null if there was none.
    if (LevelCore* core = _timeCore.Get()) core->onRoundTimeInject.Unsubscribe(_timeSubscription);
    _timeSubscription = {};
    _timeCore = nullptr;
    SwitchableBase::OnDestroy();
}

void Booster::OnRoundTimeInject(float /*deltaTime*/) {
    // On means taken in this round.
    if (IsOn() || !IsActiveAndEnabled()) return;
    for (const std::weak_ptr<IUnit>& listed : UnitsInCollider()) {
        // The locked pointer keeps the unit alive throughout PickUp, and expired entries are
        // passed over.
        const std::shared_ptr<IUnit> unit = listed.lock();
        const Platform::GameObject* body = unit ? unit->Gameobj() : nullptr;
        if (body == nullptr || !body->CompareTag(unitsTag)) continue;
        PickUp(*unit);
        // One unit per pickup: the rest of the list is left alone even if several entered in the
        // same step.
        return;
    }
}

void Booster::PickUp(IUnit& unit) {
    SwitchTo(true, false);
    // Without settings the pickup is still used up, with its look and sound but no change to the
    // unit.
    if (const BoosterSettings* boost = settings.Get()) {
        for (const BoosterEffectsDescriptor& entry : boost->effects) {
            // Checked before each entry: a dead unit takes none of them.
            if (unit.Health() == 0) continue;
            switch (entry.effect) {
                case BoosterEffect::Hitpoints: unit.ModifyHealth(entry.modifier); break;
                case BoosterEffect::Damage: unit.ModifyDamage(entry.modifier); break;
                case BoosterEffect::Size: unit.ModifySize(entry.modifier); break;
                default:
                    Platform::Log::Warning(Platform::Format("[BOOSTER] |{0}|: effect |{1}| is not one of ours; skipped",
                                                            GetGameObject().Path(),
                                                            static_cast<int32_t>(entry.effect)));
                    break;
            }
        }
    }
    unit.ShowBoosterPickupEffect();
    PlayUnscaled(Keystack::Systems::Sound::Sound::BoosterPickup);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::Booster)
