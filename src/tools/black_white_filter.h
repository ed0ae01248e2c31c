#pragma once
// The testers' black-and-white switch. The flag lives in stored settings ("BW_FILTER_KEY");
// BlackWhiteFilterSettings announces changes; BlackWhiteFilterCamera, on each camera that draws
// the game, turns that camera's grey-tone effect on or off by the stored flag; GDBlackWhiteFilter
// is the designer panel's toggle.

#include <cstdint>
#include <string_view>

#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Platform::Render {
class GrayscaleEffect;
}
namespace Platform::UI {
class Toggle;
}

namespace Tools {

class BlackWhiteFilterPrefs {
public:
    static constexpr std::string_view Key = "BW_FILTER_KEY";
    static constexpr int32_t ENABLED = 1;
    static constexpr int32_t DISABLED = 0;

    // Off when nothing is stored.
    [[nodiscard]] static bool GetFilterEnabled();
    static void SetFilterEnabled(bool enabled);
};

class BlackWhiteFilterSettings final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(BlackWhiteFilterSettings, Platform::SettingsAsset)

    static void Reflect(Platform::Reflector& r) { Super::Reflect(r); }

    [[nodiscard]] bool Enabled() const { return BlackWhiteFilterPrefs::GetFilterEnabled(); }
    // Store the flag, then announce it.
    void Enable();
    void Disable();
    void OnStateChanged();

    // In memory only: the cameras and toggles listening now.
    Platform::Event<BlackWhiteFilterSettings&> OnFilterStateChanged;
};

class BlackWhiteFilterCamera final : public Platform::Component {
public:
    IRONVALE_COMPONENT(BlackWhiteFilterCamera, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // _blackWhiteFilterSettings, _effect

    // The stored flag decides, not the settings passed in.
    void SetState(BlackWhiteFilterSettings& settings);

    Platform::Ref<BlackWhiteFilterSettings> _blackWhiteFilterSettings;
    // The camera's grey-tone effect; taken from the camera's object when not set.
    Platform::Ref<Platform::Render::GrayscaleEffect> _effect;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void Apply();
    Platform::Subscription _stateChanged;
};

class GDBlackWhiteFilter final : public Platform::Component {
public:
    IRONVALE_COMPONENT(GDBlackWhiteFilter, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // _filterSettings, _toggle

    // Shows the stored flag without raising the toggle's change (so nothing is written back).
    void UpdateToggle();
    // Announces the stored flag again and shows it (after stored settings were wiped).
    void UpdateFilter();
    // Bound to the toggle: stores its value and announces it.
    void OnToggleChanged();

    Platform::Ref<BlackWhiteFilterSettings> _filterSettings;
    Platform::Ref<Platform::UI::Toggle> _toggle;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Subscription _toggleChanged;
};

}  // namespace Tools
