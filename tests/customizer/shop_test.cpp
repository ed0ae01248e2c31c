// The shop's purchases: prices from the group's list, the random pick, coins taken only for a
// picked item, the roulette on real time, pausing while open, and a purchase kept whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/game_time.h"
#include "flow/rewarded_ads.h"
#include "platform/core/time.h"
#include "shop_world.h"

namespace CustomizerTesting {
namespace {

using Gameplay::Coins::CoinsPrefs;

// Only Error lines count, and the text may sit anywhere in the line, so a longer message around it
// still matches.
int ErrorsSaying(const Platform::LogCapture& log, const std::string& text) {
    int count = 0;
    for (const auto& line : log.Lines())
        if (line.Level == Platform::LogLevel::Error && line.Text.find(text) != std::string::npos) ++count;
    return count;
}

// The price index is the number of custom items owned plus those paid for but not yet revealed,
// held at the last entry. With {100, 200, 400}, one owned and one pending give index 2, so 400;
// three owned would be index 3 and stay at 400.
TEST_F(ShopWorld, PriceFollowsTheListByCustomItemsOwnedAndPaidFor) {
    struct Case {
        std::vector<int32_t> List;
        int Owned;
        int Pending;
        int32_t Price;
    };
    const Case cases[] = {
        {{100, 200, 400}, 0, 0, 100}, {{100, 200, 400}, 1, 0, 200}, {{100, 200, 400}, 2, 0, 400},
        {{100, 200, 400}, 3, 0, 400},  // beyond the end: the last entry
        {{100, 200, 400}, 1, 1, 400},  // an item being revealed counts as owned
        {{}, 2, 0, 0},                 // no entry at all sells for nothing
    };
    for (const Case& c : cases) {
        // Ownership and pending payments live in the stored settings, so each row has to wipe what
        // the row before left or its count would start too high.
        Platform::Prefs::DeleteAll();
        prices.itemsPrice = c.List;
        for (int i = 0; i < c.Owned; ++i) swords.SetBought(Sword(static_cast<size_t>(i)));
        // Pending items start right after the owned ones, so no sword is counted twice: with one
        // of each, the axe is owned and the mace is pending.
        for (int i = 0; i < c.Pending; ++i) ASSERT_TRUE(ShopPurchases::PayWithAd(swords, Sword(static_cast<size_t>(c.Owned + i))));
        // The default item is owned from the start and never counts.
        EXPECT_EQ(configuration.shopGroups[0].CurrentCost(), c.Price) << c.Owned << " owned, " << c.Pending << " pending";
    }
    EXPECT_EQ(configuration.shopGroups[1].CurrentCost(), 0) << "a group without a price list";
}

// A purchase has two stages: the coins go and the item is marked pending in the same call, and
// ownership and selection follow only when the roulette ends.
TEST_F(ShopWorld, CoinPurchaseTakesThePriceAtOnceAndRevealsTheItemAfterTheRoulette) {
    wallet.AddCoins(1000);
    int selections = 0;
    swords.OnSelectedChanged.Subscribe([&](CustomizerCategory&) { ++selections; });
    shop->GetForCoinsButton();
    EXPECT_EQ(wallet.GetCoins(), 900);
    EXPECT_EQ(Pending(), 1) << "paid for, waiting for the roulette";
    EXPECT_TRUE(OwnedSwords().empty());
    EXPECT_EQ(roulette->RunningCount(), 1);
    // This runs 1.2 s, past the 0.9 s that six flashes of 0.15 s take, so the reveal is over when
    // the checks begin.
    RunRoulette();
    EXPECT_EQ(roulette->RunningCount(), 0);
    ASSERT_EQ(OwnedSwords().size(), 1u);
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(swords.GetSelected()->Key, OwnedSwords()[0]) << "bought and worn";
    EXPECT_GE(selections, 1);
    EXPECT_GE(shopUpdates, 1) << "the price shown must refresh";
    EXPECT_EQ(configuration.shopGroups[0].CurrentCost(), 200);
}

// Opening the shop sets the time scale to 0. A roulette on scaled time would stand still here and
// leave the item pending for as long as the shop was open.
TEST_F(ShopWorld, TheRouletteRunsOnRealTimeWhileTheGameIsPaused) {
    wallet.AddCoins(100);
    shop->Show();
    EXPECT_EQ(Platform::Time::TimeScale(), 0.f);
    shop->GetForCoinsButton();
    RunRoulette();
    EXPECT_EQ(OwnedSwords().size(), 1u);
    EXPECT_EQ(Platform::Time::TimeScale(), 0.f) << "still open";
}

// Every row must end with the coins it began with, no new item and nothing pending. AdWatched is
// true in the sold-out ad row to show that even an ad that would succeed gives nothing there.
TEST_F(ShopWorld, PurchasesThatFindNothingOrCannotPayChangeNothing) {
    struct Case {
        const char* Name;
        int32_t Coins;
        int LevelIndex;
        bool SoldOut;     // every sword owned beforehand
        bool ForAd;
        bool AdWatched;
        int Errors;       // "nothing to buy" lines
    };
    const Case cases[] = {
        {"too few coins", 99, 1, false, false, false, 0},
        {"sold out, for coins", 5000, 1, true, false, false, 1},
        {"sold out, for an ad", 0, 1, true, true, true, 1},
        {"ad cancelled", 0, 1, false, true, false, 0},
    };
    for (const Case& c : cases) {
        Platform::Prefs::DeleteAll();
        // The wipe also removed the level that SetUp stored. Level 1 keeps the bows closed, so
        // owning the three swords is enough to sell out the first group.
        Platform::Prefs::SetInt("LevelIndex", c.LevelIndex);
        CoinsPrefs::SetCoinsCount(c.Coins);
        if (c.SoldOut)
            for (const CustomizerObjectConfig* item : swords.GetCustomConfigs()) swords.SetBought(item);
        int asked = 0;
        // The stub answers inside the request itself and holds references to this row's locals,
        // which is why it is replaced at the end of the row.
        Interface::SetRewardedRequest([&](Interface::RewardedAction done, Interface::RewardedAction failed, const std::string& source) {
            ++asked;
            EXPECT_EQ(source, "buy skin");
            (c.AdWatched ? done : failed)();
        });
        log = std::make_unique<Platform::LogCapture>();
        if (c.ForAd) shop->GetForAdsButton();
        else shop->GetForCoinsButton();
        // Runs even where no roulette is expected, so that one started by mistake would finish and
        // show up as an owned item.
        RunRoulette();
        EXPECT_EQ(wallet.GetCoins(), c.Coins) << c.Name;
        EXPECT_EQ(OwnedSwords().size(), c.SoldOut ? 3u : 0u) << c.Name;
        EXPECT_EQ(Pending(), 0) << c.Name;
        // Too few coins logs nothing, because an item was found and only the payment failed; the
        // message belongs to an empty pick.
        EXPECT_EQ(ErrorsSaying(*log, "Нет доступных скинов"), c.Errors) << c.Name;
        // The pick comes before the ad request: the cancelled row asks once, the sold-out row not
        // at all.
        EXPECT_EQ(asked, c.ForAd && !c.SoldOut ? 1 : 0) << c.Name << ": no ad is shown when nothing is left";
        Interface::SetRewardedRequest({});
    }
    log = std::make_unique<Platform::LogCapture>();
}

TEST_F(ShopWorld, AWatchedAdBuysForFreeAndAnItemLockedByLevelIsNeverPicked) {
    Interface::SetRewardedRequest([](Interface::RewardedAction done, Interface::RewardedAction, const std::string&) { done(); });
    // Bows open from level 5; three swords to buy. Every pick is a sword, until none is left.
    for (int i = 0; i < 3; ++i) {
        shop->GetForAdsButton();
        RunRoulette();
    }
    EXPECT_EQ(OwnedSwords().size(), 3u);
    EXPECT_FALSE(bows.IsBought(bows.GetCustomConfigs()[0]));
    EXPECT_EQ(wallet.GetCoins(), 0);
    // With the swords gone the longbow is the only candidate left, so the random pick has one
    // possible result. Level 5 itself already counts as open.
    RandomShopItem item;
    EXPECT_FALSE(shop->TryGetRandomSkin(item)) << "the longbow is locked";
    Platform::Prefs::SetInt("LevelIndex", 5);
    ASSERT_TRUE(shop->TryGetRandomSkin(item));
    EXPECT_EQ(item.Config->Key, "longbow");
    Interface::SetRewardedRequest({});
}

// Two swords owned make the price the third entry, 400, which empties the wallet exactly.
TEST_F(ShopWorld, TheLastItemIsBoughtAtOnceWithItsEffect) {
    Platform::GameObject& effect = Platform::GameObject::Create("Effect");
    effect.SetActive(false);
    roulette->SetBuyEffect(&effect);
    swords.SetBought(Sword(0));
    swords.SetBought(Sword(1));
    wallet.AddCoins(400);
    // The pick still holds the spear; no decoys, so no flashing: owned before any frame runs.
    shop->GetForCoinsButton();
    EXPECT_EQ(roulette->RunningCount(), 0);
    EXPECT_EQ(OwnedSwords().size(), 3u);
    EXPECT_EQ(wallet.GetCoins(), 0);
}

TEST_F(ShopWorld, ClosingRemovesThePurchaseEffectsAndResumesTheGame) {
    // A stand-in for the item's view, for the effect to sit on.
    Platform::GameObject& effect = Platform::GameObject::Create("Effect");
    roulette->SetBuyEffect(&effect);
    Platform::GameObject& view = Platform::GameObject::Create("View");
    auto& item = view.AddComponent<Interface::CustomizerUI::CustomizerShopItem>();
    shop->Show();
    // Two effects on one item are both counted, so closing has to clear the whole set and not just
    // the latest.
    roulette->SpawnBoughtEffect(&item);
    roulette->SpawnBoughtEffect(&item);
    EXPECT_EQ(roulette->SpawnedEffectsCount(), 2u);
    shop->Hide();
    engine->RunFrames(1);
    EXPECT_EQ(roulette->SpawnedEffectsCount(), 0u);
    EXPECT_EQ(Platform::Time::TimeScale(), 1.f);
    EXPECT_FALSE(Ironvale::GameTime::IsGamePaused());
}

// Three purchases are made with no frame between them, so the later picks and prices must already
// take the pending items into account: 100 + 200 + 400 leaves 300 of 1000.
TEST_F(ShopWorld, ASecondPurchaseDuringTheRouletteNeverPicksTheItemBeingRevealedAndPaysTheNextPrice) {
    // The pick is random, and a repeated item might appear with some seeds only, hence a range of
    // them.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Platform::Prefs::DeleteAll();
        Platform::Prefs::SetInt("LevelIndex", 1);
        Platform::Random::InitState(seed);
        CoinsPrefs::SetCoinsCount(1000);
        shop->GetForCoinsButton();
        shop->GetForCoinsButton();
        shop->GetForCoinsButton();
        EXPECT_EQ(wallet.GetCoins(), 1000 - 100 - 200 - 400) << "seed " << seed;
        // Three different items: two being revealed, the third (the last one left) owned at once.
        EXPECT_EQ(Pending(), 2) << "seed " << seed;
        EXPECT_EQ(OwnedSwords().size(), 1u) << "seed " << seed;
        // Roulettes run side by side; a new purchase does not cut short the ones before it.
        EXPECT_EQ(roulette->RunningCount(), 2);
        RunRoulette();
        EXPECT_EQ(OwnedSwords().size(), 3u) << "seed " << seed;
        EXPECT_EQ(Pending(), 0);
    }
}

TEST_F(ShopWorld, APurchaseLeftPaidForByAnEndedRunIsOwnedAndWornAtTheNextStart) {
    wallet.AddCoins(100);
    // Paying directly, without the shop, leaves the state of a run that ended before the reveal:
    // coins taken, item pending, not owned.
    ASSERT_TRUE(ShopPurchases::PayWithCoins(wallet, 100, swords, Sword(1)));
    // The wallet is empty by now, so a price of 0 makes sure that the refusal comes from the
    // pending mark and not from a lack of coins.
    EXPECT_FALSE(ShopPurchases::PayWithCoins(wallet, 0, swords, Sword(1))) << "paid for once only";
    EXPECT_EQ(ShopPurchases::CompleteLeftOver(configuration), 1);
    EXPECT_TRUE(swords.IsBought(Sword(1)));
    EXPECT_EQ(swords.GetSelected(), Sword(1));
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(wallet.GetCoins(), 0);
    // The first call cleared the pending mark, so repeating it completes nothing more.
    EXPECT_EQ(ShopPurchases::CompleteLeftOver(configuration), 0);
}

// The notice goes out on payment, with no roulette run here, and its balance is the one after the
// price is taken: 250 - 100 = 150. An ad purchase reports price 0.
TEST_F(ShopWorld, ThePurchaseNoticeCarriesItemPriceAndBalance) {
    std::vector<ShopPurchase> seen;
    ShopPurchases::OnPurchased().Subscribe([&](const ShopPurchase& p) { seen.push_back(p); });
    wallet.AddCoins(250);
    ASSERT_TRUE(ShopPurchases::PayWithCoins(wallet, 100, swords, Sword(2)));
    ASSERT_TRUE(ShopPurchases::PayWithAd(swords, Sword(0)));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Item, "WEAPON_sword_spear");
    EXPECT_EQ(seen[0].Price, 100);
    EXPECT_EQ(seen[0].Balance, 150);
    EXPECT_FALSE(seen[0].ForAd);
    EXPECT_EQ(seen[1].Item, "WEAPON_sword_axe");
    EXPECT_EQ(seen[1].Price, 0);
    EXPECT_TRUE(seen[1].ForAd);
}

TEST_F(ShopWorld, TheBadgeAsksForAnAffordableGroupWithAnItemNeitherOwnedNorWorn) {
    struct Case {
        const char* Name;
        int32_t Coins;
        int LevelIndex;
        int SwordsOwned;
        bool Available;
    };
    // With 99 coins the weapons cost 100, yet the staffs have no price list and the orb is unsold,
    // so the answer is still yes. The last row is at level 5, where the longbow is open and must
    // be owned as well.
    const Case cases[] = {
        {"first price affordable", 100, 1, 0, true},
        {"below the price, but a free group still sells", 99, 1, 0, true},
        {"everything owned, free group sold out", 1000, 5, 3, false},
    };
    for (const Case& c : cases) {
        Platform::Prefs::DeleteAll();
        Platform::Prefs::SetInt("LevelIndex", c.LevelIndex);
        for (int i = 0; i < c.SwordsOwned; ++i) swords.SetBought(Sword(static_cast<size_t>(i)));
        if (!c.Available) {
            bows.SetBought(bows.GetCustomConfigs()[0]);
            staffs.SetBought(staffs.GetCustomConfigs()[0]);
        }
        EXPECT_EQ(configuration.IsAnyItemAvailableToBuy(c.Coins), c.Available) << c.Name;
    }
    // Without the free group: the price decides.
    configuration.shopGroups.pop_back();
    // Makes the swords unowned again, which brings the price back to the first entry: 99 falls
    // short and 100 is just enough.
    Platform::Prefs::DeleteAll();
    EXPECT_FALSE(configuration.IsAnyItemAvailableToBuy(99));
    EXPECT_TRUE(configuration.IsAnyItemAvailableToBuy(100));
}

}  // namespace
}  // namespace CustomizerTesting
