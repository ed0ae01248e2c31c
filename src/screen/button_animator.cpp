/*
 * Turns pointer callbacks into animator triggers. Fire does nothing while no animator is held, so
 * callbacks before Start or on a button without one have no effect.
 */
#include "screen/button_animator.h"

#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"
#include "platform/ui/pointer_event_data.h"

namespace Interface {

void ButtonAnimator::Start() { buttonAnimator = GetComponent<Platform::Animation::Animator>(); }

void ButtonAnimator::Fire(std::string_view trigger) {
    if (Platform::Animation::Animator* animator = buttonAnimator.Get()) animator->SetTrigger(trigger);
}

void ButtonAnimator::OnPointerEnter(Platform::UI::PointerEventData&) { Fire(Highlighted); }
void ButtonAnimator::OnPointerExit(Platform::UI::PointerEventData&) { Fire(Normal); }
void ButtonAnimator::OnPointerDown(Platform::UI::PointerEventData&) { Fire(Pressed); }

void ButtonAnimator::OnPointerUp(Platform::UI::PointerEventData& eventData) {
    // Over this button means the pointer's object is this one or one of its pieces.
    const Platform::GameObject* over = eventData.PointerEnter.Get();
    // With no entered object recorded, the object under the pointer decides instead.
    if (over == nullptr) over = eventData.ObjectUnderPointer();
    bool inside = false;
    // Climbs the parents, so releasing over a child label still reaches this button and fires
    // Highlighted. Reaching the root, or starting from null, fires Normal.
    for (const Platform::GameObject* go = over; go != nullptr; go = go->Parent())
        if (go == &GetGameObject()) {
            inside = true;
            break;
        }
    Fire(inside ? Highlighted : Normal);
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::ButtonAnimator)
