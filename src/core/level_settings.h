#pragma once
// One level. Its asset name is the name of the level's scene: that is how the round controller
// finds the running level's settings.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"
#include "platform/core/ref.h"

namespace Ironvale {

// The two groups of level objects whose materials a level may replace (tags of the same names).
enum class LevelObjectsGroup : int32_t { LevelGround = 0, LevelGameField = 1 };

class LevelSettings final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(LevelSettings, Platform::SettingsAsset)

    static void Reflect(Platform::Reflector& r);

    std::string scene;           // name of the scene loaded to play this level
    std::string tutorialString;  // shown as the level starts when not empty
    std::map<LevelObjectsGroup, std::vector<Platform::Ref<Platform::Asset>>> materials;
    bool boosterButton = true;
};

}  // namespace Ironvale

IRONVALE_ENUM_NAMES(Ironvale::LevelObjectsGroup, LevelGround, LevelGameField)
