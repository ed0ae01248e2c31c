#pragma once
// The defeat screen, the defeat panel, the skip-level control and the completion text.

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Platform {
class GameObject;
}
namespace Platform::UI {
class Button;
class Text;
class UIView;
}  // namespace Platform::UI

namespace Interface {

// Shows _loseMenu on "LevelDefeat"; hides it when the player retries, skips or goes on.
class LoseMenu final : public Platform::Component {
public:
    IRONVALE_COMPONENT(LoseMenu, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Ref<Platform::UI::UIView> _loseMenu;
};

// Activates EnablePanel on "LevelDefeat", deactivates it when a new attempt begins.
class GameLosePanel final : public Platform::Component {
public:
    IRONVALE_COMPONENT(GameLosePanel, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Ref<Platform::GameObject> EnablePanel;
};

// Counts defeats and restarts; from showAfterAttempts on, offers to skip the level for a rewarded
// advertisement ("SkipLevel" once it was watched). "StartNextLevel" resets the count and hides it.
class SkipLevelButton final : public Platform::Component {
public:
    IRONVALE_COMPONENT(SkipLevelButton, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void Awake() override;
    void OnDestroy() override;

    [[nodiscard]] int32_t AttemptsCounter() const { return attemptsCounter; }

private:
    void CountAttempt();
    void OnClick();

    int32_t showAfterAttempts = 2;
    Platform::Ref<Platform::UI::Button> button;
    int32_t attemptsCounter = 0;
    uint32_t _offer = 0;  // changes whenever the count is reset; a late advertisement of an old offer skips nothing
};

// On "LevelVictory": completeText with {0} replaced by the shown level number in a level of the
// list, completeText as it is elsewhere.
class LevelCompleteIndex final : public Platform::Component {
public:
    IRONVALE_COMPONENT(LevelCompleteIndex, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void Awake() override;
    void OnDestroy() override;

private:
    std::string completeText = "Level {0} completed";
    Platform::Ref<Platform::UI::Text> levelCompleteText;
};

}  // namespace Interface
