// The real program, buying shop items one after another (several roulettes at once), killed
// outright at random moments and started again: whatever the moment, the coins spent are exactly
// the prices of the items owned or being revealed, and a start completes every purchase left.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "customizer/customizer_shop_configuration.h"
#include "customizer/shop_purchases.h"
#include "flow/coins_prefs.h"
#include "platform/assets/asset_store.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace CustomizerTesting {
namespace {

namespace fs = std::filesystem;
using namespace Gameplay::UnitsCustomizer;

constexpr int32_t kStartCoins = 20000;

int Count(const fs::path& file, const std::string& text) {
    const std::string trace = Testing::ReadWhole(file);
    int count = 0;
    for (size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++count;
    return count;
}

// Waits until the trace holds `count` lines with `text`: false when the game ended or `seconds`
// went by first. The game is not reaped (the caller kills and reaps it).
bool WaitFor(pid_t game, const fs::path& trace, const std::string& text, int count, int seconds) {
    return Testing::WaitWhileRunning(game, seconds, [&] { return Count(trace, text) >= count; });
}

// Sum of the prices paid for the first n purchases of a group.
int32_t PaidFor(const CustomizeShopGroup& group, int32_t n) {
    const CustomizerGroupPrice* prices = group.groupPrices.Get();
    if (prices == nullptr || prices->ItemsPrice().empty()) return 0;
    int32_t sum = 0;
    for (int32_t i = 0; i < n; ++i)
        sum += prices->ItemsPrice()[std::min<size_t>(static_cast<size_t>(i), prices->ItemsPrice().size() - 1)];
    return sum;
}

struct Books {
    int32_t Spent = 0;
    int32_t Owed = 0;  // what the items owned or being revealed cost
    int32_t Owned = 0;
    int32_t Pending = 0;
    int32_t WornPerCategoryOverOne = 0;
    int32_t Items = 0;  // custom items on sale
};

Books Read(const fs::path& data, const CustomizerShopConfiguration& shop) {
    Books books;
    EXPECT_TRUE(Platform::Prefs::Open(data));
    EXPECT_TRUE(Platform::Prefs::CheckIntegrity());
    books.Spent = kStartCoins - Gameplay::Coins::CoinsPrefs::GetCoinsCount();
    for (const CustomizeShopGroup& group : shop.shopGroups) {
        books.Owed += PaidFor(group, group.OwnedCount());
        for (const auto& ref : group.Categories) {
            const CustomizerCategory* category = ref.Get();
            int worn = category->IsSelected(category->GetDefault()) ? 1 : 0;
            for (const CustomizerObjectConfig* item : category->GetCustomConfigs()) {
                ++books.Items;
                books.Owned += category->IsBought(item) ? 1 : 0;
                books.Pending += ShopPurchases::IsPending(*category, item) ? 1 : 0;
                worn += category->IsSelected(item) ? 1 : 0;
            }
            books.WornPerCategoryOverOne += worn > 1 ? 1 : 0;
        }
    }
    Platform::Prefs::Close();
    return books;
}

TEST(ShopKill, CoinsSpentAlwaysMatchTheItemsOwnedOrBeingRevealed) {
    const Testing::TempDir temp("ironvale-shop-kill");
    const fs::path data = temp.Path() / "data";
    Platform::AssetStore::SetRoot(IRONVALE_SHIPPED_ASSETS);
    const CustomizerShopConfiguration* shop = nullptr;
    {
        // Only the keys and prices matter here: the items' model templates need a running game.
        const Platform::LogCapture quiet;
        shop = Platform::AssetStore::Load<CustomizerShopConfiguration>("settings/customizer/ShopConfiguration");
    }
    ASSERT_NE(shop, nullptr);
    // Every category open, coins for everything.
    ASSERT_TRUE(Platform::Prefs::Open(data));
    Platform::Prefs::SetInt("LevelIndex", 6);
    Gameplay::Coins::CoinsPrefs::SetCoinsCount(kStartCoins);
    Platform::Prefs::Close();

    const fs::path trace = temp.Path() / "trace.jsonl";
    const std::vector<std::string> run = {IRONVALE_PROGRAM, "sim", "--session", "--script",
                                          IRONVALE_SHOP_SCRIPTS "/buy_in_a_row.session.json", "--trace", trace.string(),
                                          "--assets", IRONVALE_SHIPPED_ASSETS, "--data-dir", data.string()};
    // Kills land once the shop is open, after a random number of this run's purchases and a
    // random pause: however fast the machine runs the game, they fall among the purchases.
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> purchases(0, 3);
    std::uniform_int_distribution<int> pause(0, 400);  // ms
    int pendingSeen = 0;
    int previousOwned = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        fs::remove(trace);
        const pid_t game = Testing::SpawnQuiet(run);
        ASSERT_GT(game, 0);
        if (WaitFor(game, trace, "\"level_load\"", 1, 60)) {
            WaitFor(game, trace, "\"purchase\"", purchases(random), 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        }
        ASSERT_TRUE(Testing::KillOutright(game)) << "attempt " << attempt << ": the game ended by itself";
        const Books books = Read(data, *shop);
        EXPECT_EQ(books.Spent, books.Owed) << "attempt " << attempt << ": " << books.Owned << " owned, " << books.Pending
                                           << " being revealed";
        EXPECT_EQ(books.WornPerCategoryOverOne, 0) << "attempt " << attempt;
        EXPECT_GE(books.Owned + books.Pending, previousOwned) << "nothing paid for is lost";
        previousOwned = books.Owned + books.Pending;
        pendingSeen += books.Pending;
        if (books.Owned + books.Pending == books.Items) break;  // sold out: nothing more to interrupt
    }
    // A start that is left alone completes what the last kill interrupted.
    const pid_t last = Testing::SpawnQuiet({IRONVALE_PROGRAM, "sim", "--session", "--max-seconds", "1", "--assets",
                              IRONVALE_SHIPPED_ASSETS, "--data-dir", data.string()});
    ASSERT_GT(last, 0);
    EXPECT_TRUE(Testing::EndsWell(last));
    const Books books = Read(data, *shop);
    EXPECT_EQ(books.Pending, 0);
    EXPECT_EQ(books.Spent, books.Owed);
    EXPECT_GT(books.Owned, 0) << "the kills never let a purchase through: the test proves nothing";
    // Informational: how often a kill landed during a roulette.
    std::cout << "purchases caught mid-roulette: " << pendingSeen << ", owned at the end: " << books.Owned << "\n";
}

}  // namespace
}  // namespace CustomizerTesting
