#pragma once
// One pickup kind: the effects it applies, in order, to the unit that takes it.

#include <cstdint>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"

namespace Ironvale {

enum class BoosterEffect : int32_t { Hitpoints = 0, Damage = 1, Size = 2 };

// Applied as ModifyHealth, ModifyDamage or ModifySize(modifier).
struct BoosterEffectsDescriptor {
    BoosterEffect effect = BoosterEffect::Hitpoints;
    float modifier = 1.1f;

    static void Reflect(Platform::Reflector& r);
};

class BoosterSettings final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(BoosterSettings, Platform::SettingsAsset)

    static void Reflect(Platform::Reflector& r);

    float pickupDistance = 1.f;  // world units; pickups are taken through their trigger instead
    std::vector<BoosterEffectsDescriptor> effects;
};

}  // namespace Ironvale

IRONVALE_ENUM_NAMES(Ironvale::BoosterEffect, Hitpoints, Damage, Size)
