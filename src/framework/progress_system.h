#pragma once
// Progress levels earned with experience points. XP and the level are the XP and ProgressLevel
// resources; each change raises XPChanged or ProgressLevelChanged on the global events hub, and
// with OpenLevelsWithXP a change of XP opens every level whose threshold it reaches.
//
// The level check spends thresholds one level at a time: when ClearXPAfterEachLevel lowers the XP,
// that lowering does not start a second check inside the first, so each level is measured against
// its own threshold.

#include "framework/progress_settings.h"
#include "framework/singleton.h"
#include "platform/core/ref.h"

namespace Keystack::Systems::Progress {

class ProgressSystem final : public Miscellaneous::Singleton<ProgressSystem> {
public:
    IRONVALE_COMPONENT(ProgressSystem, Miscellaneous::Singleton<ProgressSystem>)
    static void Reflect(Platform::Reflector& r);

    void Initialize() override {}

    [[nodiscard]] int32_t CurrentProgressLevel();
    [[nodiscard]] int32_t CurrentXP();

    void AddXP(int32_t count);
    // One level up, no XP involved.
    void OpenNextLevel();
    // Whether the current level reaches the feature's; throws when the feature is not configured.
    [[nodiscard]] bool FeatureIsUnlocked(GameFeatureType type);

    // Editor-set.
    Platform::Ref<const ProgressSettings> settings;

private:
    void SetCurrentProgressLevel(int32_t value);
    void SetCurrentXP(int32_t value);
    // The step from the current level; null at the last level.
    [[nodiscard]] const ProgressLevelSetting* NextLevelSetting();
    void CheckLevels();
    // Writes the XP error line when XP is not in use, and carries on.
    void GuardXP() const;

    bool _checkingLevels = false;
};

}  // namespace Keystack::Systems::Progress
