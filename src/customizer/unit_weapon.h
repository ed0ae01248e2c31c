#pragma once
// The root of every weapon model: which hand it is held in.

#include <cstdint>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"

namespace Ironvale {

enum class Hand : int32_t { Left = 0, Right = 1 };

class UnitWeapon final : public Platform::Component {
public:
    IRONVALE_COMPONENT(UnitWeapon, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    Hand WeaponHand = Hand::Right;
};

}  // namespace Ironvale

IRONVALE_ENUM_NAMES(Ironvale::Hand, Left, Right)
