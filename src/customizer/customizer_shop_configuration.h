#pragma once
// What the shop sells: its groups (one tab each) with their categories and price lists, and the
// channel the shop's screens hear about changes on.

#include <cstdint>
#include <string>
#include <vector>

#include "customizer/customizer_category.h"
#include "customizer/customizer_group_price.h"
#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Gameplay::UnitsCustomizer {

// One tab of the shop.
struct CustomizeShopGroup {
    static void Reflect(Platform::Reflector& r);

    std::string GroupName;  // localization key of the tab title
    Platform::Ref<CustomizerGroupPrice> groupPrices;  // none: the group sells for 0
    std::vector<Platform::Ref<CustomizerCategory>> Categories;
    // Localization keys of the categories' titles, in the order of Categories (optional).
    std::vector<std::string> CategoryNames;

    // Price of the next purchase: entry n of the price list while n custom items of the group are
    // owned or paid for and being revealed; the last entry beyond the end. 0 without a list.
    [[nodiscard]] int32_t CurrentCost() const;
    // Custom items owned or paid for (default items never count).
    [[nodiscard]] int32_t OwnedCount() const;
    // A custom item neither owned, paid for, locked nor worn.
    [[nodiscard]] bool HasItemToBuy() const;
};

class CustomizerShopConfiguration final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(CustomizerShopConfiguration, Platform::SettingsAsset)
    static void Reflect(Platform::Reflector& r);
    void OnLoaded() override;

    // True when some group whose next price is at most availableCoins still has an item to buy.
    [[nodiscard]] bool IsAnyItemAvailableToBuy(int32_t availableCoins) const;

    std::vector<CustomizeShopGroup> shopGroups;
};

struct CustomizerShopUpdatedArgs {};

// Shared by reference: the shop and its screens tell each other that prices or ownership changed.
class CustomizerShopChannel final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(CustomizerShopChannel, Platform::SettingsAsset)
    static void Reflect(Platform::Reflector& r) { Super::Reflect(r); }

    void UpdateState() {
        if (!CustomizerShopUpdatedEvent.Empty()) CustomizerShopUpdatedEvent.Invoke(CustomizerShopUpdatedArgs{});
    }

    Platform::Event<const CustomizerShopUpdatedArgs&> CustomizerShopUpdatedEvent;
};

}  // namespace Gameplay::UnitsCustomizer
