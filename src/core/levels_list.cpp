/*
 * Resolves the stored name of the next level against `levels` on each call, turns it into a list
 * position, and can wipe the stored progress; `loopLevels` is only checked for being empty.
 */
#include "core/levels_list.h"

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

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

LevelSettings* LevelsList::FindLevel(std::string_view name) const {
    // Empty references are passed over, so a hole in the list does no harm to the search.
    for (const auto& level : levels)
        if (LevelSettings* settings = level.Get(); settings != nullptr && settings->Name() == name) return settings;
    return nullptr;
}

LevelSettings* LevelsList::GetCurrentLevel() const {
    const LevelSettings* first = levels.empty() ? nullptr : levels.front().Get();
    const std::string fallback = first != nullptr ? first->Name() : std::string();
    // The fallback covers only a missing key: a stored name that is no longer in `levels` gives
    // null, not the first level.
    return FindLevel(Platform::Prefs::GetString(LevelKeys::NextLevel, fallback));
}

int32_t LevelsList::GetLevelNumberFromList() const {
    const LevelSettings* current = GetCurrentLevel();
    if (current == nullptr) return 0;
    // The third entry, i = 2, gives 3. A level listed twice gets its first position.
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].Get() == current) return static_cast<int32_t>(i) + 1;
    return 0;
}

void LevelsList::ResetProgressData() const {
    for (const std::string_view key : {LevelKeys::NextLevel, LevelKeys::LoopLevels, LevelKeys::LevelIndex, LevelKeys::Coins})
        Platform::Prefs::DeleteKey(key);
    Platform::Log::Info("Level progress data deleted");
}

}  // namespace Ironvale

IRONVALE_REGISTER_ASSET(Ironvale::LevelsList)
