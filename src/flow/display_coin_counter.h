#pragma once
// The on-screen coin balance. Shows the balance before its first frame and counts up (or down) to
// every new balance the wallet reports while it is enabled, over _changeTextDuration seconds of
// unscaled time, so it also counts while the game is paused.

#include <cstdint>

#include "flow/coins_count_channel.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace Platform::UI {
class Canvas;
class Text;
}  // namespace Platform::UI

namespace Gameplay::Coins {

class DisplayCoinCounter final : public Platform::Component {
public:
    IRONVALE_COMPONENT(DisplayCoinCounter, Platform::Component)

    static void Reflect(Platform::Reflector& r);

    // Writes the current balance at once, then switches the counter's canvas on.
    void Show();
    void Hide();

    void SetUpCoinsCount();
    void UpdateCoinsCountText(int32_t amount);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCoinsCountChanged(const CoinsCountChangedEventArgs& args);
    Platform::Routine CountUp(int32_t from, int32_t to, float duration);

    float _changeTextDuration = 0.2f;  // seconds, above 0
    Platform::Ref<Platform::UI::Canvas> _coinCounterCanvas;
    Platform::Ref<Platform::UI::Text> _coinCounterText;
    Platform::Ref<CoinsCountChannel> _coinsCountChannel;
    Platform::Ref<CoinsCountChannel> _subscribedTo;
    Platform::Subscription _subscription;
};

}  // namespace Gameplay::Coins
