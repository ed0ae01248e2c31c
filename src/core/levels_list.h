#pragma once
// The level sequence: the main levels in order, then loop levels replayed in random order.
// One per game, at Settings/LevelsList in the resource store.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/level_settings.h"
#include "framework/static_settings_asset.h"

namespace Ironvale {

// Stored keys of the player's place in the level sequence.
namespace LevelKeys {
inline constexpr std::string_view NextLevel = "NextLevel";    // text: the level to load next
inline constexpr std::string_view LevelIndex = "LevelIndex";  // integer: the number the player is shown
inline constexpr std::string_view LoopLevels = "LoopLevels";  // text: present once the main list is done
inline constexpr std::string_view Coins = "Coins";            // old; only the reset deletes it
}  // namespace LevelKeys

class LevelsList final : public Keystack::Miscellaneous::StaticSettingsAsset<LevelsList> {
public:
    IRONVALE_ASSET(LevelsList, Keystack::Miscellaneous::StaticSettingsAsset<LevelsList>)

    static void Reflect(Platform::Reflector& r);

    // Content checks: both lists must hold a level.
    void OnLoaded() override;

    // The level the stored "NextLevel" names (the first entry of `levels` when nothing is stored);
    // null when no entry of `levels` has that name.
    [[nodiscard]] LevelSettings* GetCurrentLevel() const;
    // 1 + the position of GetCurrentLevel() in `levels`; 0 when it is not there. The place in the
    // list, not the number the player is shown ("LevelIndex").
    [[nodiscard]] int32_t GetLevelNumberFromList() const;
    // Maintenance: forgets the player's place in the sequence (and the old "Coins" key).
    void ResetProgressData() const;

    // The first entry of `levels` with this name; null when none.
    [[nodiscard]] LevelSettings* FindLevel(std::string_view name) const;

    std::vector<Platform::Ref<LevelSettings>> levels;
    std::vector<Platform::Ref<LevelSettings>> loopLevels;
};

}  // namespace Ironvale
