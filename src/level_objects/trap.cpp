/*
 * Damages the units inside while the trap is on, driven by the level's round time. Each tick walks
 * a copy of the base class's unit list and compares the round time with a clock kept per unit in
 * _damagingUnits; a unit without a clock is hit at once. Clocks outlast a unit's leaving and the
 * trap being off, and go when the unit expires or the round resets.
 */
#include "level_objects/trap.h"

#include <algorithm>

#include "core/i_unit.h"
#include "core/level_core.h"
#include "level_objects/pool_manager.h"
#include "level_objects/scene_object_guid.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace Ironvale {

void Trap::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_damage", &Trap::_damage, Platform::FieldRange::Between(0, 100000));
    r.Field("_damageCooldown", &Trap::_damageCooldown, Platform::FieldRange::Above(0.0, 3600.0));
    r.Field("damageVfxPrefab", &Trap::damageVfxPrefab);
}

Trap::Trap(const Trap& other)
    : SwitchableBase(other),
      _damage(other._damage),
      _damageCooldown(other._damageCooldown),
      damageVfxPrefab(other.damageVfxPrefab) {}

void Trap::Start() {
    // Without a level core there is no subscription, so the trap still switches but never hits.
    if (LevelCore* core = LevelCore::Instance()) {
        _timeCore = core;
        _timeSubscription = core->onRoundTimeInject.Subscribe(this, &Trap::OnRoundTimeInject);
    }
    SwitchableBase::Start();
}

void Trap::OnDestroy() {
    if (LevelCore* core = _timeCore.Get()) core->onRoundTimeInject.Unsubscribe(_timeSubscription);
    _timeSubscription = {};
    _timeCore = nullptr;
    SwitchableBase::OnDestroy();
}

void Trap::ResetToLevelStart() {
    // Every unit of the round before is gone now: their clocks could only ever mislead.
    _damagingUnits.clear();
    SwitchableBase::ResetToLevelStart();
}

void Trap::SwitchTo(bool toOn, bool initialSet) {
    // Must come before the base call, while IsOn still gives the old state. Switching off and the
    // level-start state stay silent.
    if (toOn != IsOn() && toOn && !initialSet) PlayUnscaled(Keystack::Systems::Sound::Sound::TrapEnabled);
    SwitchableBase::SwitchTo(toOn, initialSet);
}

std::optional<float> Trap::NextHitTime(const IUnit& unit) const {
    // An expired entry locks to null and so matches no unit. The time returned may already have
    // passed.
    for (const NextHit& entry : _damagingUnits)
        if (const std::shared_ptr<IUnit> held = entry.Unit.lock(); held.get() == &unit) return entry.Time;
    return std::nullopt;
}

void Trap::OnRoundTimeInject(float /*deltaTime*/) {
    if (!IsOn() || !IsActiveAndEnabled()) return;
    const LevelCore* core = _timeCore.Get();
    if (core == nullptr) return;
    std::erase_if(_damagingUnits, [](const NextHit& entry) { return entry.Unit.expired(); });
    ForgetExpiredUnits();
    if (UnitsInCollider().empty()) return;

    const float now = core->RoundTime();
    // A copy: a hit may start a round (a hit before the first path does), which empties the list.
    _inside.assign(UnitsInCollider().begin(), UnitsInCollider().end());
    const uint32_t resets = ResetCount();
    for (const std::weak_ptr<IUnit>& listed : _inside) {
        if (ResetCount() != resets) break;  // the units still to come belong to the round before
        const std::shared_ptr<IUnit> unit = listed.lock();
        if (!unit) continue;
        auto entry = std::find_if(_damagingUnits.begin(), _damagingUnits.end(),
                                  [&](const NextHit& e) { return e.Unit.lock() == unit; });
        // With a cooldown of 1.5, a hit at 10 sets the clock to 11.5. A tick at 11.4 is skipped;
        // one at 11.6 hits and sets 13.1, since the new time counts from the tick and not from the
        // time that was due.
        if (entry != _damagingUnits.end() && entry->Time > now) continue;
        // Renewed for the dead as well: the clock runs whether or not the hit lands.
        if (entry != _damagingUnits.end()) entry->Time = now + _damageCooldown;
        else _damagingUnits.push_back({unit, now + _damageCooldown});
        if (unit->Health() == 0) continue;
        // The hit may reset the round and empty _damagingUnits, so entry must not be used after
        // this call. The shared pointer keeps the unit valid for the effect below.
        unit->TakeDamage(_damage, -1);
        SpawnDamageVfx(*unit);
    }
    _inside.clear();
}

void Trap::SpawnDamageVfx(const IUnit& unit) {
    const SceneObjectGuid* effect = damageVfxPrefab.Get();
    const Platform::Transform* body = unit.Transform();
    if (effect == nullptr || body == nullptr) return;
    PoolManager* pools = PoolManager::Instance();
    if (pools == nullptr) {
        if (!_warnedNoPool)
            Platform::Log::Warning(Platform::Format("[TRAP] |{0}| shows no hit effect: there is no pool manager",
                                                    GetGameObject().Path()));
        _warnedNoPool = true;
        return;
    }
    const Platform::Vector3 at = body->Position();
    // The effect takes the unit's x and z but the template's own height: a unit at (3, 1, 5) and a
    // template at height 0.2 give (3, 0.2, 5).
    const float height = effect->GetTransform().Position().y;
    (void)pools->GetObject(effect->GetGuid(), Platform::Vector3(at.x, height, at.z), Platform::Math::Identity());
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::Trap)
