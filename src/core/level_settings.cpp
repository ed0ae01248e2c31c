/*
 * Ties the four authored fields of a level to their reflected names and registers the asset type;
 * it holds no logic.
 */
#include "core/level_settings.h"

namespace Ironvale {

void LevelSettings::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("scene", &LevelSettings::scene);
    r.Field("tutorialString", &LevelSettings::tutorialString);
    r.Field("materials", &LevelSettings::materials);
    r.Field("boosterButton", &LevelSettings::boosterButton);
}

}  // namespace Ironvale

IRONVALE_REGISTER_ASSET(Ironvale::LevelSettings)
