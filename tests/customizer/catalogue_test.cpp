/*
 * Checks what a category of the customizer remembers about its items: which are bought, which one
 * is worn, and whether the player's level opens the category. The answers rest on stored settings,
 * so each test gets a fresh store, opened before its body and closed before the directory goes.
 * Tests act through the category, then compare its answers with the raw stored keys, while two
 * counters subscribed by the fixture record the announcements.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "customizer/customizer_group_price.h"
#include "customizer/unit_skins_category.h"
#include "platform/core/log.h"
#include "testing/temp_dir.h"
#include "platform/prefs/prefs.h"

namespace CustomizerTesting {
namespace {

using namespace Gameplay::UnitsCustomizer;

// A weapon category "sword" with default item "sword" and custom items axe, mace, and a skin
// category "archer" with default and two more; stored settings in a fresh directory.
class Catalogue : public testing::Test {
protected:
    // The store is opened first because the categories read and write it. They point at items
    // owned by the fixture, and the callbacks capture it, so both are good only for the life of
    // one test.
    void SetUp() override {
        ASSERT_TRUE(Platform::Prefs::Open(_dir));

        weapons.Key = "sword";
        weapons.CategoryGroup = CustomizerCategoryGroup::Weapon;
        weapons.DefaultConfig = Weapon("sword");
        weapons.CustomConfigs = {Weapon("axe"), Weapon("mace")};
        skins.Key = "archer";
        skins.CategoryGroup = CustomizerCategoryGroup::Skin;
        skins.DefaultConfig = Skin("default");
        skins.CustomConfigs = {Skin("ranger"), Skin("scout")};
        weapons.OnSelectedChanged.Subscribe([this](CustomizerCategory&) { ++weaponChanges; });
        skins.OnSelectedChanged.Subscribe([this](CustomizerCategory&) { ++skinChanges; });
    }
    // Runs before the members are destroyed, so the store is closed while _scratch still has its
    // directory.
    void TearDown() override {
        Platform::Prefs::Close();
    }

    // The vector owns the item and the caller gets a bare pointer. Growing the vector moves the
    // unique_ptrs, not the items, so earlier pointers stay valid.
    UnitWeaponConfig* Weapon(const std::string& key) {
        auto item = std::make_unique<UnitWeaponConfig>();
        item->Key = key;
        _weaponItems.push_back(std::move(item));
        return _weaponItems.back().get();
    }
    UnitSkinConfig* Skin(const std::string& key) {
        auto item = std::make_unique<UnitSkinConfig>();
        item->Key = key;
        _skinItems.push_back(std::move(item));
        return _skinItems.back().get();
    }
    [[nodiscard]] const UnitWeaponConfig* Axe() const { return weapons.CustomConfigs[0].Get(); }
    [[nodiscard]] const UnitWeaponConfig* Mace() const { return weapons.CustomConfigs[1].Get(); }

    UnitWeaponCategory weapons;
    UnitSkinsCategory skins;
    int weaponChanges = 0;
    int skinChanges = 0;

private:
    Testing::TempDir _scratch{"ironvale-catalogue"};
    // Initialised from _scratch, so it has to stay declared after it: members are built in
    // declaration order.
    const std::filesystem::path _dir = _scratch.Path();
    std::vector<std::unique_ptr<UnitWeaponConfig>> _weaponItems;
    std::vector<std::unique_ptr<UnitSkinConfig>> _skinItems;
};

TEST_F(Catalogue, FreshInstallOwnsAndWearsOnlyTheDefaults) {
    for (CustomizerCategory* category : std::vector<CustomizerCategory*>{&weapons, &skins}) {
        EXPECT_TRUE(category->IsBought(category->GetDefault()));
        EXPECT_TRUE(category->IsSelected(category->GetDefault()));
        EXPECT_EQ(category->GetSelected(), category->GetDefault());
        for (const CustomizerObjectConfig* item : category->GetCustomConfigs()) {
            EXPECT_FALSE(category->IsBought(item)) << item->Key;
            EXPECT_FALSE(category->IsSelected(item)) << item->Key;
        }
    }
    // Reading the fresh state writes nothing and announces nothing.
    EXPECT_FALSE(Platform::Prefs::HasKey("SELECTION_KEY_WEAPON_sword_sword"));
    // Both counters only go up here, so a zero sum means neither category announced.
    EXPECT_EQ(weaponChanges + skinChanges, 0);
}

TEST_F(Catalogue, StoredKeysAreGroupCategoryAndItem) {
    struct Case {
        CustomizerObjectKey Key;
        const char* Selection;
        const char* Bought;
    };
    const Case cases[] = {
        {{CustomizerCategoryGroup::Weapon, "sword", "axe"}, "SELECTION_KEY_WEAPON_sword_axe", "BOUGHT_KEY_WEAPON_sword_axe"},
        {{CustomizerCategoryGroup::Skin, "archer", "default"}, "SELECTION_KEY_SKIN_archer_default",
         "BOUGHT_KEY_SKIN_archer_default"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CustomizerPrefs::SelectionKey(c.Key), c.Selection);
        EXPECT_EQ(CustomizerPrefs::BoughtKey(c.Key), c.Bought);
    }
    // And they are the ones the category writes.
    weapons.SetSelected(Axe());
    weapons.SetBought(Axe());
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(Platform::Prefs::GetInt("SELECTION_KEY_WEAPON_sword_axe", -1), 1);
    EXPECT_EQ(Platform::Prefs::GetInt("BOUGHT_KEY_WEAPON_sword_axe", -1), 1);
}

TEST_F(Catalogue, SelectingAnItemClearsEveryOtherAndAnnouncesEachTime) {
    weapons.SetSelected(Axe());
    EXPECT_EQ(Platform::Prefs::GetInt("SELECTION_KEY_WEAPON_sword_axe", -1), 1);
    // The items not chosen hold an explicit 0: a key left out would read as -1 here.
    EXPECT_EQ(Platform::Prefs::GetInt("SELECTION_KEY_WEAPON_sword_sword", -1), 0);
    EXPECT_EQ(Platform::Prefs::GetInt("SELECTION_KEY_WEAPON_sword_mace", -1), 0);
    EXPECT_EQ(weapons.GetSelected(), Axe());
    EXPECT_EQ(weaponChanges, 1);

    weapons.SetSelected(Axe());
    EXPECT_EQ(weaponChanges, 2) << "choosing the worn item again still announces";

    weapons.SetSelected(Mace());
    EXPECT_EQ(weapons.GetSelected(), Mace());
    EXPECT_FALSE(weapons.IsSelected(Axe()));
    EXPECT_EQ(skinChanges, 0) << "the other category heard nothing";
}

TEST_F(Catalogue, BuyingDoesNotSelect) {
    weapons.SetBought(Mace());
    EXPECT_TRUE(weapons.IsBought(Mace()));
    EXPECT_FALSE(weapons.IsSelected(Mace()));
    EXPECT_EQ(weapons.GetSelected(), weapons.GetDefault());
    EXPECT_EQ(weaponChanges, 0);
}

TEST_F(Catalogue, AnItemOfAnotherCategoryIsRefusedWithOneErrorLine) {
    Platform::LogCapture log;
    // The axe is worn first so that a refusal, which keeps it, can be told from a fall back to the
    // default. The counter is then cleared of this one accepted change.
    weapons.SetSelected(Axe());
    weaponChanges = 0;
    weapons.SetSelected(skins.CustomConfigs[0].Get());  // a skin item
    UnitWeaponConfig stranger;
    // Membership goes by the object, not by its key: an equal key from outside is still refused,
    // on the player's path as well.
    stranger.Key = "axe";  // same key, but not this category's item
    weapons.SetPlayerSelected(&stranger);

    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Cant set selected, this category dont has th skin"));
    EXPECT_EQ(weapons.GetSelected(), Axe());
    EXPECT_EQ(weaponChanges, 0);
}

TEST_F(Catalogue, AStoredSelectionOfARemovedItemFallsBackToTheDefaultOnce) {
    // The player wore "mace", then an update took it out of the catalogue.
    weapons.SetSelected(Mace());
    // Only the category forgets the mace; the fixture still owns it. Choosing it had stored 0 for
    // the sword and the axe, so no item left in the catalogue is marked as worn.
    weapons.CustomConfigs.pop_back();
    weaponChanges = 0;

    // This read also repairs: it stores 1 for the default and announces the change. Later reads
    // find a marked item and stay silent.
    EXPECT_EQ(weapons.GetSelected(), weapons.GetDefault());
    EXPECT_EQ(Platform::Prefs::GetInt("SELECTION_KEY_WEAPON_sword_sword", -1), 1);
    EXPECT_EQ(weaponChanges, 1);

    EXPECT_EQ(weapons.GetSelected(), weapons.GetDefault());
    EXPECT_EQ(weaponChanges, 1) << "the fallback is stored, so it is announced only once";
}

TEST_F(Catalogue, ACategoryOpensAtItsLevel) {
    weapons.UnlockLevel = 5;
    EXPECT_TRUE(weapons.IsLocked(Axe())) << "no LevelIndex stored reads as level 1";
    struct Case {
        int32_t LevelIndex;
        bool Locked;
    };
    // The category opens once LevelIndex reaches UnlockLevel: with 5, level 4 is still locked and
    // level 5 is open.
    for (const Case c : {Case{1, true}, Case{4, true}, Case{5, false}, Case{9, false}}) {
        Platform::Prefs::SetInt("LevelIndex", c.LevelIndex);
        EXPECT_EQ(weapons.IsLocked(Axe()), c.Locked) << "level " << c.LevelIndex;
        EXPECT_EQ(weapons.IsLocked(weapons.GetDefault()), c.Locked) << "the same answer for every item";
    }
}

TEST_F(Catalogue, PricesSortAscending) {
    CustomizerGroupPrice prices;
    prices.itemsPrice = {800, 300, 500};
    // The order matters to a reader that takes prices by purchase number: after sorting, the first
    // purchase costs 300, the second 500 and the third 800.
    prices.SortValues();
    EXPECT_EQ(prices.ItemsPrice(), (std::vector<int32_t>{300, 500, 800}));
}

}  // namespace
}  // namespace CustomizerTesting
