#pragma once
// A control that does something when tapped: OnClick runs when a press is released over it while
// it is interactable.

#include "platform/core/event.h"
#include "platform/ui/selectable.h"

namespace Platform::UI {

class Button final : public Selectable, public IPointerClickHandler {
public:
    IRONVALE_COMPONENT(Button, Selectable)

    static void Reflect(Reflector& r) { Super::Reflect(r); }

    Event<> OnClick;

    // Clicks from code (designer tools, scripted runs); does nothing when not interactable.
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace Platform::UI
