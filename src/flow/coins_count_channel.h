#pragma once
// The one coin wallet: a shared asset every coin-handling component refers to. It changes the
// stored balance and then tells its listeners the balance before and after; by the time a listener
// runs, the new balance is stored (GetCoins() already answers it).

#include <cstdint>

#include "platform/assets/asset.h"
#include "platform/core/event.h"

namespace Gameplay::Coins {

struct CoinsCountChangedEventArgs {
    int32_t CountBefore = 0;
    int32_t CountAfter = 0;
    [[nodiscard]] int32_t CountChange() const { return CountAfter - CountBefore; }
};

class CoinsCountChannel final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(CoinsCountChannel, Platform::SettingsAsset)

    static void Reflect(Platform::Reflector& r) { Super::Reflect(r); }

    // Stores balance + addCount, then raises OnCoinsCountChanged (also for 0).
    void AddCoins(int32_t addCount);
    // Refused (false, nothing raised) when the balance is below takeCount.
    bool TryTakeCoins(int32_t takeCount);
    [[nodiscard]] int32_t GetCoins() const;
    [[nodiscard]] bool CanTakeCoins(int32_t amount) const;

    // In memory only; subscribers come and go with their enabled state.
    Platform::Event<const CoinsCountChangedEventArgs&> OnCoinsCountChanged;
};

}  // namespace Gameplay::Coins
