#pragma once
// The shop: blind purchases in the shown tab, paid with coins or with a rewarded ad. A purchase
// takes a random item that is neither owned nor locked, pays for it at once (see ShopPurchases),
// runs the roulette on real time (the game is paused while the shop is open) and then makes the
// item owned and worn.

#include <cstdint>
#include <functional>
#include <vector>

#include "customizer/customizer_category.h"
#include "customizer/customizer_shop_configuration.h"
#include "customizer/customizer_shop_ui.h"
#include "flow/coins_count_channel.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace Platform {
class GameObject;
}
namespace Platform::UI {
class Button;
class UIView;
}

namespace Interface::CustomizerUI {

struct RandomShopItem {
    Gameplay::UnitsCustomizer::CustomizerCategory* Category = nullptr;
    const Gameplay::UnitsCustomizer::CustomizerObjectConfig* Config = nullptr;
    CustomizerShopItem* ShopItem = nullptr;
};

// Flashes the candidates one after another on real time, then reveals the bought item.
class ShopRoulette final : public Platform::Component {
public:
    IRONVALE_COMPONENT(ShopRoulette, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    void StartRoulette(const RandomShopItem& item, std::vector<RandomShopItem> notBoughtItems,
                       std::function<void()> lastBoughtAction);
    void SpawnBoughtEffect(CustomizerShopItem* shopItem);
    void DestroySpawnedParticles();

    [[nodiscard]] int32_t RunningCount() const { return _running; }
    [[nodiscard]] size_t SpawnedEffectsCount() const;
    void SetBuyEffect(Platform::GameObject* prefab) { _buyEffectsPrefab = prefab; }
    void SetTiming(int32_t iterationCount, float iterationDuration) {
        _rouletteIterationCount = iterationCount;
        _rouletteIterationDuration = iterationDuration;
    }

private:
    Platform::Routine Roulette(RandomShopItem item, std::vector<RandomShopItem> cycle, std::function<void()> done);

    int32_t _rouletteIterationCount = 6;
    float _rouletteIterationDuration = 0.15f;
    Platform::Ref<Platform::GameObject> _buyEffectsPrefab;
    std::vector<Platform::Ref<Platform::GameObject>> _spawnedParticles;
    int32_t _running = 0;
};

// Shown on the game event "OpenShop" (the HUD's open button), hidden on "CloseShop" and by its
// close control.
class CustomizerShop final : public Platform::Component {
public:
    IRONVALE_COMPONENT(CustomizerShop, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Tools and tests: the parts content sets otherwise (no screens: the first group is sold).
    void Configure(Gameplay::UnitsCustomizer::CustomizerShopConfiguration* configuration,
                   Gameplay::Coins::CoinsCountChannel* wallet, Gameplay::UnitsCustomizer::CustomizerShopChannel* channel,
                   ShopRoulette* roulette) {
        _shopConfiguration = configuration;
        _coinsCountChannel = wallet;
        _customizerShopChannel = channel;
        _shopRoulette = roulette;
    }

    void Show();
    void Hide();
    [[nodiscard]] bool IsShown() const { return _shown; }

    void GetForCoinsButton();
    void GetForAdsButton();

    bool TryGetRandomSkin(RandomShopItem& item);
    bool TryGetRandomSkin(RandomShopItem& item, std::vector<RandomShopItem>& notBoughtItems);
    bool TryBuySkin(const RandomShopItem& item, std::vector<RandomShopItem> notBoughtItems);

    [[nodiscard]] CustomizerCategoryGroupSwitch* CustomizerCategoryGroup() const { return _customizerCategoryGroup.Get(); }
    [[nodiscard]] ShopRoulette* Roulette() const { return _shopRoulette.Get(); }
    // The group of the tab shown; null before a tab is on.
    [[nodiscard]] const Gameplay::UnitsCustomizer::CustomizeShopGroup* SelectedShopGroup() const;

private:
    void Reveal(const RandomShopItem& item);

    Platform::Ref<CustomizerCategoryGroupSwitch> _customizerCategoryGroup;
    Platform::Ref<Gameplay::Coins::CoinsCountChannel> _coinsCountChannel;
    Platform::Ref<Gameplay::UnitsCustomizer::CustomizerShopChannel> _customizerShopChannel;
    Platform::Ref<Platform::UI::UIView> _shopView;
    Platform::Ref<ShopRoulette> _shopRoulette;
    Platform::Ref<Gameplay::UnitsCustomizer::CustomizerShopConfiguration> _shopConfiguration;
    Platform::Ref<Platform::UI::Button> _adsButton;    // buys for a rewarded ad
    Platform::Ref<Platform::UI::Button> _closeButton;  // hides the shop
    bool _shown = false;
};

}  // namespace Interface::CustomizerUI
