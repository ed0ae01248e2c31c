/*
 * Works out what a shop group charges next and whether it still has something to sell. Nothing is
 * cached: ownership is read from the categories and pending purchases from ShopPurchases at each
 * call, so answers follow a payment at once. The number of owned items picks the entry in the
 * price list, and the configuration combines price and stock over its groups.
 */
#include "customizer/customizer_shop_configuration.h"

#include "customizer/shop_purchases.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

namespace Gameplay::UnitsCustomizer {

void CustomizeShopGroup::Reflect(Platform::Reflector& r) {
    r.Field("GroupName", &CustomizeShopGroup::GroupName);
    r.Field("groupPrices", &CustomizeShopGroup::groupPrices);
    r.Field("Categories", &CustomizeShopGroup::Categories);
    r.Field("CategoryNames", &CustomizeShopGroup::CategoryNames);
}

// Pending items count as well, so the price rises with the payment and not only after the
// roulette. Empty category references are skipped.
int32_t CustomizeShopGroup::OwnedCount() const {
    int32_t owned = 0;
    for (const auto& ref : Categories) {
        const CustomizerCategory* category = ref.Get();
        if (category == nullptr) continue;
        for (const CustomizerObjectConfig* item : category->GetCustomConfigs())
            if (category->IsBought(item) || ShopPurchases::IsPending(*category, item)) ++owned;
    }
    return owned;
}

int32_t CustomizeShopGroup::CurrentCost() const {
    const CustomizerGroupPrice* prices = groupPrices.Get();
    if (prices == nullptr || prices->ItemsPrice().empty()) return 0;
    const std::vector<int32_t>& list = prices->ItemsPrice();
    const auto owned = static_cast<size_t>(OwnedCount());
    // With prices 100, 200, 300 the first purchase costs 100, the third 300, and with five items
    // owned the price stays at 300.
    return owned < list.size() ? list[owned] : list.back();
}

// Looks at custom items alone, and an item that is worn does not count as for sale even if it is
// not marked as bought.
bool CustomizeShopGroup::HasItemToBuy() const {
    for (const auto& ref : Categories) {
        const CustomizerCategory* category = ref.Get();
        if (category == nullptr) continue;
        for (const CustomizerObjectConfig* item : category->GetCustomConfigs())
            if (!category->IsLocked(item) && !category->IsBought(item) && !category->IsSelected(item) &&
                !ShopPurchases::IsPending(*category, item))
                return true;
    }
    return false;
}

void CustomizerShopConfiguration::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("shopGroups", &CustomizerShopConfiguration::shopGroups);
}

// Reports an empty price list when the asset loads, since CurrentCost would quietly answer 0 for
// it. A group with no price list at all is allowed and not reported.
void CustomizerShopConfiguration::OnLoaded() {
    for (size_t i = 0; i < shopGroups.size(); ++i) {
        const CustomizerGroupPrice* prices = shopGroups[i].groupPrices.Get();
        if (prices != nullptr && prices->ItemsPrice().empty())
            Platform::Log::Error(Platform::Format("Content: {0}: shopGroups[{1}].groupPrices has no itemsPrice entry",
                                                  AssetPath(), i));
    }
}

bool CustomizerShopConfiguration::IsAnyItemAvailableToBuy(int32_t availableCoins) const {
    // Price and stock must hold for the same group: a cheap group that is sold out does not make
    // up for a full one that costs too much.
    for (const CustomizeShopGroup& group : shopGroups)
        if (group.CurrentCost() <= availableCoins && group.HasItemToBuy()) return true;
    return false;
}

}  // namespace Gameplay::UnitsCustomizer

IRONVALE_REGISTER_ASSET(Gameplay::UnitsCustomizer::CustomizerShopConfiguration)
IRONVALE_REGISTER_ASSET(Gameplay::UnitsCustomizer::CustomizerShopChannel)
