/*
 * Puts change notices around the stored balance: both mutators read it, let CoinsPrefs write, then
 * raise one event carrying the readings from before and after.
 */
#include "flow/coins_count_channel.h"

#include "flow/coins_prefs.h"
#include "platform/assets/reflection.h"

namespace Gameplay::Coins {

void CoinsCountChannel::AddCoins(int32_t addCount) {
    const int32_t before = CoinsPrefs::GetCoinsCount();
    CoinsPrefs::AddCoinsCount(addCount);
    // Read back instead of computed as before + addCount because the store clamps: adding 10 when
    // 5 below the 32-bit maximum reports a change of 5.
    const int32_t after = CoinsPrefs::GetCoinsCount();
    if (!OnCoinsCountChanged.Empty()) OnCoinsCountChanged.Invoke({before, after});
}

bool CoinsCountChannel::TryTakeCoins(int32_t takeCount) {
    const int32_t before = CoinsPrefs::GetCoinsCount();
    if (!CoinsPrefs::TryTakeCoins(takeCount)) return false;
    const int32_t after = CoinsPrefs::GetCoinsCount();
    if (!OnCoinsCountChanged.Empty()) OnCoinsCountChanged.Invoke({before, after});
    return true;
}

int32_t CoinsCountChannel::GetCoins() const { return CoinsPrefs::GetCoinsCount(); }

bool CoinsCountChannel::CanTakeCoins(int32_t amount) const { return CoinsPrefs::CanTakeCoins(amount); }

}  // namespace Gameplay::Coins

IRONVALE_REGISTER_ASSET(Gameplay::Coins::CoinsCountChannel)
