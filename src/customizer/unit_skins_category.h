#pragma once
// The skins of one unit kind, and the animation controller every one of them is driven by.

#include "customizer/customizer_category.h"
#include "platform/animation/animator_controller.h"

namespace Gameplay::UnitsCustomizer {

class UnitSkinsCategory final : public CustomizerCategoryOf<UnitSkinConfig> {
public:
    IRONVALE_ASSET(UnitSkinsCategory, CustomizerCategoryOf<UnitSkinConfig>)
    static void Reflect(Platform::Reflector& r);
    void OnLoaded() override;

    Platform::Ref<Platform::Animation::AnimatorController> AnimatorController;
};

class UnitWeaponCategory final : public CustomizerCategoryOf<UnitWeaponConfig> {
public:
    IRONVALE_ASSET(UnitWeaponCategory, CustomizerCategoryOf<UnitWeaponConfig>)
    static void Reflect(Platform::Reflector& r) { Super::Reflect(r); }
};

}  // namespace Gameplay::UnitsCustomizer
