#pragma once
// The victory screen's contents and controls. Every won (or skipped) attempt pays levelReward
// into the wallet once and offers to multiply it for a rewarded advertisement; a completed
// advertisement pays the extra (adsRewardMultiplier - 1) x reward once, even when it ends after
// the screen is gone. Declining or continuing sends "StartNextLevel".

#include <cstdint>
#include <memory>

#include "flow/coins_count_channel.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace Platform {
class GameObject;
}
namespace Platform::UI {
class Button;
class Text;
}  // namespace Platform::UI
namespace Gameplay::Coins {
class UiCoinsMoveAnimation;
}

namespace Interface {

class VictoryMenu final : public Platform::Component {
public:
    IRONVALE_COMPONENT(VictoryMenu, Platform::Component)

    static void Reflect(Platform::Reflector& r);

    void Awake() override;
    void OnDestroy() override;

    void NoThanksButton();
    void NextLevelButton();
    void DoubleCoinsButton();

    [[nodiscard]] int32_t LastLevelCoins() const { return _lastLevelCoins; }

    // One won attempt's reward: paid once, multiplied at most once.
    struct Offer {
        int32_t Extra = 0;
        bool Requested = false;  // an advertisement is running for it
        bool Multiplied = false;
    };

private:
    void OnLevelVictory();
    void OnMultiplied(const std::shared_ptr<Offer>& offer);
    Platform::Routine CountUp(int32_t to, float duration);

    Platform::Ref<Gameplay::Coins::CoinsCountChannel> _coinsCountChannel;
    Platform::Ref<Gameplay::Coins::UiCoinsMoveAnimation> _uiCoinsMoveAnimation;
    Platform::Ref<Platform::UI::Button> _doubleButton;
    Platform::Ref<Platform::UI::Button> _nextLevelButton;
    Platform::Ref<Platform::GameObject> _noThanksButton;
    Platform::Ref<Platform::UI::Text> _enemiesCountText;
    Platform::Ref<Platform::UI::Text> _coinsCollectedText;
    Platform::Ref<Platform::UI::Text> _doubleCoinsCountText;
    int32_t levelReward = 50;
    int32_t adsRewardMultiplier = 2;
    float countUpSeconds = 0.2f;

    int32_t _lastLevelCoins = 0;
    bool _paidThisAttempt = false;   // a second "LevelVictory" of the same attempt pays nothing
    std::shared_ptr<Offer> _offer;  // the offer on screen; null once the player went on
};

// Shows its buttonView only after displayDelay seconds of game time each time it is enabled.
class NoThanksButton final : public Platform::Component {
public:
    IRONVALE_COMPONENT(NoThanksButton, Platform::Component)

    static void Reflect(Platform::Reflector& r);

    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Routine ShowLater();

    Platform::Ref<Platform::GameObject> buttonView;
    float displayDelay = 2.f;
    Platform::RoutineHandle _routine{};
};

}  // namespace Interface
