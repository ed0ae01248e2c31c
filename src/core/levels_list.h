#pragma once
// The level sequence: the main levels in order, then loop levels replayed in random order.
// One per game, at Settings/LevelsList in the resource store.

#include <vector>

#include "core/level_settings.h"
#include "framework/static_settings_asset.h"

namespace Ironvale {

class LevelsList final : public Keystack::Miscellaneous::StaticSettingsAsset<LevelsList> {
public:
    IRONVALE_ASSET(LevelsList, Keystack::Miscellaneous::StaticSettingsAsset<LevelsList>)

    static void Reflect(Platform::Reflector& r);

    // Content checks: both lists must hold a level.
    void OnLoaded() override;

    std::vector<Platform::Ref<LevelSettings>> levels;
    std::vector<Platform::Ref<LevelSettings>> loopLevels;
};

}  // namespace Ironvale
