#pragma once
// A small shop over categories made in code, on an engine over the shipped assets with stored
// settings of its own: group "weapons" (prices 100, 200, 400) sells swords (default sword; axe,
// mace, spear; open from level 1) and bows (default bow; longbow; open from level 5); group
// "staffs" (no price list) sells staffs (default staff; orb). The shop has no screens, so it sells
// the first group.

#include <memory>
#include <string>
#include <vector>

#include "customizer/customizer_shop.h"
#include "customizer/customizer_shop_configuration.h"
#include "customizer/shop_purchases.h"
#include "customizer/unit_skins_category.h"
#include "flow/coins_count_channel.h"
#include "flow/coins_prefs.h"
#include "testing/shipped_engine.h"

namespace CustomizerTesting {

using namespace Gameplay::UnitsCustomizer;
using Interface::CustomizerUI::CustomizerShop;
using Interface::CustomizerUI::RandomShopItem;
using Interface::CustomizerUI::ShopRoulette;

class ShopWorld : public Testing::ShippedEngine {
protected:
    void SetUp() override {
        Testing::ShippedEngine::SetUp();
        Category(swords, "sword", 1, {"axe", "mace", "spear"});
        Category(bows, "bow", 5, {"longbow"});
        Category(staffs, "staff", 0, {"orb"});
        prices.itemsPrice = {100, 200, 400};
        configuration.shopGroups.resize(2);
        configuration.shopGroups[0].GroupName = "weapons";
        configuration.shopGroups[0].groupPrices = &prices;
        configuration.shopGroups[0].Categories = {&swords, &bows};
        configuration.shopGroups[1].GroupName = "staffs";
        configuration.shopGroups[1].Categories = {&staffs};
        Platform::GameObject& root = Platform::GameObject::Create("Shop");
        roulette = &root.AddComponent<ShopRoulette>();
        shop = &root.AddComponent<CustomizerShop>();
        shop->Configure(&configuration, &wallet, &channel, roulette);
        channel.CustomizerShopUpdatedEvent.Subscribe([this](const CustomizerShopUpdatedArgs&) { ++shopUpdates; });
        Platform::Prefs::SetInt("LevelIndex", 1);
    }

    void Category(UnitWeaponCategory& category, const std::string& key, int unlock, const std::vector<std::string>& custom) {
        category.Key = key;
        category.CategoryGroup = CustomizerCategoryGroup::Weapon;
        category.UnlockLevel = unlock;
        category.DefaultConfig = Item(key);
        for (const std::string& name : custom) category.CustomConfigs.emplace_back(Item(name));
    }
    UnitWeaponConfig* Item(const std::string& key) {
        _items.push_back(std::make_unique<UnitWeaponConfig>());
        _items.back()->Key = key;
        return _items.back().get();
    }
    [[nodiscard]] const CustomizerObjectConfig* Sword(size_t i) const { return swords.GetCustomConfigs()[i]; }

    // The custom items of the swords that are owned, by key.
    [[nodiscard]] std::vector<std::string> OwnedSwords() const {
        std::vector<std::string> owned;
        for (const CustomizerObjectConfig* item : swords.GetCustomConfigs())
            if (swords.IsBought(item)) owned.push_back(item->Key);
        return owned;
    }
    [[nodiscard]] int Pending() const {
        int count = 0;
        for (const CustomizerCategory* category : std::vector<const CustomizerCategory*>{&swords, &bows, &staffs})
            for (const CustomizerObjectConfig* item : category->GetCustomConfigs())
                count += ShopPurchases::IsPending(*category, item) ? 1 : 0;
        return count;
    }
    // The roulette's real-time flashes: 6 x 0.15 s by default.
    void RunRoulette() { RunSeconds(1.2f); }

    UnitWeaponCategory swords, bows, staffs;
    CustomizerGroupPrice prices;
    CustomizerShopConfiguration configuration;
    CustomizerShopChannel channel;
    Gameplay::Coins::CoinsCountChannel wallet;
    ShopRoulette* roulette = nullptr;
    CustomizerShop* shop = nullptr;
    int shopUpdates = 0;

private:
    std::vector<std::unique_ptr<UnitWeaponConfig>> _items;
};

}  // namespace CustomizerTesting
