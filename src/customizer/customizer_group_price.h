#pragma once
// Coin prices of a shop group: entry n is the price while n of the group's custom items are
// owned; the last entry serves beyond the end.

#include <cstdint>
#include <vector>

#include "platform/assets/asset.h"

namespace Gameplay::UnitsCustomizer {

class CustomizerGroupPrice final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(CustomizerGroupPrice, Platform::SettingsAsset)
    static void Reflect(Platform::Reflector& r);

    [[nodiscard]] const std::vector<int32_t>& ItemsPrice() const { return itemsPrice; }
    // Maintenance: ascending order.
    void SortValues();

    std::vector<int32_t> itemsPrice;
};

}  // namespace Gameplay::UnitsCustomizer
