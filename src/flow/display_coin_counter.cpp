/*
 * Turns wallet events into a running number on a text element. OnEnable subscribes to the channel
 * and OnDisable drops that subscription; each event normally starts a CountUp routine that
 * rewrites the text frame by frame until the new balance shows. Start and Show skip the count and
 * write the balance read from the channel. An empty channel, text or canvas reference just skips
 * the step that needs it.
 */
#include "flow/display_coin_counter.h"

#include <algorithm>
#include <string>

#include "platform/assets/reflection.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace Gameplay::Coins {

void DisplayCoinCounter::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_changeTextDuration", &DisplayCoinCounter::_changeTextDuration);
    r.Field("_coinCounterCanvas", &DisplayCoinCounter::_coinCounterCanvas);
    r.Field("_coinCounterText", &DisplayCoinCounter::_coinCounterText);
    r.Field("_coinsCountChannel", &DisplayCoinCounter::_coinsCountChannel);
}

void DisplayCoinCounter::Start() { SetUpCoinsCount(); }

void DisplayCoinCounter::OnEnable() {
    CoinsCountChannel* channel = _coinsCountChannel.Get();
    if (channel == nullptr) return;
    _subscribedTo = channel;
    _subscription = channel->OnCoinsCountChanged.Subscribe(
        this, [this](const CoinsCountChangedEventArgs& args) { OnCoinsCountChanged(args); });
}

void DisplayCoinCounter::OnDisable() {
    // Goes through _subscribedTo, so the right channel is released even if _coinsCountChannel has
    // been pointed elsewhere since OnEnable.
    if (CoinsCountChannel* channel = _subscribedTo.Get()) channel->OnCoinsCountChanged.Unsubscribe(_subscription);
    _subscribedTo = nullptr;
}

void DisplayCoinCounter::Show() {
    // Reread here because changes made while this component was disabled raised events it was not
    // subscribed to.
    SetUpCoinsCount();
    if (Platform::UI::Canvas* canvas = _coinCounterCanvas.Get()) canvas->SetEnabled(true);
}

void DisplayCoinCounter::Hide() {
    if (Platform::UI::Canvas* canvas = _coinCounterCanvas.Get()) canvas->SetEnabled(false);
}

void DisplayCoinCounter::SetUpCoinsCount() {
    if (const CoinsCountChannel* channel = _coinsCountChannel.Get()) UpdateCoinsCountText(channel->GetCoins());
}

void DisplayCoinCounter::UpdateCoinsCountText(int32_t amount) {
    if (Platform::UI::Text* text = _coinCounterText.Get()) text->SetText(std::to_string(amount));
}

void DisplayCoinCounter::OnCoinsCountChanged(const CoinsCountChangedEventArgs& args) {
    // The negated comparison also refuses NaN. A duration of 0 would make CountUp's first t 0/0,
    // and that NaN would reach the conversion to int32_t.
    if (!(_changeTextDuration > 0.f)) {
        Platform::Log::Error(Platform::Format("DisplayCoinCounter on |{0}|: _changeTextDuration must be above 0",
                                              GetGameObject().Name()));
        UpdateCoinsCountText(args.CountAfter);
        return;
    }
    // A second change starts a second count beside the first; the one that ends last shows its value.
    StartRoutine(CountUp(args.CountBefore, args.CountAfter, _changeTextDuration));
}

// The first frame shows `from`, the last exactly `to`: t is taken before the elapsed time grows.
Platform::Routine DisplayCoinCounter::CountUp(int32_t from, int32_t to, float duration) {
    float elapsed = 0.f;
    float t = 0.f;
    do {
        t = elapsed / duration;
        // Widening before the subtraction keeps far-apart balances from overflowing, and the clamp
        // holds an overshooting t at 1. From 100 to 200 over 0.5 s with 0.125 s frames, the text
        // shows 100, 125, 150, 175, 200.
        const double shown = static_cast<double>(from) + (static_cast<double>(to) - from) * std::clamp(t, 0.f, 1.f);
        UpdateCoinsCountText(static_cast<int32_t>(shown));
        elapsed += Platform::Time::UnscaledDeltaTime();
        co_await Platform::NextFrame{};
    } while (t < 1.f);
}

}  // namespace Gameplay::Coins

IRONVALE_REGISTER_COMPONENT(Gameplay::Coins::DisplayCoinCounter)
