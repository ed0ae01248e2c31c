#pragma once
// The extra-unit button: once bought, switches on the level's extra spawn points (the scene's
// AdditionalDummiesParent), which gives the player extra units. In a level without that holder the
// button stays hidden.

#include "flow/ui_boost_button_base.h"
#include "platform/core/ref.h"

namespace Ironvale {
class AdditionalDummiesParent;
}

namespace Interface {

class UiAdditionalDummyButton final : public UiBoostButtonBase {
public:
    IRONVALE_COMPONENT(UiAdditionalDummyButton, UiBoostButtonBase)

    static void Reflect(Platform::Reflector& r) { Super::Reflect(r); }

protected:
    void Boost(bool bought) override;
    bool CanOffer() override;

private:
    Platform::Ref<Ironvale::AdditionalDummiesParent> additionalDummiesParent;
};

}  // namespace Interface
