#pragma once
// A pickup on the field. The first player unit inside it during a round's time step takes it:
// the pickup switches on (its animator shows it taken) and the unit gets the settings' effects in
// order, the pickup look and the "BoosterPickup" sound. Enemies never take it. Every round that
// starts running offers it again.

#include <string_view>

#include "core/booster_settings.h"
#include "level_objects/switchable_base.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Ironvale {

class Booster final : public SwitchableBase {
public:
    IRONVALE_COMPONENT(Booster, SwitchableBase)

    static void Reflect(Platform::Reflector& r);  // isOnAtLevelStart, settings

    // Tag of the units that may take a pickup: the player's.
    static constexpr std::string_view unitsTag = "Friend";

    Booster() = default;
    // A copy keeps the authored fields and subscribes for itself.
    Booster(const Booster& other) : SwitchableBase(other), settings(other.settings) {}

    [[nodiscard]] const BoosterSettings* Settings() const { return settings.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnRoundTimeInject(float deltaTime);
    void PickUp(IUnit& unit);

    Platform::Ref<const BoosterSettings> settings;

    Platform::Subscription _timeSubscription;
    Platform::Ref<LevelCore> _timeCore;
};

}  // namespace Ironvale
