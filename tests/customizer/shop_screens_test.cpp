// The shop's screens in a shipped level: tabs and their lists, the item views' states, tapping to
// wear, the price button, the badge, the open control, the roulette's flashes and the icons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customizer/customizer_shop.h"
#include "customizer/customizer_shop_ui.h"
#include "customizer/unit_skins_category.h"
#include "customizer/unit_visualization.h"
#include "flow/coins_count_channel.h"
#include "flow/coins_prefs.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/game_events.h"
#include "testing/shipped_engine.h"

namespace CustomizerTesting {
namespace {

using namespace Interface::CustomizerUI;
using Gameplay::UnitsCustomizer::CustomizerCategory;
using Gameplay::UnitsCustomizer::UnitSkinsCategory;
using View = CustomizerShopItem::View;

// Each test starts on Level_01 with LevelIndex 1. The helpers address the screens by position: tab
// 0 is skins and tab 1 weapons, a list stands for one category of the tab, and item 0 is the
// category's default, so custom config n is item n + 1. Positions are not range-checked.
class ShopScreens : public Testing::ShippedEngine {
protected:
    void SetUp() override {
        Testing::ShippedEngine::SetUp();
        Load(1);
    }
    // LevelIndex is stored before the scenes load, so that the views are first built for that
    // level. The Boot scene goes first, as in the game. A failed ASSERT leaves only this function,
    // but as SetUp calls it, the test body is then skipped.
    void Load(int levelIndex) {
        Platform::Prefs::SetInt("LevelIndex", levelIndex);
        ASSERT_TRUE(Platform::SceneManager::LoadScene("Boot"));
        ASSERT_TRUE(Platform::SceneManager::LoadScene("Level_01"));
        engine->RunFrames(3);
        // The true asks for inactive objects too, so the shop is found whether or not it is open.
        shop = Platform::Object::FindObjectOfType<CustomizerShop>(true);
        ASSERT_NE(shop, nullptr);
        tabs = shop->CustomizerCategoryGroup();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->Groups().size(), 2u);
    }
    [[nodiscard]] CustomizerCategoryShopList* List(size_t tab, size_t list) const {
        return tabs->Groups()[tab].MainPanel->ShopLists()[list];
    }
    [[nodiscard]] CustomizerShopItem* ItemView(size_t tab, size_t list, size_t item) const {
        return List(tab, list)->ConfigsShopItems()[item].second;
    }
    [[nodiscard]] std::vector<View> Views(size_t tab, size_t list) const {
        std::vector<View> views;
        for (const auto& [config, view] : List(tab, list)->ConfigsShopItems()) views.push_back(view->CurrentView());
        return views;
    }
    // A caption without a Text gives an empty string, which fails the comparison instead of
    // crashing. The Locked/Level child itself has to exist.
    [[nodiscard]] static std::string LockedCaption(const CustomizerShopItem& view) {
        const auto* text = view.GetGameObject().GetTransform().Find("Locked/Level")->GetGameObject().GetComponent<Platform::UI::Text>();
        return text != nullptr ? text->GetText() : std::string();
    }
    // Goes through the toggle, as a tap does, so the group itself has to react and swap the
    // panels.
    void SelectTab(size_t tab) {
        tabs->Groups()[tab].GroupToggle->ToggleComponent()->SetIsOn(true);
    }
    // The asset the screens listen to: the price and badge tests rely on coins added here being
    // noticed at once.
    [[nodiscard]] static Gameplay::Coins::CoinsCountChannel& Wallet() {
        return *Platform::AssetStore::Load<Gameplay::Coins::CoinsCountChannel>("settings/CoinsCountChannel");
    }

    CustomizerShop* shop = nullptr;
    CustomizerCategoryGroupSwitch* tabs = nullptr;
};

TEST_F(ShopScreens, TabsHoldAListPerCategoryWithTheDefaultItemFirstAndSwitchTheirPanels) {
    shop->Show();
    engine->RunFrames(1);
    ASSERT_NE(tabs->SelectedGroup(), nullptr);
    EXPECT_EQ(tabs->SelectedGroup()->ShopGroup->GroupName, "shop.tab_skins");
    for (size_t tab = 0; tab < 2; ++tab) {
        const auto& lists = tabs->Groups()[tab].MainPanel->ShopLists();
        ASSERT_EQ(lists.size(), 3u);
        for (const CustomizerCategoryShopList* list : lists) {
            ASSERT_FALSE(list->ConfigsShopItems().empty());
            EXPECT_EQ(list->ConfigsShopItems().front().first, list->Category()->GetDefault());
            // The extra one is the default item, which is not among the custom configs.
            EXPECT_EQ(list->ConfigsShopItems().size(), list->Category()->GetCustomConfigs().size() + 1);
        }
    }
    EXPECT_TRUE(tabs->Groups()[0].MainPanel->GetGameObject().ActiveSelf());
    EXPECT_FALSE(tabs->Groups()[1].MainPanel->GetGameObject().ActiveSelf());
    SelectTab(1);
    EXPECT_EQ(tabs->SelectedGroup()->ShopGroup->GroupName, "shop.tab_weapons");
    EXPECT_FALSE(tabs->Groups()[0].MainPanel->GetGameObject().ActiveSelf());
    EXPECT_TRUE(tabs->Groups()[1].MainPanel->GetGameObject().ActiveSelf());
    // The title of the tab that is on takes the other colour.
    const auto title = [&](size_t tab) {
        return tabs->Groups()[tab].GroupToggle->GetGameObject().GetTransform().Find("Name")->GetGameObject()
            .GetComponent<Platform::UI::Text>()->GetColor();
    };
    EXPECT_NE(title(0), title(1));
    // Closed and opened again: the tab that was on comes back, alone.
    shop->Hide();
    engine->RunFrames(30);
    shop->Show();
    engine->RunFrames(1);
    EXPECT_EQ(tabs->SelectedGroup()->ShopGroup->GroupName, "shop.tab_weapons");
    EXPECT_FALSE(tabs->Groups()[0].MainPanel->GetGameObject().ActiveSelf());
    EXPECT_TRUE(tabs->Groups()[1].MainPanel->GetGameObject().ActiveSelf());
}

TEST_F(ShopScreens, ALockedCategoryReadsItsLevelUntilTheLevelIsReached) {
    // Skins: melee from level 1, archer from 2, mage from 3.
    EXPECT_EQ(Views(0, 0), (std::vector<View>{View::Selected, View::NotBought, View::NotBought, View::NotBought}));
    // The default item is locked along with the rest: a closed category shows no worn item.
    EXPECT_EQ(Views(0, 1), std::vector<View>(4, View::Locked));
    EXPECT_EQ(LockedCaption(*ItemView(0, 1, 0)), "lvl 2");
    EXPECT_EQ(LockedCaption(*ItemView(0, 2, 3)), "lvl 3");
    // Showing the shop refreshes the shown tab.
    Platform::Prefs::SetInt("LevelIndex", 2);
    shop->Show();
    EXPECT_EQ(Views(0, 1), (std::vector<View>{View::Selected, View::NotBought, View::NotBought, View::NotBought}));
    EXPECT_EQ(Views(0, 2), std::vector<View>(4, View::Locked));
    EXPECT_EQ(Views(1, 0), std::vector<View>(3, View::Locked)) << "the weapons tab is refreshed when it is shown";
    // So does the next level (the launcher also counts the shown level on, 3 to 4: the mage
    // opens either way).
    Platform::Prefs::SetInt("LevelIndex", 3);
    // Show is not called this time: the event alone has to refresh the tab.
    Platform::UI::GameEvents::Send("StartNextLevel");
    EXPECT_EQ(Views(0, 2), (std::vector<View>{View::Selected, View::NotBought, View::NotBought, View::NotBought}));
}

TEST_F(ShopScreens, TappingWearsOnlyOwnedItemsAndTheUnitsChangeLookAtOnce) {
    auto* melee = dynamic_cast<UnitSkinsCategory*>(List(0, 0)->Category());
    ASSERT_NE(melee, nullptr);
    // Custom config 0 is item 1 of the list, the one the cases below buy and tap.
    const auto* knight = melee->GetCustomConfigs()[0];
    int changes = 0;
    // All three skin categories are heard, so a tap that changed the wrong one would be counted
    // too.
    for (size_t list = 0; list < 3; ++list)
        List(0, list)->Category()->OnSelectedChanged.Subscribe([&](CustomizerCategory&) { ++changes; });
    struct Case {
        const char* Name;
        size_t List, Item;
        bool Owned;
        int Changes;
    };
    // The order matters: the third case buys the knight and the purchase stays stored for the
    // fourth, so the case that taps it unowned has to come first.
    const Case cases[] = {
        {"not owned", 0, 1, false, 0},
        {"locked (archer, level 2)", 1, 1, false, 0},
        {"owned", 0, 1, true, 1},
        {"worn again: rebuilt once more", 0, 1, true, 1},
    };
    for (const Case& c : cases) {
        changes = 0;
        if (c.Owned) List(0, c.List)->Category()->SetBought(List(0, c.List)->ConfigsShopItems()[c.Item].first);
        // SetBought went straight to the category, past the shop, so the view is told to read the
        // state again before it is tapped.
        ItemView(0, c.List, c.Item)->UpdateState();
        ItemView(0, c.List, c.Item)->Select();
        EXPECT_EQ(changes, c.Changes) << c.Name;
    }
    EXPECT_EQ(melee->GetSelected(), knight);
    EXPECT_EQ(Views(0, 0), (std::vector<View>{View::Empty, View::Selected, View::NotBought, View::NotBought}))
        << "the highlight moved from the default item to the knight";
    // Every player unit on the field wears it.
    int players = 0;
    for (const auto* look : Platform::Object::FindObjectsOfType<Ironvale::UnitVisualization>()) {
        // Units dressed from another category are passed over; they have no reason to wear the
        // knight.
        if (look->UnitSkinsCategory() != melee) continue;
        ++players;
        EXPECT_EQ(look->SpawnedUnitSkinConfig(), knight);
    }
    // Without a single player unit the loop above would have checked nothing.
    EXPECT_GT(players, 0);
}

TEST_F(ShopScreens, ThePriceButtonReadsTheShownTabsNextPriceAndNeedsTheCoins) {
    shop->Show();
    engine->RunFrames(1);
    auto* button = Platform::GameObject::Find("BuyCoins")->GetComponent<Platform::UI::Button>();
    auto* cost = Platform::GameObject::Find("BuyCoins")->GetTransform().Find("Cost")->GetGameObject().GetComponent<Platform::UI::Text>();
    struct Case {
        size_t Tab;
        int32_t Coins;
        const char* Text;
        bool Interactable;
    };
    // The first skin costs 300 and the first weapon 250. Having exactly the price is enough, one
    // coin less is not. Between the second and third case the coins stay at 300, so there the
    // button has to follow the tab alone.
    const Case cases[] = {{0, 0, "300", false}, {0, 300, "300", true}, {1, 300, "250", true}, {1, 249, "250", false}};
    for (const Case& c : cases) {
        SelectTab(c.Tab);
        // Adds the difference to reach an exact amount, whatever the wallet held: from 300 to 249
        // it adds -51. The text and the button are read with no frame in between, so they must
        // follow at once.
        Wallet().AddCoins(c.Coins - Wallet().GetCoins());
        EXPECT_EQ(cost->GetText(), c.Text) << c.Tab << " " << c.Coins;
        EXPECT_EQ(button->Interactable(), c.Interactable) << c.Tab << " " << c.Coins;
    }
}

TEST_F(ShopScreens, TheBadgeAndTheOpenControlFollowCoinsAndTheLevel) {
    Platform::GameObject* open = Platform::GameObject::Find("ShopEntry")->GetTransform().Find("Shop") != nullptr
                                     ? &Platform::GameObject::Find("ShopEntry")->GetTransform().Find("Shop")->GetGameObject()
                                     : nullptr;
    ASSERT_NE(open, nullptr);
    Platform::GameObject& badge = open->GetTransform().Find("Badge")->GetGameObject();
    // Level 1: weapons are locked, the first skin costs 300.
    struct Case {
        int32_t Coins;
        bool Badge;
    };
    // 250 coins would pay for the first weapon, but that tab is locked at level 1 and must not
    // light the badge. 300 pays for the first skin; back at 0 the badge has to go out again.
    for (const Case c : {Case{250, false}, Case{300, true}, Case{0, false}}) {
        Wallet().AddCoins(c.Coins - Wallet().GetCoins());
        EXPECT_EQ(badge.ActiveSelf(), c.Badge) << c.Coins;
    }
    EXPECT_TRUE(open->ActiveSelf());
    // Sent and checked without running a frame: the control hides while the path is drawn and
    // returns when the level starts.
    Platform::UI::GameEvents::Send("PathDrawingStart");
    EXPECT_FALSE(open->ActiveSelf());
    Platform::UI::GameEvents::Send("LevelStarted");
    EXPECT_TRUE(open->ActiveSelf());
}

TEST_F(ShopScreens, TheRouletteFlashesOnRealTimeAndThePurchaseEffectLastsUntilTheShopCloses) {
    // Exactly the first skin's price, so one purchase empties the wallet.
    Gameplay::Coins::CoinsPrefs::SetCoinsCount(300);
    Platform::UI::GameEvents::Send("OpenShop");
    EXPECT_TRUE(shop->IsShown());
    // The open shop stops scaled time. A roulette driven by it would never advance, so the
    // flashing below also shows that it runs on real time.
    EXPECT_EQ(Platform::Time::TimeScale(), 0.f);
    // The coins leave at the press, before the roulette has shown what was bought.
    shop->GetForCoinsButton();
    EXPECT_EQ(Wallet().GetCoins(), 0);
    // Every frame of the flashing shows one item of the melee list flashed, on the page it is on.
    int flashedFrames = 0;
    // At level 1 the other skin categories are locked, so the flashing is looked for in the melee
    // list alone. More than 30 flashes in 50 frames leaves room for frames with nothing lit.
    for (int frame = 0; frame < 50; ++frame) {
        engine->RunFrames(1);
        for (const auto& [config, view] : List(0, 0)->ConfigsShopItems())
            if (view->CurrentView() == View::Roulette) {
                ++flashedFrames;
                EXPECT_TRUE(view->GetGameObject().ActiveSelf()) << "the list pages to the flashed item";
            }
    }
    EXPECT_GT(flashedFrames, 30);
    // Time for the roulette to end and the won item to be put on.
    engine->RunFrames(20);
    int worn = 0;
    for (const auto& [config, view] : List(0, 0)->ConfigsShopItems()) worn += view->CurrentView() == View::Selected ? 1 : 0;
    EXPECT_EQ(worn, 1);
    EXPECT_NE(List(0, 0)->Category()->GetSelected(), List(0, 0)->Category()->GetDefault()) << "bought and worn";
    EXPECT_EQ(shop->Roulette()->SpawnedEffectsCount(), 1u);
    // Closing has to undo both things opening and buying left behind: the effect is cleared and
    // time runs at 1 again.
    Platform::UI::GameEvents::Send("CloseShop");
    engine->RunFrames(1);
    EXPECT_EQ(shop->Roulette()->SpawnedEffectsCount(), 0u);
    EXPECT_EQ(Platform::Time::TimeScale(), 1.f);
}

TEST_F(ShopScreens, ALongCategoryPagesAndEveryPageHoldsAtMostThree) {
    CustomizerCategoryShopList* melee = List(0, 0);
    // Four items at three a page make two pages: items 0 to 2 on page 0, and item 3 alone on page
    // 1.
    ASSERT_EQ(melee->PageCount(), 2);
    const auto shown = [&] {
        int count = 0;
        for (const auto& [config, view] : melee->ConfigsShopItems()) count += view->GetGameObject().ActiveSelf() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(shown(), 3);
    melee->ShowPage(1);
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(melee->ConfigsShopItems()[3].second->GetGameObject().ActiveSelf());
    // Pages count from 0, so the last is 1 and a request for 7 stops there.
    melee->ShowPage(7);
    EXPECT_EQ(melee->Page(), 1) << "clamped";
    EXPECT_EQ(List(1, 0)->PageCount(), 1) << "three weapons fit";
}

TEST_F(ShopScreens, AnItemShowsItsIconWhenThePictureLoadsAndANeutralTileOtherwise) {
    struct Case {
        const char* Icon;
        bool Shown;
    };
    CustomizerShopItem* view = ItemView(0, 0, 1);
    // The list hands out const configs, but the test has to change the icon name. The config is
    // the category's own item, not a copy, so the kept name is put back at the end.
    auto* config = const_cast<Gameplay::UnitsCustomizer::CustomizerObjectConfig*>(List(0, 0)->ConfigsShopItems()[1].first);
    const std::string kept = config->Icon;
    log = std::make_unique<Platform::LogCapture>();  // the pictures' lines only
    for (const Case c : {Case{"", false}, Case{"sprites/coin", true}, Case{"sprites/icons/skins/none_such", false},
                         Case{"../../etc/passwd", false}}) {
        // The name is set before SetUp, which takes the icon from the config. One view serves all
        // the cases, so the failing names after sprites/coin also show that an earlier picture
        // does not linger.
        config->Icon = c.Icon;
        view->SetUp(List(0, 0)->Category(), config);
        EXPECT_EQ(view->ShowsIcon(), c.Shown) << c.Icon;
    }
    config->Icon = kept;
    EXPECT_EQ(log->Count(Platform::LogLevel::Error), 0u) << "a missing picture is no error";
}

}  // namespace
}  // namespace CustomizerTesting
