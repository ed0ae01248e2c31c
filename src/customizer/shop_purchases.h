#pragma once
// A purchase kept whole across a kill. Paying and owning are far apart in time (the roulette runs
// between them), so a purchase leaves a record, "PENDING_PURCHASE_" + item key, written in the
// same stored-settings batch as the payment. Revealing the item makes it owned and drops the
// record in one batch; a record still there at the next start (the process died during the
// roulette) is completed then. So the coins are gone exactly when the item is owned or about to
// be, and a kill at any moment leaves both changes or neither.
//
// An item with a record counts as owned for the price of the next purchase and is never offered
// to another purchase.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/event.h"

namespace Gameplay::Coins {
class CoinsCountChannel;
}

namespace Gameplay::UnitsCustomizer {

class CustomizerCategory;
class CustomizerObjectConfig;
class CustomizerShopConfiguration;

// One purchase as the game saw it: item key ("SKIN_archer_scout"), the coins paid (0 for an ad),
// the balance after it, and whether an ad paid for it.
struct ShopPurchase {
    std::string Item;
    int32_t Price = 0;
    int32_t Balance = 0;
    bool ForAd = false;
};

class ShopPurchases {
public:
    static constexpr std::string_view PendingPrefix = "PENDING_PURCHASE_";

    [[nodiscard]] static std::string PendingKey(const CustomizerCategory& category, const CustomizerObjectConfig* item);
    [[nodiscard]] static bool IsPending(const CustomizerCategory& category, const CustomizerObjectConfig* item);

    // Takes `price` from the wallet and records the item as paid for, together. False, changing
    // nothing, when the wallet holds less or the item is owned or already paid for.
    static bool PayWithCoins(Coins::CoinsCountChannel& wallet, int32_t price, const CustomizerCategory& category,
                             const CustomizerObjectConfig* item);
    // Records the item as paid for by an ad. False when it is owned or already paid for.
    static bool PayWithAd(const CustomizerCategory& category, const CustomizerObjectConfig* item);
    // The item becomes owned and its record goes, together. False when it had no record.
    static bool Complete(CustomizerCategory& category, const CustomizerObjectConfig* item);
    // Completes every record left by an earlier run (owned and worn); the number completed.
    static int32_t CompleteLeftOver(const CustomizerShopConfiguration& configuration);

    // Every purchase paid for in this engine, after its stored batch is committed.
    [[nodiscard]] static Platform::Event<const ShopPurchase&>& OnPurchased();
};

}  // namespace Gameplay::UnitsCustomizer
