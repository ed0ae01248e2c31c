/*
 * Exposes the progress settings to reflection and finds a feature's setting by its type. The
 * numeric value of a GameFeatureType is compared with the StringHash of each feature's Name, so
 * renaming a feature in the data breaks its link to its type.
 */
#include "framework/progress_settings.h"

#include "framework/debug_system.h"
#include "framework/string_hash.h"
#include "platform/core/format.h"

namespace Keystack::Systems::Progress {

void ProgressLevelSetting::Reflect(Platform::Reflector& r) { r.Field("XpRequired", &ProgressLevelSetting::XpRequired); }

void GameFeatureSetting::Reflect(Platform::Reflector& r) {
    r.Field("Name", &GameFeatureSetting::Name);
    r.Field("Description", &GameFeatureSetting::Description);
    r.Field("ProgressLevelRequired", &GameFeatureSetting::ProgressLevelRequired);
}

void ProgressSettings::Reflect(Platform::Reflector& r) {
    r.Field("UseXP", &ProgressSettings::UseXP);
    r.Field("OpenLevelsWithXP", &ProgressSettings::OpenLevelsWithXP);
    r.Field("ClearXPAfterEachLevel", &ProgressSettings::ClearXPAfterEachLevel);
    r.Field("levelSettings", &ProgressSettings::levelSettings);
    r.Field("featureSettings", &ProgressSettings::featureSettings);
}

// Hashes the names in list order and returns the first match. The pointer leads into
// featureSettings, so it must not be kept across a change to that vector, and callers must expect
// null, which is returned after the error is logged.
const GameFeatureSetting* ProgressSettings::GetFeatureSetting(GameFeatureType type) const {
    for (const GameFeatureSetting& feature : featureSettings)
        if (Miscellaneous::StringHash(feature.Name) == static_cast<int32_t>(type)) return &feature;
    Debugging::DebugSystem::LogError(
        Platform::Format("ProgressSettings - Не найдена фича типа {0}!", static_cast<int32_t>(type)));
    return nullptr;
}

}  // namespace Keystack::Systems::Progress

IRONVALE_REGISTER_ASSET(Keystack::Systems::Progress::ProgressSettings)
