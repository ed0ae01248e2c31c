#pragma once
// A damaging trap: while on, every living unit inside is hit at once and then again every
// _damageCooldown seconds of round time, each on its own clock. Hits come from no unit (damager
// -1). Switching it on in play sounds "TrapEnabled".
//
// The per-unit clocks belong to unit objects, never to ids: every round re-creates its units under
// their old ids, and a new unit must not wait out a cooldown its predecessor earned. They are
// dropped when a round starts running (every unit of the round before is gone then) and whenever
// their unit is gone, so they never outgrow the units that exist.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "level_objects/switchable_base.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Ironvale {

class SceneObjectGuid;

class Trap final : public SwitchableBase {
public:
    IRONVALE_COMPONENT(Trap, SwitchableBase)

    static void Reflect(Platform::Reflector& r);  // isOnAtLevelStart, _damage, _damageCooldown, damageVfxPrefab

    Trap() = default;
    // A copy keeps the authored fields and starts with no clocks and no subscriptions.
    Trap(const Trap& other);

    void SwitchTo(bool toOn, bool initialSet) override;

    // The round time from which `unit` may be hit again; none before its first hit.
    [[nodiscard]] std::optional<float> NextHitTime(const IUnit& unit) const;
    // Units with a clock.
    [[nodiscard]] size_t DamagingUnitsCount() const { return _damagingUnits.size(); }

protected:
    void Start() override;
    void OnDestroy() override;
    void ResetToLevelStart() override;

private:
    struct NextHit {
        std::weak_ptr<IUnit> Unit;
        float Time = 0.f;  // round time
    };

    void OnRoundTimeInject(float deltaTime);
    void SpawnDamageVfx(const IUnit& unit);

    int32_t _damage = 1;          // health points per hit
    float _damageCooldown = 1.f;  // round seconds between two hits on one unit
    Platform::Ref<SceneObjectGuid> damageVfxPrefab;  // pooled effect template; optional

    std::vector<NextHit> _damagingUnits;
    std::vector<std::weak_ptr<IUnit>> _inside;  // scratch: the units of one step
    Platform::Subscription _timeSubscription;
    Platform::Ref<LevelCore> _timeCore;
    bool _warnedNoPool = false;
};

}  // namespace Ironvale
