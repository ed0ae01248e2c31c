/*
 * Listens to the neighbouring toggle only while enabled, and lets go of it when disabled.
 */
#include "framework/clickable_toggle_sound.h"

namespace Interface {

void ClickableToggleSound::OnEnable() {
    if (Platform::UI::Toggle* toggle = ClickableComponent())
        _change = toggle->OnValueChanged.Subscribe(this, [this](bool isOn) {
            // Switching off stays silent; only a change to on plays the sound.
            if (isOn) PlaySound();
        });
}

void ClickableToggleSound::OnDisable() {
    if (Platform::UI::Toggle* toggle = ClickableComponent()) toggle->OnValueChanged.Unsubscribe(_change);
    _change = {};
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::ClickableToggleSound)
