#pragma once
// Plays its sound on every click of the button beside it.

#include "framework/clickable_sound.h"
#include "platform/core/event.h"
#include "platform/ui/button.h"

namespace Interface {

class ClickableButtonSound final : public ClickableSound<Platform::UI::Button> {
public:
    IRONVALE_COMPONENT(ClickableButtonSound, ClickableSound<Platform::UI::Button>)
    static void Reflect(Platform::Reflector& r) { Super::Reflect(r); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Subscription _click;
};

}  // namespace Interface
