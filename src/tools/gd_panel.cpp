/*
 * Runs the designer panel and its level list, scrolling, ads switch and hidden opener. Five quick
 * taps or F12 reach SwitchGdPanel, which flips the canvas; the canvas's enabled flag is the only
 * record of whether the panel is open. A click on a level button goes through its callback to
 * GDLevelSelecter, which asks the launcher to jump and then raises OnLevelLoad, and the panel
 * answers that event by hiding itself. References are checked before use, so a control left unset
 * is skipped.
 */
#include "tools/gd_panel.h"

#include <algorithm>

#include "core/level_settings.h"
#include "core/levels_list.h"
#include "core/static_global_settings.h"
#include "flow/coins_count_channel.h"
#include "flow/level_launcher.h"
#include "platform/core/format.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "tools/black_white_filter.h"
#include "tools/gd_readouts.h"

namespace GDPanel {

namespace {

// A button that isn't set is passed over, so a panel laid out with fewer buttons still starts.
void OnClick(const Platform::Component* owner, const Platform::Ref<Platform::UI::Button>& button,
             std::function<void()> action) {
    if (Platform::UI::Button* b = button.Get()) b->OnClick.Subscribe(owner, std::move(action));
}

}  // namespace

// ---------------------------------------------------------------- GDJumpLevelButton

void GDJumpLevelButton::Reflect(Platform::Reflector& r) {
    // The level and the callback aren't listed here because SetUp supplies them at run time.
    Super::Reflect(r);
    r.Field("_levelNamePattern", &GDJumpLevelButton::_levelNamePattern);
    r.Field("_levelNum", &GDJumpLevelButton::_levelNum);
    r.Field("_levelName", &GDJumpLevelButton::_levelName);
}

void GDJumpLevelButton::Start() {
    // Start and SetUp may run in either order: the click handler looks up the level and callback
    // only when clicked.
    if (auto* button = GetComponent<Platform::UI::Button>())
        button->OnClick.Subscribe(this, [this] { OnButtonClick(); });
}

// With the default pattern and num 7 the number label reads "Lvl 7". The level is kept by
// reference, not copied.
void GDJumpLevelButton::SetUp(const Ironvale::LevelSettings& level, int32_t num, Callback callback) {
    if (Platform::UI::Text* text = _levelNum.Get()) text->SetText(Platform::Format(_levelNamePattern, num));
    if (Platform::UI::Text* text = _levelName.Get()) text->SetText(level.Name());
    _level = &level;
    _callback = std::move(callback);
}

void GDJumpLevelButton::OnButtonClick() {
    const Ironvale::LevelSettings* level = _level.Get();
    // A click before SetUp, or with an empty callback, does nothing.
    if (level != nullptr && _callback) _callback(*level);
}

// ---------------------------------------------------------------- GDLevelSelecter

void GDLevelSelecter::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("levelLauncher", &GDLevelSelecter::levelLauncher);
    r.Field("buttonsHolder", &GDLevelSelecter::buttonsHolder);
    r.Field("lvlButtonPrefab", &GDLevelSelecter::lvlButtonPrefab);
    r.Field("_canvas", &GDLevelSelecter::_canvas);
}

void GDLevelSelecter::Start() {
    const Ironvale::LevelsList* list = Ironvale::LevelsList::Instance();
    const Platform::GameObject* prefab = lvlButtonPrefab.Get();
    if (list == nullptr || prefab == nullptr) {
        Platform::Log::Error("GDLevelSelecter: no level list or no lvlButtonPrefab; the list stays empty");
        return;
    }
    int32_t position = 0;
    for (const auto& level : list->levels) {
        // Counted before the empty check, so a button shows its place in the level list: with the
        // second of three entries empty, the buttons read 1 and 3.
        ++position;
        if (!level) continue;
        Platform::GameObject& copy = Instantiate(*prefab, buttonsHolder.Get());
        // The callback holds this selecter's address, so the selecter must outlive the buttons'
        // use of it. A prefab without GDJumpLevelButton still yields a copy, but one with no
        // labels set and no level to load.
        if (auto* button = copy.GetComponent<GDJumpLevelButton>())
            button->SetUp(*level, position, [this](const Ironvale::LevelSettings& chosen) { LoadLevel(chosen); });
    }
}

void GDLevelSelecter::LoadLevel(const Ironvale::LevelSettings& level) { LoadLevel(level.Name()); }

void GDLevelSelecter::LoadLevel(const std::string& name) {
    Ironvale::LevelLauncher* launcher = levelLauncher.Get();
    // The launcher set in the field wins; the running one is only the fallback.
    if (launcher == nullptr) launcher = Ironvale::LevelLauncher::Instance();
    if (launcher == nullptr) {
        Platform::Log::Error(Platform::Format("GDLevelSelecter: no level launcher; |{0}| not loaded", name));
        return;
    }
    launcher->JumpToLevel(name);
    // Raised after the jump has been requested, and not at all when no launcher was found, so the
    // panel then stays open.
    OnLevelLoad.Invoke();
}

void GDLevelSelecter::LoadFirstLevel() {
    const Ironvale::LevelsList* list = Ironvale::LevelsList::Instance();
    // An empty first entry counts as an error; the search doesn't move on to the second.
    if (list == nullptr || list->levels.empty() || !list->levels.front()) {
        Platform::Log::Error("GDLevelSelecter: the level list has no first level");
        return;
    }
    LoadLevel(list->levels.front()->Name());
}

void GDLevelSelecter::Show() {
    if (Platform::UI::Canvas* canvas = _canvas.Get()) canvas->SetEnabled(true);
}

void GDLevelSelecter::Hide() {
    if (Platform::UI::Canvas* canvas = _canvas.Get()) canvas->SetEnabled(false);
}

// Without a canvas the list counts as hidden.
bool GDLevelSelecter::Showed() const {
    const Platform::UI::Canvas* canvas = _canvas.Get();
    return canvas != nullptr && canvas->Enabled();
}

// ---------------------------------------------------------------- GDAdsSwitcher

void GDAdsSwitcher::Start() {
    _toggle = GetComponent<Platform::UI::Toggle>();
    if (Platform::UI::Toggle* toggle = _toggle.Get())
        _changed = toggle->OnValueChanged.Subscribe(this, [this](bool) { OnAdsStatucChange(); });
    // The handler is already subscribed here, so a change notification from this call reaches
    // OnAdsStatucChange, which writes back the same value that was just read.
    SetUpToggle();
}

void GDAdsSwitcher::OnDestroy() {
    if (Platform::UI::Toggle* toggle = _toggle.Get()) toggle->OnValueChanged.Unsubscribe(_changed);
}

void GDAdsSwitcher::SetUpToggle() {
    const auto* settings = Ironvale::StaticGlobalSettings::Instance();
    Platform::UI::Toggle* toggle = _toggle.Get();
    if (settings == nullptr || toggle == nullptr) return;
    toggle->SetIsOn(settings->IsAdsEnabled());
}

void GDAdsSwitcher::OnAdsStatucChange() {
    const auto* settings = Ironvale::StaticGlobalSettings::Instance();
    const Platform::UI::Toggle* toggle = _toggle.Get();
    // With no settings there is nowhere to store the choice, so the change is dropped.
    if (settings == nullptr || toggle == nullptr) return;
    if (toggle->IsOn()) settings->EnableAds();
    else settings->DisableAds();
}

// ---------------------------------------------------------------- GdPanel

void GdPanel::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_canvas", &GdPanel::_canvas);
    r.Field("_levelSelecter", &GdPanel::_levelSelecter);
    r.Field("_coinsCountChannel", &GdPanel::_coinsCountChannel);
    r.Field("_addCoinsCount", &GdPanel::_addCoinsCount);
    r.Field("_gdBlackWhiteFilter", &GdPanel::_gdBlackWhiteFilter);
    r.Field("_adsSwitcher", &GdPanel::_adsSwitcher);
    r.Field("_trisCount", &GdPanel::_trisCount);
    r.Field("_closeButton", &GdPanel::_closeButton);
    r.Field("_levelsButton", &GdPanel::_levelsButton);
    r.Field("_addCoinsButton", &GdPanel::_addCoinsButton);
    r.Field("_takeCoinsButton", &GdPanel::_takeCoinsButton);
    r.Field("_clearPrefsButton", &GdPanel::_clearPrefsButton);
    r.Field("_closeLevelsButton", &GdPanel::_closeLevelsButton);
}

void GdPanel::Awake() {
    // A build whose global settings switch the panel off has no panel at all.
    const auto* settings = Ironvale::StaticGlobalSettings::Instance();
    // Missing settings count as switched off.
    if (settings == nullptr || !settings->EnableGDPanel) GetGameObject().SetActive(false);
}

void GdPanel::Start() {
    // Closes the panel and the level list whatever state their canvases were saved in.
    Hide();
    OnClick(this, _closeButton, [this] { Hide(); });
    OnClick(this, _levelsButton, [this] { SwitchLevelsPanel(); });
    OnClick(this, _addCoinsButton, [this] { AddCoins(); });
    OnClick(this, _takeCoinsButton, [this] { TakeAllCoins(); });
    OnClick(this, _clearPrefsButton, [this] { ClearPrefs(); });
    OnClick(this, _closeLevelsButton, [this] { HideLevels(); });
}

void GdPanel::OnEnable() {
    // Paired with OnDisable. Any jump made through the selecter closes the panel, including the
    // one ClearPrefs makes.
    if (GDLevelSelecter* selecter = _levelSelecter.Get())
        _levelLoad = selecter->OnLevelLoad.Subscribe(this, &GdPanel::OnLevelLoad);
}

void GdPanel::OnDisable() {
    if (GDLevelSelecter* selecter = _levelSelecter.Get()) selecter->OnLevelLoad.Unsubscribe(_levelLoad);
    _levelLoad = {};
}

void GdPanel::Show() {
    if (Platform::UI::Canvas* canvas = _canvas.Get()) canvas->SetEnabled(true);
    // Counting walks every mesh filter, so it is done once per opening and not each frame.
    if (GDTrisCount* tris = _trisCount.Get()) tris->UpdateTrisCount();
}

void GdPanel::Hide() {
    if (Platform::UI::Canvas* canvas = _canvas.Get()) canvas->SetEnabled(false);
    // The level list has its own canvas, so it is hidden separately; the next opening then starts
    // with the list closed.
    HideLevels();
}

bool GdPanel::Shown() const {
    const Platform::UI::Canvas* canvas = _canvas.Get();
    return canvas != nullptr && canvas->Enabled();
}

void GdPanel::SwitchGdPanel() {
    if (Shown()) Hide();
    else Show();
}

void GdPanel::ShowLevels() {
    if (GDLevelSelecter* selecter = _levelSelecter.Get()) selecter->Show();
}

void GdPanel::HideLevels() {
    if (GDLevelSelecter* selecter = _levelSelecter.Get()) selecter->Hide();
}

void GdPanel::SwitchLevelsPanel() {
    const GDLevelSelecter* selecter = _levelSelecter.Get();
    // With no selecter this falls to ShowLevels, which then does nothing.
    if (selecter != nullptr && selecter->Showed()) HideLevels();
    else ShowLevels();
}

void GdPanel::AddCoins() {
    if (auto* wallet = _coinsCountChannel.Get()) wallet->AddCoins(_addCoinsCount);
}

void GdPanel::TakeAllCoins() {
    // Asks for exactly the current balance: with 250 coins held, 250 are taken.
    if (auto* wallet = _coinsCountChannel.Get()) wallet->TryTakeCoins(wallet->GetCoins());
}

// The order matters. Coins are taken before the wipe, so anything the wallet stores while paying
// out is deleted too. The filter and the ads toggle are refreshed after the wipe, because both
// read the settings anew and would otherwise show the old choice. Loading the first level raises
// OnLevelLoad, which also closes the panel.
void GdPanel::ClearPrefs() {
    TakeAllCoins();
    Platform::Prefs::DeleteAll();
    if (GDLevelSelecter* selecter = _levelSelecter.Get()) selecter->LoadFirstLevel();
    if (Tools::GDBlackWhiteFilter* filter = _gdBlackWhiteFilter.Get()) filter->UpdateFilter();
    if (GDAdsSwitcher* ads = _adsSwitcher.Get()) ads->SetUpToggle();
}

// ---------------------------------------------------------------- GDLevelListScroll

void GDLevelListScroll::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("content", &GDLevelListScroll::content);
    r.Field("canvas", &GDLevelListScroll::canvas);
}

float GDLevelListScroll::MaxScroll() const {
    const Platform::UI::RectTransform* list = content.Get();
    const auto* area = GetComponent<Platform::UI::RectTransform>();
    // Without both rectangles there is nothing to measure, and 0 keeps the list from scrolling.
    if (list == nullptr || area == nullptr) return 0.f;
    // The list's height follows its buttons (its layout group's preferred height).
    float height = list->Size().y;
    if (const auto* layout = list->GetComponent<Platform::UI::LayoutGroup>())
        height = std::max(height, layout->PreferredSize().y);
    // A list 2400 high in an area 1000 high can move 1400. A list of 600 would give -400, which
    // becomes 0, so a short list stays put.
    return std::max(0.f, height - area->Size().y);
}

void GDLevelListScroll::ScrollBy(float units) {
    Platform::UI::RectTransform* list = content.Get();
    if (list == nullptr) return;
    Platform::Vector2 at = list->AnchoredPosition();
    // MaxScroll is at least 0, which std::clamp needs, since its lower bound may not exceed the
    // upper. At 1350 with a maximum of 1400, moving by 100 stops at 1400.
    at.y = std::clamp(at.y + units, 0.f, MaxScroll());
    list->SetAnchoredPosition(at);
}

void GDLevelListScroll::OnDrag(Platform::UI::PointerEventData& eventData) {
    const Platform::UI::Canvas* root = canvas.Get();
    const float scale = root != nullptr ? root->ScaleFactor() : 1.f;
    // Dividing by the canvas scale turns the drag into canvas units, so the list keeps pace with
    // the finger: a delta of 30 at scale 2 moves it 15. A missing canvas or a scale of 0 or less
    // counts as 1, which avoids dividing by zero.
    ScrollBy(eventData.Delta.y / (scale > 0.f ? scale : 1.f));
}

// ---------------------------------------------------------------- GDPanelOpener

void GDPanelOpener::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_panel", &GDPanelOpener::_panel);
}

void GDPanelOpener::Update() {
    // F12 switches the panel directly and leaves the tap count alone.
    if (Platform::Input::GetKeyDown(Platform::Input::KeyCode::F12))
        if (GdPanel* panel = _panel.Get()) panel->SwitchGdPanel();
}

void GDPanelOpener::OnPointerClick(Platform::UI::PointerEventData& /*eventData*/) {
    Tap(Platform::Time::RealtimeSinceStartup());
}

bool GDPanelOpener::Tap(float now) {
    // The window runs from the first tap of a series, not from the previous tap. Taps at 0, 0.4,
    // 0.8, 1.2 and 1.6 switch the panel on the fifth. If the fifth comes at 2.1 instead, it starts
    // a new series as tap one; at exactly 2.0 it still counts.
    if (_taps == 0 || now - _firstTap > TapWindow) {
        _taps = 0;
        _firstTap = now;
    }
    if (++_taps < TapsToOpen) return false;
    // Starts afresh, so switching the panel back takes another five taps.
    _taps = 0;
    if (GdPanel* panel = _panel.Get()) panel->SwitchGdPanel();
    return true;
}

}  // namespace GDPanel

IRONVALE_REGISTER_COMPONENT(GDPanel::GDJumpLevelButton)
IRONVALE_REGISTER_COMPONENT(GDPanel::GDLevelSelecter)
IRONVALE_REGISTER_COMPONENT(GDPanel::GDAdsSwitcher)
IRONVALE_REGISTER_COMPONENT(GDPanel::GdPanel)
IRONVALE_REGISTER_COMPONENT(GDPanel::GDPanelOpener)
IRONVALE_REGISTER_COMPONENT(GDPanel::GDLevelListScroll)
