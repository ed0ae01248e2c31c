#include "core/levels_list.h"

#include "platform/core/log.h"

namespace Ironvale {

void LevelsList::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("levels", &LevelsList::levels);
    r.Field("loopLevels", &LevelsList::loopLevels);
}

void LevelsList::OnLoaded() {
    if (levels.empty()) Platform::Log::Error(Platform::Format("Content: {0}: 'levels' holds no level", AssetPath()));
    if (loopLevels.empty())
        Platform::Log::Warning(Platform::Format("Content: {0}: 'loopLevels' holds no level", AssetPath()));
}

}  // namespace Ironvale

IRONVALE_REGISTER_ASSET(Ironvale::LevelsList)
