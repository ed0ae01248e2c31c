/*
 * Moves a shop item through two stored steps: paying writes a pending record, and completing swaps
 * that record for ownership. Payment by coins and by ad go through the same eligibility check and
 * raise the same event once their writes are done. The sweep for left-over records reuses the
 * normal completion step and then puts the item on.
 */
#include "customizer/shop_purchases.h"

#include "customizer/customizer_category.h"
#include "customizer/customizer_shop_configuration.h"
#include "flow/coins_count_channel.h"
#include "flow/coins_prefs.h"
#include "platform/core/engine_state.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace Gameplay::UnitsCustomizer {
namespace {

// Built on first use and separate for each thread, so a purchase reaches listeners that subscribed
// on the thread it is made on.
Platform::Event<const ShopPurchase&>& Purchased() {
    thread_local Platform::Event<const ShopPurchase&> event;
    return event;
}
// The constant exists for its initialiser, which registers the clean-up: listeners of an engine
// that has ended must not be called by the next one.
[[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] { Purchased().Clear(); });

// The null test comes first because the calls after it are handed the item.
bool Payable(const CustomizerCategory& category, const CustomizerObjectConfig* item) {
    return item != nullptr && category.Contains(item) && !category.IsBought(item) &&
           !ShopPurchases::IsPending(category, item);
}

}  // namespace

std::string ShopPurchases::PendingKey(const CustomizerCategory& category, const CustomizerObjectConfig* item) {
    return std::string(PendingPrefix) + category.ItemKey(item).GetKey();
}

bool ShopPurchases::IsPending(const CustomizerCategory& category, const CustomizerObjectConfig* item) {
    // A missing key reads as 0, so an item that was never paid for is not pending.
    return item != nullptr && Platform::Prefs::GetInt(PendingKey(category, item), 0) == 1;
}

bool ShopPurchases::PayWithCoins(Coins::CoinsCountChannel& wallet, int32_t price, const CustomizerCategory& category,
                                 const CustomizerObjectConfig* item) {
    if (!Payable(category, item) || !wallet.CanTakeCoins(price)) return false;
    {
        // The wallet's listeners run inside the batch and see the new balance.
        Platform::Prefs::Batch batch;
        // The coins go before the record is written, so a refusal here leaves no record behind.
        if (!wallet.TryTakeCoins(price)) return false;
        Platform::Prefs::SetInt(PendingKey(category, item), 1);
    }
    // The batch closed with the braces above. With 500 coins and a price of 200, listeners get
    // price 200 and balance 300, provided no wallet listener moved coins meanwhile.
    if (!Purchased().Empty()) Purchased().Invoke({category.ItemKey(item).GetKey(), price, wallet.GetCoins(), false});
    return true;
}

bool ShopPurchases::PayWithAd(const CustomizerCategory& category, const CustomizerObjectConfig* item) {
    if (!Payable(category, item)) return false;
    Platform::Prefs::SetInt(PendingKey(category, item), 1);
    // There is no wallet in this call, so the balance comes from the stored count.
    if (!Purchased().Empty()) Purchased().Invoke({category.ItemKey(item).GetKey(), 0, Coins::CoinsPrefs::GetCoinsCount(), true});
    return true;
}

bool ShopPurchases::Complete(CustomizerCategory& category, const CustomizerObjectConfig* item) {
    // The record is the proof of payment. A second call for the same item finds it deleted and
    // returns false.
    if (!IsPending(category, item)) return false;
    Platform::Prefs::Batch batch;
    category.SetBought(item);
    Platform::Prefs::DeleteKey(PendingKey(category, item));
    return true;
}

int32_t ShopPurchases::CompleteLeftOver(const CustomizerShopConfiguration& configuration) {
    int32_t completed = 0;
    for (const CustomizeShopGroup& group : configuration.shopGroups) {
        for (const auto& ref : group.Categories) {
            CustomizerCategory* category = ref.Get();
            if (category == nullptr) continue;
            for (const CustomizerObjectConfig* item : category->GetCustomConfigs()) {
                // An item listed in two groups is counted once, since its record is gone by the
                // second visit.
                if (!Complete(*category, item)) continue;
                category->SetSelected(item);
                Platform::Log::Info(Platform::Format("[SHOP] Purchase of |{0}| completed after a restart",
                                                     category->ItemKey(item).GetKey()));
                ++completed;
            }
        }
    }
    return completed;
}

Platform::Event<const ShopPurchase&>& ShopPurchases::OnPurchased() { return Purchased(); }

}  // namespace Gameplay::UnitsCustomizer
