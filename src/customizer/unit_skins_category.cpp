/*
 * Exposes the skin category's animation controller to reflection and logs an error when a loaded
 * asset lacks one; the weapon category adds no fields of its own and is simply registered here.
 */
#include "customizer/unit_skins_category.h"

#include "platform/assets/reflection.h"

namespace Gameplay::UnitsCustomizer {

void UnitSkinsCategory::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("AnimatorController", &UnitSkinsCategory::AnimatorController);
}

void UnitSkinsCategory::OnLoaded() {
    Super::OnLoaded();
    if (AnimatorController.IsNull())
        Platform::Log::Error(Platform::Format("Content: {0}: 'AnimatorController' is not set", AssetPath()));
}

}  // namespace Gameplay::UnitsCustomizer

IRONVALE_REGISTER_ASSET(Gameplay::UnitsCustomizer::UnitSkinsCategory)
IRONVALE_REGISTER_ASSET(Gameplay::UnitsCustomizer::UnitWeaponCategory)
