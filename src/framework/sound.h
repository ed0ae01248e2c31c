#pragma once
// What can be played. Each value is the string hash of its name, so content and the sound table
// agree by name alone.

#include <cstdint>
#include <string>

#include "framework/string_hash.h"
#include "platform/assets/reflection.h"

namespace Keystack::Systems::Sound {

enum class Sound : int32_t {
    MeleeHit = 162359173,
    LevelWin = 586115494,
    ArcherShoot = -1659589476,
    MageHit = 919784251,
    GateOpen = 1017253367,
    TrapEnabled = 1684544322,
    UIClick = 1776967904,
    BoosterPickup = -1354539010,
    UnitRunning = 1579423037,
    UnitDeath = 1345936378,
    ShopPurchase = 1728489291,
};

enum class Music : int32_t {
    None = 0,
};

static_assert(static_cast<int32_t>(Sound::MeleeHit) == Miscellaneous::StringHash(u"MeleeHit"));

}  // namespace Keystack::Systems::Sound

IRONVALE_ENUM_NAMES(Keystack::Systems::Sound::Sound, MeleeHit, LevelWin, ArcherShoot, MageHit, GateOpen, TrapEnabled,
                    UIClick, BoosterPickup, UnitRunning, UnitDeath, ShopPurchase)
IRONVALE_ENUM_NAMES(Keystack::Systems::Sound::Music, None)

namespace Keystack::Systems::Sound {

// The value's name, or its number when it has none.
template <class E>
[[nodiscard]] std::string IdentifierName(E value) {
    for (const auto& [v, name] : Platform::EnumNames<E>::Values)
        if (v == value) return std::string(name);
    return std::to_string(static_cast<int32_t>(value));
}

}  // namespace Keystack::Systems::Sound
