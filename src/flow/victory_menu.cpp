/*
 * Pays a victory's reward, fills the screen and runs the offer to multiply the coins.
 * "LevelVictory" creates a shared Offer; the button's advertisement callbacks hold that same
 * object, so they can settle it after the menu has moved on or gone. Comparing their Offer with
 * _offer tells whether the screen still belongs to them. The second component here delays the
 * appearance of its view each time it is enabled.
 */
#include "flow/victory_menu.h"

#include <algorithm>
#include <string>

#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "flow/rewarded_ads.h"
#include "flow/ui_coins_move_animation.h"
#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/game_events.h"
#include "platform/ui/text.h"

namespace Interface {
namespace {

// A text reference that is not set is skipped, so every label is optional.
void Write(const Platform::Ref<Platform::UI::Text>& text, const char* prefix, int64_t value) {
    if (Platform::UI::Text* t = text.Get()) t->SetText(prefix + std::to_string(value));
}

// Counts by walking the registry's enemies as they stand now; without a level the answer is 0.
int32_t EnemiesCount() {
    const Ironvale::LevelCore* core = Ironvale::LevelCore::Instance();
    if (core == nullptr) return 0;
    int32_t count = 0;
    for ([[maybe_unused]] const auto& unit : core->UnitFabric().GetEnemies()) ++count;
    return count;
}

}  // namespace

void VictoryMenu::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_coinsCountChannel", &VictoryMenu::_coinsCountChannel);
    r.Field("_uiCoinsMoveAnimation", &VictoryMenu::_uiCoinsMoveAnimation);
    r.Field("_doubleButton", &VictoryMenu::_doubleButton);
    r.Field("_nextLevelButton", &VictoryMenu::_nextLevelButton);
    r.Field("_noThanksButton", &VictoryMenu::_noThanksButton);
    r.Field("_enemiesCountText", &VictoryMenu::_enemiesCountText);
    r.Field("_coinsCollectedText", &VictoryMenu::_coinsCollectedText);
    r.Field("_doubleCoinsCountText", &VictoryMenu::_doubleCoinsCountText);
    r.Field("levelReward", &VictoryMenu::levelReward);
    r.Field("adsRewardMultiplier", &VictoryMenu::adsRewardMultiplier);
    r.Field("countUpSeconds", &VictoryMenu::countUpSeconds);
}

void VictoryMenu::Awake() {
    using Platform::UI::GameEvents;
    GameEvents::Listen(this, "LevelVictory", [this] { OnLevelVictory(); });
    // A new attempt may pay again; the offer of the last one is off the screen.
    for (const char* name : {"LevelStarted", "RestartLevel", "StartNextLevel"}) {
        GameEvents::Listen(this, name, [this] {
            _paidThisAttempt = false;
            _offer = nullptr;
        });
    }
    if (Platform::UI::Button* b = _doubleButton.Get()) b->OnClick.Subscribe(this, [this] { DoubleCoinsButton(); });
    if (Platform::UI::Button* b = _nextLevelButton.Get()) b->OnClick.Subscribe(this, [this] { NextLevelButton(); });
}

// The listeners capture this, so they must go before the menu does.
void VictoryMenu::OnDestroy() { Platform::UI::GameEvents::UnlistenAll(this); }

void VictoryMenu::OnLevelVictory() {
    // At least 1, so a multiplier of 0 or less gives an extra of 0 instead of taking coins away.
    const int32_t multiplier = std::max(adsRewardMultiplier, 1);
    // A repeated "LevelVictory" skips the payment but still refreshes the texts and buttons below.
    if (!_paidThisAttempt) {
        _paidThisAttempt = true;
        _lastLevelCoins = levelReward;
        if (Gameplay::Coins::CoinsCountChannel* channel = _coinsCountChannel.Get()) channel->AddCoins(levelReward);
        _offer = std::make_shared<Offer>();
        // Only the part beyond the reward already paid: 50 coins with a multiplier of 3 give an
        // extra of 100.
        _offer->Extra = _lastLevelCoins * (multiplier - 1);
    }
    Write(_enemiesCountText, "x", EnemiesCount());
    Write(_coinsCollectedText, "+", _lastLevelCoins);
    Write(_doubleCoinsCountText, "+", static_cast<int64_t>(_lastLevelCoins) * (multiplier - 1));
    const bool canMultiply = _offer != nullptr && !_offer->Multiplied;
    if (Platform::UI::Button* b = _doubleButton.Get()) {
        // While an advertisement is running the button stays visible but cannot be pressed.
        b->SetInteractable(canMultiply && !_offer->Requested);
        b->GetGameObject().SetActive(canMultiply);
    }
    if (Platform::GameObject* go = _noThanksButton.Get()) go->SetActive(canMultiply);
    // Opens only once the coins are multiplied; until then the way on is the decline button.
    if (Platform::UI::Button* b = _nextLevelButton.Get()) b->SetInteractable(!canMultiply);
}

void VictoryMenu::DoubleCoinsButton() {
    // The callbacks share ownership of this offer, so it survives _offer being cleared by the next
    // attempt.
    const std::shared_ptr<Offer> offer = _offer;
    if (offer == nullptr || offer->Requested || offer->Multiplied) return;
    // Set before the request, so a second tap returns above and a callback that answers at once
    // can still clear it.
    offer->Requested = true;
    if (Platform::UI::Button* b = _doubleButton.Get()) b->SetInteractable(false);
    Platform::Ref<VictoryMenu> self(this);
    // Held apart from the menu, so the payment does not depend on the menu being alive.
    Platform::Ref<Gameplay::Coins::CoinsCountChannel> channel = _coinsCountChannel;
    RequestRewarded(
        [self, channel, offer] {
            // The wallet outlives the screen: a watched advertisement pays even when the screen is gone.
            if (offer->Multiplied) return;
            offer->Multiplied = true;
            offer->Requested = false;
            if (Gameplay::Coins::CoinsCountChannel* c = channel.Get()) c->AddCoins(offer->Extra);
            if (VictoryMenu* menu = self.Get()) menu->OnMultiplied(offer);
        },
        [self, offer] {
            // Cleared even for an offer no longer on screen; the button is given back only if it
            // still shows this same offer.
            offer->Requested = false;
            VictoryMenu* menu = self.Get();
            if (menu == nullptr || menu->_offer != offer) return;
            if (Platform::UI::Button* b = menu->_doubleButton.Get()) b->SetInteractable(true);
        },
        "double_coins_button");
}

void VictoryMenu::OnMultiplied(const std::shared_ptr<Offer>& offer) {
    if (_offer != offer) return;  // the player went on meanwhile
    if (Platform::UI::Button* b = _doubleButton.Get()) b->GetGameObject().SetActive(false);
    if (Platform::GameObject* go = _noThanksButton.Get()) go->SetActive(false);
    if (Platform::UI::Button* b = _nextLevelButton.Get()) b->SetInteractable(true);
    // Shows the full sum, for example 50 + 50 = 100; the wallet has already received both parts,
    // so this is display only.
    StartRoutine(CountUp(_lastLevelCoins + offer->Extra, countUpSeconds));
    if (Gameplay::Coins::UiCoinsMoveAnimation* burst = _uiCoinsMoveAnimation.Get()) burst->StartAnimation();
}

// Counts the collected text from +0 to +`to` on game time; the last frame shows exactly `to`.
Platform::Routine VictoryMenu::CountUp(int32_t to, float duration) {
    float elapsed = 0.f;
    float t = 0.f;
    do {
        // A duration of 0 or less jumps straight to the end. Otherwise, with 100 coins over 0.2
        // seconds, 0.1 seconds elapsed gives 0.5 and shows +50.
        t = duration > 0.f ? elapsed / duration : 1.f;
        Write(_coinsCollectedText, "+", static_cast<int64_t>(static_cast<double>(to) * std::clamp(t, 0.f, 1.f)));
        // Added after writing, so the first pass shows +0; the loop tests the t just written, so
        // it ends only after the full sum was shown.
        elapsed += Platform::Time::DeltaTime();
        co_await Platform::NextFrame{};
    } while (t < 1.f);
}

// Declining and continuing send the same event; the coins were settled earlier.
void VictoryMenu::NoThanksButton() { Platform::UI::GameEvents::Send("StartNextLevel"); }
void VictoryMenu::NextLevelButton() { Platform::UI::GameEvents::Send("StartNextLevel"); }

void NoThanksButton::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("buttonView", &NoThanksButton::buttonView);
    r.Field("displayDelay", &NoThanksButton::displayDelay);
}

// Hides the view first, so each enabling starts the delay from a hidden state.
void NoThanksButton::OnEnable() {
    if (Platform::GameObject* view = buttonView.Get()) view->SetActive(false);
    _routine = StartRoutine(ShowLater());
}

void NoThanksButton::OnDisable() {
    if (Platform::GameObject* view = buttonView.Get()) view->SetActive(false);
    // Ends a wait still pending, which could otherwise show the view after the component was
    // disabled.
    StopRoutine(_routine);
}

Platform::Routine NoThanksButton::ShowLater() {
    co_await Platform::WaitSeconds{displayDelay};
    if (Platform::GameObject* view = buttonView.Get()) view->SetActive(true);
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::VictoryMenu)
IRONVALE_REGISTER_COMPONENT(Interface::NoThanksButton)
