#pragma once
// The booster button: once bought, every allied unit grows by 1.3 and gets twice the damage and
// twice the health, right after the advertisement and again at every later unit selection of the
// level (each round builds its units afresh).

#include "flow/ui_boost_button_base.h"

namespace Interface {

class UiBoosterButton final : public UiBoostButtonBase {
public:
    IRONVALE_COMPONENT(UiBoosterButton, UiBoostButtonBase)

    static constexpr float SizeModifier = 1.3f;
    static constexpr float DamageModifier = 2.f;
    static constexpr float HealthModifier = 2.f;
    // How long the effect shown on each ally lives (scaled seconds).
    static constexpr float VfxLifetime = 3.f;

    static void Reflect(Platform::Reflector& r) { Super::Reflect(r); }

protected:
    void Boost(bool bought) override;
};

}  // namespace Interface
