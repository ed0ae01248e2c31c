#pragma once
// The player's coin balance in stored settings ("COINS_COUNT_KEY"). Every change is one stored
// write, committed before the call returns: a process killed at any moment keeps the balance
// either from before or from after the change. Game code goes through CoinsCountChannel.

#include <cstdint>
#include <string_view>

namespace Gameplay::Coins {

class CoinsPrefs {
public:
    static constexpr std::string_view Key = "COINS_COUNT_KEY";

    [[nodiscard]] static int32_t GetCoinsCount();
    static void SetCoinsCount(int32_t count);
    // addCount may be negative; the balance stops at the ends of the 32-bit range instead of wrapping.
    static void AddCoinsCount(int32_t addCount);
    [[nodiscard]] static bool CanTakeCoins(int32_t takeCount);
    // False, changing nothing, when the balance is below takeCount.
    static bool TryTakeCoins(int32_t takeCount);
};

}  // namespace Gameplay::Coins
