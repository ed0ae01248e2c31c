/*
 * Routes pointer clicks and calls from code through one interactable check into OnClick.
 */
#include "platform/ui/button.h"

IRONVALE_REGISTER_COMPONENT(Platform::UI::Button)

namespace Platform::UI {

void Button::Press() {
    if (!IsInteractable()) return;
    OnClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace Platform::UI
