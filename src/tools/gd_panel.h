#pragma once
// The designer panel: testers jump to any level, add or take coins, wipe stored progress, switch
// ads and the black-and-white filter, try a skin on the field, open the log viewer and read the
// frame rate and mesh counts. The panel exists only when the global settings enable it; testers
// open it with five quick taps on the top edge of the screen (or F12 on a keyboard).

#include <functional>
#include <string>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/event_handlers.h"

namespace Gameplay::Coins {
class CoinsCountChannel;
}
namespace Ironvale {
class LevelLauncher;
class LevelSettings;
}  // namespace Ironvale
namespace Platform {
class GameObject;
class Transform;
}  // namespace Platform
namespace Platform::UI {
class Button;
class Canvas;
class RectTransform;
class Text;
class Toggle;
}  // namespace Platform::UI

namespace Tools {
class GDBlackWhiteFilter;
}

namespace GDPanel {

class GDTrisCount;

// One button of the level list.
class GDJumpLevelButton final : public Platform::Component {
public:
    IRONVALE_COMPONENT(GDJumpLevelButton, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // _levelNamePattern, _levelNum, _levelName

    using Callback = std::function<void(const Ironvale::LevelSettings&)>;
    // The number label reads the pattern with {0} = num, the name label the level's name.
    void SetUp(const Ironvale::LevelSettings& level, int32_t num, Callback callback);
    void OnButtonClick();

    std::string _levelNamePattern = "Lvl {0}";
    Platform::Ref<Platform::UI::Text> _levelNum;
    Platform::Ref<Platform::UI::Text> _levelName;

protected:
    void Start() override;

private:
    Platform::Ref<const Ironvale::LevelSettings> _level;
    Callback _callback;
};

// The level list: one button per entry of the level list, built once, before the first frame.
class GDLevelSelecter final : public Platform::Component {
public:
    IRONVALE_COMPONENT(GDLevelSelecter, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // levelLauncher, buttonsHolder, lvlButtonPrefab, _canvas

    Platform::Event<> OnLevelLoad;  // after every jump

    void LoadLevel(const Ironvale::LevelSettings& level);
    void LoadLevel(const std::string& name);
    void LoadFirstLevel();
    void Show();
    void Hide();
    [[nodiscard]] bool Showed() const;

    Platform::Ref<Ironvale::LevelLauncher> levelLauncher;  // the running launcher when not set
    Platform::Ref<Platform::Transform> buttonsHolder;
    Platform::Ref<Platform::GameObject> lvlButtonPrefab;
    Platform::Ref<Platform::UI::Canvas> _canvas;

protected:
    void Start() override;
};

class GDAdsSwitcher final : public Platform::Component {
public:
    IRONVALE_COMPONENT(GDAdsSwitcher, Platform::Component)

    static void Reflect(Platform::Reflector& r) { Super::Reflect(r); }

    // Shows the stored ads switch, with the toggle's change notification.
    void SetUpToggle();
    void OnAdsStatucChange();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Ref<Platform::UI::Toggle> _toggle;
    Platform::Subscription _changed;
};

class GdPanel final : public Platform::Component {
public:
    IRONVALE_COMPONENT(GdPanel, Platform::Component)

    static void Reflect(Platform::Reflector& r);

    void SwitchGdPanel();
    void Show();
    void Hide();
    [[nodiscard]] bool Shown() const;
    // Takes the coins through the wallet, deletes every stored key, starts the first level and
    // shows the filter and ads switches as they now are (filter off, ads on).
    void ClearPrefs();
    void AddCoins();
    void TakeAllCoins();
    void SwitchLevelsPanel();
    void ShowLevels();
    void HideLevels();

    Platform::Ref<Platform::UI::Canvas> _canvas;
    Platform::Ref<GDLevelSelecter> _levelSelecter;
    Platform::Ref<Gameplay::Coins::CoinsCountChannel> _coinsCountChannel;
    int32_t _addCoinsCount = 100;
    Platform::Ref<Tools::GDBlackWhiteFilter> _gdBlackWhiteFilter;
    Platform::Ref<GDAdsSwitcher> _adsSwitcher;
    // Refreshed whenever the panel opens.
    Platform::Ref<GDTrisCount> _trisCount;
    // The panel's buttons and what they do.
    Platform::Ref<Platform::UI::Button> _closeButton, _levelsButton, _addCoinsButton, _takeCoinsButton,
        _clearPrefsButton, _closeLevelsButton;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelLoad() { Hide(); }
    Platform::Subscription _levelLoad;
};

// Scrolls the level list: dragging anywhere on its area moves `content` up and down, within the
// list's height (the list may hold many more levels than fit on the screen).
class GDLevelListScroll final : public Platform::Component, public Platform::UI::IDragHandler {
public:
    IRONVALE_COMPONENT(GDLevelListScroll, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // content, canvas

    // Moves the content by `units` (canvas units, up positive), kept inside the list.
    void ScrollBy(float units);
    [[nodiscard]] float MaxScroll() const;

    void OnDrag(Platform::UI::PointerEventData& eventData) override;

    Platform::Ref<Platform::UI::RectTransform> content;
    Platform::Ref<Platform::UI::Canvas> canvas;
};

// The hidden control that opens the panel: TapsToOpen taps within TapWindow real seconds on its
// (transparent) area, or F12.
class GDPanelOpener final : public Platform::Component, public Platform::UI::IPointerClickHandler {
public:
    IRONVALE_COMPONENT(GDPanelOpener, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // _panel

    static constexpr int32_t TapsToOpen = 5;
    static constexpr float TapWindow = 2.f;

    // One tap at real time `now`; true when it opened (or closed) the panel.
    bool Tap(float now);

    Platform::Ref<GdPanel> _panel;

    void OnPointerClick(Platform::UI::PointerEventData& eventData) override;

protected:
    void Update() override;

private:
    int32_t _taps = 0;
    float _firstTap = 0.f;
};

}  // namespace GDPanel
