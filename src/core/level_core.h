#pragma once
// The round controller: the one component that runs a level. It owns the command recorder and
// the unit registry, keeps the round phase and the round clock, feeds every frame's time step to
// everything that moves, decides when a round is over and whether the level is won or lost, and
// announces it through its callbacks, its level events and game events.
//
// A level is a sequence of rounds. Each finished path starts a new round at once (RunNewRound):
// the clock restarts, the registry throws away every unit, and the recorder replays every command
// given so far, so the units of earlier rounds re-run their paths beside the new one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/i_paths_manager.h"
#include "core/level_events.h"
#include "core/level_settings.h"
#include "core/round_status.h"
#include "core/unit_settings.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Platform {
class GameObject;
}

namespace Ironvale {

class CommandFabric;
class UnitFabric;

class LevelCore final : public Platform::Component {
public:
    IRONVALE_COMPONENT(LevelCore, Platform::Component)

    LevelCore();
    // A copy keeps the authored fields and starts with a recorder and registry of its own.
    LevelCore(const LevelCore& other);
    ~LevelCore() override;

    static void Reflect(Platform::Reflector& r);

    // The scene's round controller; null when no level runs.
    [[nodiscard]] static LevelCore* Instance() { return _instance.Get(); }

    [[nodiscard]] Ironvale::CommandFabric& CommandFabric() const { return *_commandFabric; }
    [[nodiscard]] Ironvale::UnitFabric& UnitFabric() const { return *_unitFabric; }
    // The level's path builder; null when the level has none (nobody is drawing then).
    [[nodiscard]] IPathsManager* PathsManager() const;
    [[nodiscard]] Platform::GameObject* PathParticles() const { return _pathParticles.Get(); }
    // The running level's settings; null when the scene is not in the level list.
    [[nodiscard]] const LevelSettings* Settings() const { return _settings.Get(); }
    [[nodiscard]] bool LogCoreEvents() const { return _logCoreEvents; }
    [[nodiscard]] int32_t UserControlledUnitId() const { return _userControlledUnitId; }

    // Injected seconds since the current round started running.
    [[nodiscard]] float RoundTime() const { return _roundTime; }
    [[nodiscard]] RoundStatus CurrentRoundStatus() const { return _currentRoundStatus; }
    // Rounds started in this level before the current one (0 while the first one is set up).
    [[nodiscard]] int32_t CurrentRound() const { return _currentRound; }

    // Raised on every change of the phase, after the new phase is stored.
    Platform::Event<RoundStatus> onRoundStatusChanged;
    // Raised every frame, in every phase, with the scaled time step (seconds).
    Platform::Event<float> onRoundTimeInject;
    Ironvale::LevelStartEvent LevelStartEvent;
    Ironvale::LevelFinishEvent LevelFinishEvent;

    // Raises the level-start event; called once per scene by the level's ad hook. Later calls in
    // the same scene do nothing: a level starts once.
    void StartLevel();
    // What the launch of a level does when no level-start hook (ILevelStartHook) is in the scene:
    // StartLevel at once. With a hook, the hook raises the start in its own time.
    void StartLevelUnlessHooked();
    // Marks the controller of a level a restart has just loaded: its first frame starts the level
    // (StartLevelUnlessHooked).
    void StartLevelOnFirstFrame();
    [[nodiscard]] bool LevelStarted() const { return _levelStarted; }
    // A new round in unit selection.
    void StartNewRound();
    // A new round, running at once: what every finished path calls.
    void RunNewRound();
    // Every hit on a unit postpones the end of the round by a full levelFinishDelay.
    void UpdateFinishDelay();
    // The drawn path with this id (through the path builder); null when none.
    [[nodiscard]] Platform::Component* GetPathById(int32_t pathId) const;
    // Only while PathDrawing with a preselected unit kind, which the game never does.
    [[nodiscard]] bool IsAcceptingNewPath() const;
    // Won, or skipped after a rewarded advertisement; runs whatever the current phase is.
    void CompleteLevel(bool skipped);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    void SetCurrentRoundStatus(RoundStatus status);
    void Run();
    [[nodiscard]] bool TryFinishRound();
    void FinishRound();
    void FailLevel();
    void LogRound() const;
    void OnGameEvent(const std::string& name);
    [[nodiscard]] bool IsInert() const { return _settings.IsNull(); }
    [[nodiscard]] std::string LevelName() const;
    // A level is won or lost once; a skip may still follow a loss (the way out of a lost level).
    [[nodiscard]] bool MayAnnounce(bool skipped) const;

    static inline thread_local Platform::Ref<LevelCore> _instance;

    std::unique_ptr<Ironvale::CommandFabric> _commandFabric;
    std::unique_ptr<Ironvale::UnitFabric> _unitFabric;
    int32_t _userControlledUnitId = 0;  // nothing assigns it: stick control is not used
    float _roundTime = 0.f;
    bool _logCoreEvents = false;
    Platform::Ref<const LevelSettings> _settings;
    Platform::Ref<Platform::GameObject> pathsManager;
    Platform::Ref<Platform::GameObject> stickInputObject;
    int32_t _currentRound = -1;
    Platform::Ref<const UnitSettings> _currentSelectedUnit;  // nothing preselects
    RoundStatus _currentRoundStatus = RoundStatus::UnitSelection;
    float _roundFinishDelay = 0.f;  // seconds of engine frame time left before the round may end
    float levelFinishDelay = 0.3f;  // seconds
    Platform::Ref<Platform::GameObject> _pathParticles;
    bool _levelStarted = false;
    // Set on the controller a restart has just loaded: its first frame raises the level start.
    bool _startOnFirstFrame = false;
    std::optional<LevelFinishType> _result;  // the level's announced result
};

}  // namespace Ironvale
