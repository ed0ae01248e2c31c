#pragma once
// Whether a customization category dresses the body or arms the hand; also the first word of the
// stored keys of its items.

#include <cstdint>
#include <string_view>

#include "platform/assets/reflection.h"

namespace Gameplay::UnitsCustomizer {

enum class CustomizerCategoryGroup : int32_t { Skin = 0, Weapon = 1 };

// "SKIN" / "WEAPON"; empty for a value outside the two.
[[nodiscard]] constexpr std::string_view GroupWord(CustomizerCategoryGroup group) {
    switch (group) {
        case CustomizerCategoryGroup::Skin: return "SKIN";
        case CustomizerCategoryGroup::Weapon: return "WEAPON";
    }
    return {};
}

}  // namespace Gameplay::UnitsCustomizer

IRONVALE_ENUM_NAMES(Gameplay::UnitsCustomizer::CustomizerCategoryGroup, Skin, Weapon)
