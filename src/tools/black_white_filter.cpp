/*
 * Switches a grey-tone effect by one stored integer flag. A toggle change writes the flag and then
 * raises the settings event, and each camera listening reads the flag again and sets its effect to
 * match. The event carries no on/off value, so the flag has to be written before it is raised.
 */
#include "tools/black_white_filter.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/grayscale_effect.h"
#include "platform/ui/toggle.h"

namespace Tools {

// Only a stored 1 reads as on; a stored 2, say, reads as off, just like a missing key.
bool BlackWhiteFilterPrefs::GetFilterEnabled() { return Platform::Prefs::GetInt(Key, DISABLED) == ENABLED; }

void BlackWhiteFilterPrefs::SetFilterEnabled(bool enabled) {
    Platform::Prefs::SetInt(Key, enabled ? ENABLED : DISABLED);
}

void BlackWhiteFilterSettings::Enable() {
    BlackWhiteFilterPrefs::SetFilterEnabled(true);
    OnStateChanged();
}

void BlackWhiteFilterSettings::Disable() {
    BlackWhiteFilterPrefs::SetFilterEnabled(false);
    OnStateChanged();
}

// Raised on every call, even when the flag kept its value, so listeners must cope with repeats.
void BlackWhiteFilterSettings::OnStateChanged() {
    if (!OnFilterStateChanged.Empty()) OnFilterStateChanged.Invoke(*this);
}

void BlackWhiteFilterCamera::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_blackWhiteFilterSettings", &BlackWhiteFilterCamera::_blackWhiteFilterSettings);
    r.Field("_effect", &BlackWhiteFilterCamera::_effect);
}

void BlackWhiteFilterCamera::Awake() {
    // An effect set in the field wins, then one already on the object. Adding comes last, so an
    // object that has the effect doesn't get a second one.
    if (!_effect) _effect = GetComponent<Platform::Render::GrayscaleEffect>();
    if (!_effect) _effect = &GetGameObject().AddComponent<Platform::Render::GrayscaleEffect>();
}

void BlackWhiteFilterCamera::OnEnable() {
    if (BlackWhiteFilterSettings* settings = _blackWhiteFilterSettings.Get())
        _stateChanged = settings->OnFilterStateChanged.Subscribe(this, &BlackWhiteFilterCamera::SetState);
}

void BlackWhiteFilterCamera::Start() {
    if (!_blackWhiteFilterSettings)
        Platform::Log::Error(Platform::Format(
            "BlackWhiteFilterCamera on |{0}|: no _blackWhiteFilterSettings; later changes are not heard",
            GetGameObject().Name()));
    // The event only tells of later changes, so the current flag is applied once here. This works
    // without a settings asset too, because Apply reads the stored flag directly.
    Apply();
}

void BlackWhiteFilterCamera::OnDisable() {
    if (BlackWhiteFilterSettings* settings = _blackWhiteFilterSettings.Get())
        settings->OnFilterStateChanged.Unsubscribe(_stateChanged);
    _stateChanged = {};
}

void BlackWhiteFilterCamera::SetState(BlackWhiteFilterSettings& /*settings*/) { Apply(); }

void BlackWhiteFilterCamera::Apply() {
    if (Platform::Render::GrayscaleEffect* effect = _effect.Get())
        effect->SetEnabled(BlackWhiteFilterPrefs::GetFilterEnabled());
}

void GDBlackWhiteFilter::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_filterSettings", &GDBlackWhiteFilter::_filterSettings);
    r.Field("_toggle", &GDBlackWhiteFilter::_toggle);
}

void GDBlackWhiteFilter::Start() {
    // The handler drops the value it is given; OnToggleChanged reads the toggle itself.
    if (Platform::UI::Toggle* toggle = _toggle.Get())
        _toggleChanged = toggle->OnValueChanged.Subscribe(this, [this](bool) { OnToggleChanged(); });
    UpdateToggle();
}

void GDBlackWhiteFilter::OnDestroy() {
    if (Platform::UI::Toggle* toggle = _toggle.Get()) toggle->OnValueChanged.Unsubscribe(_toggleChanged);
}

void GDBlackWhiteFilter::UpdateToggle() {
    // A notifying set would run OnToggleChanged, which would store and announce the value just
    // read.
    if (Platform::UI::Toggle* toggle = _toggle.Get())
        toggle->SetIsOnWithoutNotify(BlackWhiteFilterPrefs::GetFilterEnabled());
}

void GDBlackWhiteFilter::UpdateFilter() {
    if (BlackWhiteFilterSettings* settings = _filterSettings.Get()) settings->OnStateChanged();
    // The toggle isn't subscribed to the settings event, so it is refreshed separately from the
    // cameras.
    UpdateToggle();
}

void GDBlackWhiteFilter::OnToggleChanged() {
    Platform::Log::Info("OnToggleChanged");
    const Platform::UI::Toggle* toggle = _toggle.Get();
    if (toggle == nullptr) return;
    // Store first: the cameras read the flag while the event below runs.
    BlackWhiteFilterPrefs::SetFilterEnabled(toggle->IsOn());
    if (BlackWhiteFilterSettings* settings = _filterSettings.Get()) settings->OnStateChanged();
}

}  // namespace Tools

IRONVALE_REGISTER_ASSET(Tools::BlackWhiteFilterSettings)
IRONVALE_REGISTER_COMPONENT(Tools::BlackWhiteFilterCamera)
IRONVALE_REGISTER_COMPONENT(Tools::GDBlackWhiteFilter)
