#pragma once
// Plays its sound when the toggle beside it is switched on (not when it is switched off).

#include "framework/clickable_sound.h"
#include "platform/core/event.h"
#include "platform/ui/toggle.h"

namespace Interface {

class ClickableToggleSound final : public ClickableSound<Platform::UI::Toggle> {
public:
    IRONVALE_COMPONENT(ClickableToggleSound, ClickableSound<Platform::UI::Toggle>)
    static void Reflect(Platform::Reflector& r) { Super::Reflect(r); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Subscription _change;
};

}  // namespace Interface
