#pragma once
// How experience points turn into progress levels, and which features each level unlocks.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"

namespace Keystack::Systems::Progress {

// Each value is the string hash of its feature's Name. The game has no features yet.
enum class GameFeatureType : int32_t {};

struct ProgressLevelSetting {
    int32_t XpRequired = 0;  // XP needed to step from this level to the next
    static void Reflect(Platform::Reflector& r);
};

struct GameFeatureSetting {
    std::string Name;
    std::string Description;  // for designers; shown nowhere
    int32_t ProgressLevelRequired = 0;
    static void Reflect(Platform::Reflector& r);
};

class ProgressSettings final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(ProgressSettings, Platform::SettingsAsset)
    static void Reflect(Platform::Reflector& r);

    bool UseXP = false;
    bool OpenLevelsWithXP = false;
    bool ClearXPAfterEachLevel = false;
    std::vector<ProgressLevelSetting> levelSettings;  // entry i: the step from level i to i + 1
    std::vector<GameFeatureSetting> featureSettings;

    // The first feature whose Name hashes to `type`; null (with an error line) when there is none.
    [[nodiscard]] const GameFeatureSetting* GetFeatureSetting(GameFeatureType type) const;
};

}  // namespace Keystack::Systems::Progress
