#pragma once
// Decides which level scene is played and loads it. Lives in the boot scene and survives every
// level load (a one-of-a-kind service), so it hears the "StartNextLevel" of every level.
//
// The player's place is kept in stored settings: "NextLevel" names the level to play and is
// written before that level loads, so a restart at any moment resumes the level being played;
// "LevelIndex" is the number the player is shown; "LoopLevels" exists once the main list is done
// and holds the loop levels not yet played in the current cycle.

#include <string>

#include "framework/singleton.h"

namespace Ironvale {

class LevelsList;

class LevelLauncher final : public Keystack::Miscellaneous::Singleton<LevelLauncher> {
public:
    IRONVALE_COMPONENT(LevelLauncher, Keystack::Miscellaneous::Singleton<LevelLauncher>)

    static void Reflect(Platform::Reflector& r);

    // Starts listening, then loads the stored level, unless a scene was chosen before this first
    // frame (a level scene started directly comes back to itself, or a tool loaded one).
    void Initialize() override;
    void Awake() override;
    void OnDestroy() override;

    // Loads the level "NextLevel" names (the first level when it names none), asynchronously and
    // in single mode; "LevelStarted" is sent once it has loaded.
    void LoadLastLevel();
    // Stores the level after the active one as "NextLevel" (see the .cpp for the walk).
    void UpdateNextLevelIndex();
    // "LevelIndex" + 1, then LoadLastLevel.
    void StartNextLevel();
    // Makes `levelName` the next level, numbers it by its place in the list, and starts it.
    void JumpToLevel(const std::string& levelName);

    // Real seconds since the current level scene finished loading, whatever the game speed.
    [[nodiscard]] static float GetLevelTime();

    // Real time since start-up, in seconds, when the last level scene this launcher loaded was ready.
    static inline thread_local float levelStartTime = 0.f;

private:
    void OnGameEvent(const std::string& name);
    // The loop level to play next; repairs a damaged pool on the way. Empty when the list has none.
    [[nodiscard]] std::string PickLoopLevel(const LevelsList& list);

    std::string _bootScene;  // the active scene when this launcher woke
};

}  // namespace Ironvale
