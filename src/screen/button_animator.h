/*
 * Declares the component that links pointer events to an animator. It keeps no record of the
 * button's state: each callback picks a trigger from its event alone and sends it through Fire.
 */
#pragma once
// Drives a button's press animation from the pointer: triggers "Highlighted", "Normal" and
// "Pressed" on the animator beside it.

#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/event_handlers.h"

namespace Interface {

class ButtonAnimator final : public Platform::Component,
                             public Platform::UI::IPointerEnterHandler,
                             public Platform::UI::IPointerExitHandler,
                             public Platform::UI::IPointerDownHandler,
                             public Platform::UI::IPointerUpHandler {
public:
    IRONVALE_COMPONENT(ButtonAnimator, Platform::Component)

    static constexpr std::string_view Highlighted = "Highlighted";
    // These strings go to SetTrigger as they are, so a renamed trigger must change here too.
    static constexpr std::string_view Normal = "Normal";
    static constexpr std::string_view Pressed = "Pressed";

    void OnPointerEnter(Platform::UI::PointerEventData& eventData) override;
    void OnPointerExit(Platform::UI::PointerEventData& eventData) override;
    void OnPointerDown(Platform::UI::PointerEventData& eventData) override;
    // The one callback that has to choose: a release may happen after the pointer has left the
    // button.
    void OnPointerUp(Platform::UI::PointerEventData& eventData) override;

protected:
    void Start() override;

private:
    void Fire(std::string_view trigger);

    // Filled in Start from the same object; may be null.
    Platform::Ref<Platform::Animation::Animator> buttonAnimator;
};

}  // namespace Interface
