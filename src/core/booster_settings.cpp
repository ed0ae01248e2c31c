/*
 * Describes a pickup's distance and effect list to reflection, with a separate Reflect for the
 * entries.
 */
#include "core/booster_settings.h"

namespace Ironvale {

void BoosterEffectsDescriptor::Reflect(Platform::Reflector& r) {
    // A default-constructed entry is Hitpoints with modifier 1.1.
    r.Field("effect", &BoosterEffectsDescriptor::effect);
    r.Field("modifier", &BoosterEffectsDescriptor::modifier);
}

void BoosterSettings::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("pickupDistance", &BoosterSettings::pickupDistance, Platform::FieldRange::Between(0.0, 1000.0));
    r.Field("effects", &BoosterSettings::effects);
}

}  // namespace Ironvale

IRONVALE_REGISTER_ASSET(Ironvale::BoosterSettings)
