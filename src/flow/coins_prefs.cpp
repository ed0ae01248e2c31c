/*
 * Keeps the balance as one integer setting, with a missing key read as 0, and does its sums in 64
 * bits before clamping them for the write.
 */
#include "flow/coins_prefs.h"

#include <algorithm>
#include <limits>

#include "platform/prefs/prefs.h"

namespace Gameplay::Coins {

namespace {
int32_t Clamped(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

int32_t CoinsPrefs::GetCoinsCount() { return Platform::Prefs::GetInt(Key, 0); }

void CoinsPrefs::SetCoinsCount(int32_t count) { Platform::Prefs::SetInt(Key, count); }

void CoinsPrefs::AddCoinsCount(int32_t addCount) {
    // The balance is widened before the addition, so 2147483647 + 1 becomes 2147483648 and is
    // stored as 2147483647.
    Platform::Prefs::SetInt(Key, Clamped(static_cast<int64_t>(GetCoinsCount()) + addCount));
}

bool CoinsPrefs::CanTakeCoins(int32_t takeCount) { return GetCoinsCount() >= takeCount; }

bool CoinsPrefs::TryTakeCoins(int32_t takeCount) {
    const int32_t balance = GetCoinsCount();
    if (balance < takeCount) return false;
    Platform::Prefs::SetInt(Key, Clamped(static_cast<int64_t>(balance) - takeCount));
    return true;
}

}  // namespace Gameplay::Coins
