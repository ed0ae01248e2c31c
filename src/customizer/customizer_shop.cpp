/*
 * Sells a random unowned item from the shown tab. Both buy paths draw an item and its decoys,
 * record the payment, hand both to the roulette and end in Reveal, which makes the item owned and
 * worn. Between payment and Reveal the item is pending, and the draw skips pending items, so
 * several purchases can overlap. The roulette is a separate component that knows nothing of
 * payment: it receives a callback and calls it once its flashes are over. Callbacks hold the shop
 * through a Ref, because a roulette or an ad can end after the shop is gone.
 */
#include "customizer/customizer_shop.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/game_time.h"
#include "customizer/customizer_shop_ui.h"
#include "customizer/shop_purchases.h"
#include "flow/rewarded_ads.h"
#include "framework/sound_system.h"
#include "platform/assets/reflection.h"
#include "platform/core/format.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/game_events.h"
#include "platform/ui/ui_view.h"

namespace Interface::CustomizerUI {

using Gameplay::UnitsCustomizer::CustomizeShopGroup;
using Gameplay::UnitsCustomizer::CustomizerCategory;
using Gameplay::UnitsCustomizer::CustomizerObjectConfig;
using Gameplay::UnitsCustomizer::ShopPurchases;

namespace {
constexpr const char* kNothingToBuy = "Нет доступных скинов";
}

// ---------------------------------------------------------------- roulette

void ShopRoulette::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_rouletteIterationCount", &ShopRoulette::_rouletteIterationCount);
    r.Field("_rouletteIterationDuration", &ShopRoulette::_rouletteIterationDuration);
    r.Field("_buyEffectsPrefab", &ShopRoulette::_buyEffectsPrefab);
}

// Builds the order of flashes and starts the routine. The callback must complete the purchase,
// since nothing in the roulette does so. It may run before this method returns, when there is
// nothing to cycle through.
void ShopRoulette::StartRoulette(const RandomShopItem& item, std::vector<RandomShopItem> notBoughtItems,
                                 std::function<void()> lastBoughtAction) {
    // Shuffled by one uniform number per decoy, the bought item last.
    std::vector<std::pair<float, RandomShopItem>> keyed;
    keyed.reserve(notBoughtItems.size());
    for (const RandomShopItem& decoy : notBoughtItems) keyed.emplace_back(Platform::Random::Value(), decoy);
    // Compares the random numbers alone, as RandomShopItem has no order of its own. Equal numbers
    // keep the order the decoys came in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RandomShopItem> cycle;
    cycle.reserve(keyed.size() + 1);
    for (auto& [key, decoy] : keyed) cycle.push_back(decoy);
    cycle.push_back(item);
    // The cycle holds at least the bought item, so size 1 means there were no decoys. Flashing one
    // item alone would show no choice, so the purchase is revealed at once.
    if (cycle.size() == 1 || _rouletteIterationCount <= 0) {
        // The callback goes before the effect: it turns the list to the item's page, and
        // SpawnBoughtEffect skips a view that is not active in the hierarchy.
        if (lastBoughtAction) lastBoughtAction();
        SpawnBoughtEffect(item.ShopItem);
        return;
    }
    ++_running;
    StartRoutine(Roulette(item, std::move(cycle), std::move(lastBoughtAction)));
}

// Takes its parameters by value, because the coroutine outlives the call that started it. The view
// pointers inside are raw and are used again after each wait, so the views have to live until the
// routine ends.
Platform::Routine ShopRoulette::Roulette(RandomShopItem item, std::vector<RandomShopItem> cycle,
                                         std::function<void()> done) {
    size_t index = 0;
    // The number of flashes is fixed, whatever the number of candidates. With three decoys and 6
    // iterations the indexes are 0, 1, 2, 3, 0, 1; at 0.15 seconds each that takes about 0.9
    // seconds. With more candidates than iterations, the shuffle decides which of them flash.
    for (int32_t i = 0; i < _rouletteIterationCount; ++i) {
        CustomizerShopItem* flashed = cycle[index].ShopItem;
        // Views are null when the shop runs without screens; the wait still happens, so the timing
        // stays the same.
        if (flashed != nullptr) flashed->SetRouletteSelectedView();
        co_await Platform::WaitRealtime{_rouletteIterationDuration};
        if (flashed != nullptr) flashed->UnSetRouletteSelectedView();
        index = (index + 1) % cycle.size();
    }
    // Lowered before the callback, so code called from it no longer counts this roulette as
    // running.
    --_running;
    if (done) done();
    SpawnBoughtEffect(item.ShopItem);
}

void ShopRoulette::SpawnBoughtEffect(CustomizerShopItem* shopItem) {
    const Platform::GameObject* effect = _buyEffectsPrefab.Get();
    // A roulette that ends after the shop closed shows no effect: it would wait, unseen, for the
    // next opening.
    if (effect == nullptr || shopItem == nullptr || !shopItem->GetGameObject().ActiveInHierarchy()) return;
    Platform::Transform& view = shopItem->GetGameObject().GetTransform();
    Platform::GameObject& spawned = Platform::Object::Instantiate(*effect, &view, true);
    // Moves the effect back along the view's forward axis, so it does not lie in the plane of the
    // item itself.
    spawned.GetTransform().SetPosition(view.Position() - view.Forward());
    // Kept as a Ref, so an effect destroyed elsewhere reads as null later on instead of leaving a
    // dangling pointer.
    _spawnedParticles.emplace_back(&spawned);
}

void ShopRoulette::DestroySpawnedParticles() {
    for (const auto& ref : _spawnedParticles)
        if (Platform::GameObject* effect = ref.Get()) Platform::Object::Destroy(effect);
    _spawnedParticles.clear();
}

// Counts the effects that still exist; entries whose object is gone stay in the list until
// DestroySpawnedParticles clears it.
size_t ShopRoulette::SpawnedEffectsCount() const {
    return static_cast<size_t>(std::count_if(_spawnedParticles.begin(), _spawnedParticles.end(),
                                             [](const auto& ref) { return ref.Get() != nullptr; }));
}

// ---------------------------------------------------------------- shop

void CustomizerShop::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_customizerCategoryGroup", &CustomizerShop::_customizerCategoryGroup);
    r.Field("_coinsCountChannel", &CustomizerShop::_coinsCountChannel);
    r.Field("_customizerShopChannel", &CustomizerShop::_customizerShopChannel);
    r.Field("_shopView", &CustomizerShop::_shopView);
    r.Field("_shopRoulette", &CustomizerShop::_shopRoulette);
    r.Field("_shopConfiguration", &CustomizerShop::_shopConfiguration);
    r.Field("_adsButton", &CustomizerShop::_adsButton);
    r.Field("_closeButton", &CustomizerShop::_closeButton);
}

// Left-over purchases are completed before the tabs are built, because each item view reads its
// ownership as soon as it is set up.
void CustomizerShop::Awake() {
    // A purchase paid for in a run that ended during its roulette is owned from now on.
    if (const auto* configuration = _shopConfiguration.Get()) ShopPurchases::CompleteLeftOver(*configuration);
    _shown = false;
    Platform::UI::GameEvents::Listen(this, "OpenShop", [this] { Show(); });
    Platform::UI::GameEvents::Listen(this, "CloseShop", [this] { Hide(); });
    if (Platform::UI::Button* b = _adsButton.Get()) b->OnClick.Subscribe(this, [this] { GetForAdsButton(); });
    if (Platform::UI::Button* b = _closeButton.Get()) b->OnClick.Subscribe(this, [this] { Hide(); });
    // The tabs are built at once, so the whole screen exists from the level's first frame (scripts
    // and tests name its objects), and while it is still active, so the toggles join their group.
    CustomizerCategoryGroupSwitch* tabs = _customizerCategoryGroup.Get();
    // SetUpGroups appends to the tabs it already has, so a switch that is set up must not be
    // filled again.
    const auto* configuration = _shopConfiguration.Get();
    if (tabs != nullptr && configuration != nullptr && !tabs->IsSetUp()) tabs->SetUpGroups(configuration->shopGroups);
}

// An "OpenShop" event can arrive between Awake and Start. _shown is then already true and the view
// stays open.
void CustomizerShop::Start() {
    // Then it hides. Nothing was paused, so the time scale is left alone.
    if (!_shown)
        if (Platform::UI::UIView* view = _shopView.Get()) view->Hide(true);
}

// The event handlers capture this, so they are removed before the object goes away.
void CustomizerShop::OnDestroy() {
    Platform::UI::GameEvents::UnlistenAll(this);
    // Leaving with the shop open (a level load): the game must not stay paused.
    if (_shown) Ironvale::GameTime::ResumeGame();
}

// With tabs, refreshing the selected group also notifies the channel; the direct notification
// covers a shop without tabs. _shown is what later tells OnDestroy that the game has to be
// resumed.
void CustomizerShop::Show() {
    if (Platform::UI::UIView* view = _shopView.Get()) view->Show();
    _shown = true;
    if (CustomizerCategoryGroupSwitch* tabs = _customizerCategoryGroup.Get()) tabs->UpdateSelectedGroup();
    else if (auto* channel = _customizerShopChannel.Get()) channel->UpdateState();
    Ironvale::GameTime::PauseGame();
}

// Does not stop a running roulette: its purchase is still completed and worn, only without the
// effect. Effects already spawned are removed here, so they do not reappear at the next opening.
void CustomizerShop::Hide() {
    if (Platform::UI::UIView* view = _shopView.Get()) view->Hide();
    _shown = false;
    Ironvale::GameTime::ResumeGame();
    if (ShopRoulette* roulette = _shopRoulette.Get()) roulette->DestroySpawnedParticles();
}

// With a tab switch present the answer can be null, and callers have to check for it; the first
// group stands in only when no switch is bound.
const CustomizeShopGroup* CustomizerShop::SelectedShopGroup() const {
    if (const CustomizerCategoryGroupSwitch* tabs = _customizerCategoryGroup.Get()) {
        const CustomizerUISwitchGroup* selected = tabs->SelectedGroup();
        return selected != nullptr ? selected->ShopGroup : nullptr;
    }
    // Without screens (tools, tests): the first group.
    const auto* configuration = _shopConfiguration.Get();
    return configuration != nullptr && !configuration->shopGroups.empty() ? &configuration->shopGroups.front() : nullptr;
}

bool CustomizerShop::TryGetRandomSkin(RandomShopItem& item) {
    std::vector<RandomShopItem> decoys;
    return TryGetRandomSkin(item, decoys);
}

// Returns true with the drawn item in item and the remaining candidates in notBoughtItems. On
// false both outputs are empty, whatever they held before.
bool CustomizerShop::TryGetRandomSkin(RandomShopItem& item, std::vector<RandomShopItem>& notBoughtItems) {
    item = {};
    notBoughtItems.clear();
    auto consider = [&](CustomizerCategory* category, const CustomizerObjectConfig* config, CustomizerShopItem* view) {
        if (category == nullptr || config == nullptr) return;
        // A pending item is paid for but not yet owned. Without that test, a second purchase
        // during the roulette could draw it again.
        if (category->IsBought(config) || category->IsLocked(config) || ShopPurchases::IsPending(*category, config)) return;
        notBoughtItems.push_back({category, config, view});
    };
    const CustomizerCategoryGroupSwitch* tabs = _customizerCategoryGroup.Get();
    const CustomizerUISwitchGroup* selected = tabs != nullptr ? tabs->SelectedGroup() : nullptr;
    // Reads the tab's views, including those on pages not shown now, so the roulette has something
    // to flash. Without a switch the categories are read directly and the views stay null. A
    // switch with no selected tab yields no candidates.
    if (selected != nullptr && selected->MainPanel != nullptr) {
        for (const CustomizerCategoryShopList* list : selected->MainPanel->ShopLists())
            for (const auto& [config, view] : list->ConfigsShopItems()) consider(list->Category(), config, view);
    } else if (tabs == nullptr) {
        if (const CustomizeShopGroup* group = SelectedShopGroup()) {
            for (const auto& ref : group->Categories) {
                CustomizerCategory* category = ref.Get();
                if (category == nullptr) continue;
                consider(category, category->GetDefault(), nullptr);
                for (const CustomizerObjectConfig* config : category->GetCustomConfigs()) consider(category, config, nullptr);
            }
        }
    }
    if (notBoughtItems.empty()) return false;
    // Relies on Range leaving out its upper bound: with four candidates the index is 0 to 3.
    const auto picked = static_cast<size_t>(Platform::Random::Range(0, static_cast<int32_t>(notBoughtItems.size())));
    // Copied before the erase, which shifts the later entries down over this place.
    item = notBoughtItems[picked];
    notBoughtItems.erase(notBoughtItems.begin() + static_cast<std::ptrdiff_t>(picked));
    return true;
}

// The price is read before paying, because a pending item already counts as owned in CurrentCost
// and would move it to the next entry.
void CustomizerShop::GetForCoinsButton() {
    Gameplay::Coins::CoinsCountChannel* wallet = _coinsCountChannel.Get();
    const CustomizeShopGroup* group = SelectedShopGroup();
    if (wallet == nullptr || group == nullptr) return;
    const int32_t price = group->CurrentCost();
    if (!wallet->CanTakeCoins(price)) return;
    RandomShopItem item;
    std::vector<RandomShopItem> decoys;
    // Drawn before any coins are taken, so an empty tab costs nothing.
    if (!TryGetRandomSkin(item, decoys)) {
        Platform::Log::Error(kNothingToBuy);
        return;
    }
    // Paid and recorded together; the roulette reveals it.
    if (!ShopPurchases::PayWithCoins(*wallet, price, *item.Category, item.Config)) return;
    Platform::Ref<CustomizerShop> self(this);
    if (ShopRoulette* roulette = _shopRoulette.Get()) {
        // Captures the item by value, as the local one is gone when the roulette ends. If the shop
        // is gone by then, the item still becomes owned, but it is not put on and no sound plays.
        roulette->StartRoulette(item, std::move(decoys), [self, item] {
            if (CustomizerShop* shop = self.Get()) shop->Reveal(item);
            else ShopPurchases::Complete(*item.Category, item.Config);
        });
    } else {
        Reveal(item);
    }
}

// The item is drawn before the ad, so no ad is requested when nothing is left. It is not reserved
// meanwhile: payment is recorded only in TryBuySkin, once the reward callback runs.
void CustomizerShop::GetForAdsButton() {
    RandomShopItem item;
    std::vector<RandomShopItem> decoys;
    if (!TryGetRandomSkin(item, decoys)) {
        Platform::Log::Error(kNothingToBuy);
        return;
    }
    Platform::Ref<CustomizerShop> self(this);
    // Shared, so that copies of the callback refer to one list instead of each copying the decoys.
    auto decoysHeld = std::make_shared<std::vector<RandomShopItem>>(std::move(decoys));
    RequestRewarded(
        [self, item, decoysHeld] {
            CustomizerShop* shop = self.Get();
            if (shop == nullptr) return;
            if (shop->TryBuySkin(item, *decoysHeld)) return;
            // The item went to another purchase while the ad ran: the watched ad buys another one.
            RandomShopItem other;
            std::vector<RandomShopItem> otherDecoys;
            if (!shop->TryGetRandomSkin(other, otherDecoys) || !shop->TryBuySkin(other, std::move(otherDecoys)))
                Platform::Log::Error(kNothingToBuy);
        },
        [] {}, "buy skin");
}

// True means that the purchase was recorded, not that the item is owned yet; that follows in
// Reveal. On false nothing was started, and the caller may try another item.
bool CustomizerShop::TryBuySkin(const RandomShopItem& item, std::vector<RandomShopItem> notBoughtItems) {
    if (item.Category == nullptr || item.Config == nullptr) return false;
    // Checked again here because the item may have been drawn long before, as it is with an ad.
    if (item.Category->IsBought(item.Config) || item.Category->IsLocked(item.Config)) return false;
    if (!ShopPurchases::PayWithAd(*item.Category, item.Config)) return false;
    Platform::Ref<CustomizerShop> self(this);
    if (ShopRoulette* roulette = _shopRoulette.Get()) {
        roulette->StartRoulette(item, std::move(notBoughtItems), [self, item] {
            if (CustomizerShop* shop = self.Get()) shop->Reveal(item);
            else ShopPurchases::Complete(*item.Category, item.Config);
        });
    } else {
        Reveal(item);
    }
    return true;
}

// Nothing further happens when Complete refuses, so the item is not put on and no purchase sound
// plays.
void CustomizerShop::Reveal(const RandomShopItem& item) {
    if (!ShopPurchases::Complete(*item.Category, item.Config)) return;
    item.Category->SetSelected(item.Config);
    if (CustomizerShopItem* view = item.ShopItem) {
        view->ShowOnItsPage();
        // Has to come before Select, which tests the view's stored IsBought flag and would ignore
        // an item still marked as not bought.
        view->UpdateState();
        view->Select();
    }
    // The shop pauses the game while it is open, hence the unscaled sound.
    if (auto* sound = Keystack::Systems::Sound::SoundSystem::Instance())
        sound->PlaySoundUnscaled(Keystack::Systems::Sound::Sound::ShopPurchase, false);
    if (auto* channel = _customizerShopChannel.Get()) channel->UpdateState();
}

}  // namespace Interface::CustomizerUI

IRONVALE_REGISTER_COMPONENT(Interface::CustomizerUI::ShopRoulette)
IRONVALE_REGISTER_COMPONENT(Interface::CustomizerUI::CustomizerShop)
