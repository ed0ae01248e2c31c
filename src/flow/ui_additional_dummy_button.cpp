/*
 * Looks the holder up afresh at each offer and keeps it in a weak reference, which the later boost
 * resolves again before toggling it with the shared effect template.
 */
#include "flow/ui_additional_dummy_button.h"

#include "level_objects/additional_dummies_parent.h"
#include "platform/assets/reflection.h"
#include "platform/core/engine.h"

namespace Interface {

bool UiAdditionalDummyButton::CanOffer() {
    additionalDummiesParent = FindObjectOfType<Ironvale::AdditionalDummiesParent>();
    return additionalDummiesParent.Get() != nullptr;
}

void UiAdditionalDummyButton::Boost(bool /*bought*/) {
    if (Ironvale::AdditionalDummiesParent* holder = additionalDummiesParent.Get()) holder->Toggle(Vfx());
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::UiAdditionalDummyButton)
