/*
 * Subscribes to the neighbouring button while enabled and drops the subscription when disabled, so
 * repeated enabling does not stack up sounds.
 */
#include "framework/clickable_button_sound.h"

namespace Interface {

void ClickableButtonSound::OnEnable() {
    if (Platform::UI::Button* button = ClickableComponent()) _click = button->OnClick.Subscribe(this, [this] { PlaySound(); });
}

void ClickableButtonSound::OnDisable() {
    if (Platform::UI::Button* button = ClickableComponent()) button->OnClick.Unsubscribe(_click);
    _click = {};
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::ClickableButtonSound)
