/*
 * Runs a level from scene load to its result. Awake picks the settings by scene name and opens the
 * first round; after that each Update advances the round clock, passes the scaled step to the
 * listeners of onRoundTimeInject and then asks whether the round may end. FinishRound turns the
 * unit registry's answer into a win, a loss or neither, and in the last case the phase stays
 * Finished until another round is started. Without settings the controller is inert: Update does
 * nothing and no round starts. Restart, skip and speed-up arrive as named game events.
 */
#include "core/level_core.h"

#include "core/command_fabric.h"
#include "core/enum_name.h"
#include "core/game_time.h"
#include "core/i_level_start_hook.h"
#include "core/i_tutorial_panel.h"
#include "core/level_settings.h"
#include "core/levels_list.h"
#include "core/static_global_settings.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "framework/debug_system.h"
#include "platform/assets/reflection.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/game_events.h"

namespace Ironvale {

using Platform::UI::GameEvents;

namespace {
// The scene that has just loaded again sees "LevelStarted", not the one that is going away; its
// controller raises the level start on its first frame, as a first launch does, so listeners that
// subscribe when they start (analytics, the ad hook) hear it.
void ReloadAndAnnounce(int32_t buildIndex) {
    // The handler has to remove itself, but its handle exists only once Subscribe has returned. So
    // the lambda captures a shared holder that is filled afterwards.
    auto subscription = std::make_shared<Platform::Subscription>();
    *subscription = Platform::SceneManager::SceneLoaded().Subscribe(
        [subscription, buildIndex](Platform::Scene& scene, Platform::LoadSceneMode) {
            // Done before the index check, so the handler serves a single scene load even when
            // another scene turns up; otherwise each later load of this level would announce a
            // start again.
            Platform::SceneManager::SceneLoaded().Unsubscribe(*subscription);
            if (scene.BuildIndex() != buildIndex) return;
            GameEvents::Send("LevelStarted");
            if (LevelCore* fresh = LevelCore::Instance()) fresh->StartLevelOnFirstFrame();
        });
    // When the load is refused the handler is taken back, or it would stay subscribed and answer
    // some later, unrelated load.
    if (!Platform::SceneManager::LoadScene(buildIndex)) Platform::SceneManager::SceneLoaded().Unsubscribe(*subscription);
}
}  // namespace

LevelCore::LevelCore()
    : _commandFabric(std::make_unique<Ironvale::CommandFabric>(*this)),
      _unitFabric(std::make_unique<Ironvale::UnitFabric>(*this)) {}

// The recorder and the registry are built on *this, so sharing or moving over those of `other`
// would tie them to the wrong controller. Clock, round number, phase, result and settings keep
// their defaults: a copy begins at round -1 and looks up its settings in its own Awake.
LevelCore::LevelCore(const LevelCore& other)
    : Component(other),
      _commandFabric(std::make_unique<Ironvale::CommandFabric>(*this)),
      _unitFabric(std::make_unique<Ironvale::UnitFabric>(*this)),
      _logCoreEvents(other._logCoreEvents),
      pathsManager(other.pathsManager),
      stickInputObject(other.stickInputObject),
      levelFinishDelay(other.levelFinishDelay),
      _pathParticles(other._pathParticles) {}

// Defined here because the header only forward-declares the two fabric classes, and unique_ptr
// needs the complete types to delete them.
LevelCore::~LevelCore() = default;

void LevelCore::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    // These are the same five fields the copy constructor carries over; an authored field added
    // only here would fall back to its default in a copy.
    r.Field("_logCoreEvents", &LevelCore::_logCoreEvents);
    r.Field("pathsManager", &LevelCore::pathsManager);
    r.Field("stickInputObject", &LevelCore::stickInputObject);
    r.Field("levelFinishDelay", &LevelCore::levelFinishDelay);
    r.Field("_pathParticles", &LevelCore::_pathParticles);
}

IPathsManager* LevelCore::PathsManager() const {
    Platform::GameObject* object = pathsManager.Get();
    return object != nullptr ? object->GetComponent<IPathsManager>() : nullptr;
}

std::string LevelCore::LevelName() const {
    const LevelSettings* settings = _settings.Get();
    return settings != nullptr ? settings->Name() : std::string();
}

// ---------------------------------------------------------------- creation and frames

void LevelCore::Awake() {
    // Set before the settings check, so Instance() also returns an inert controller; a null
    // Settings() tells the two apart.
    _instance = this;

    // The level is the one whose settings carry this scene's name.
    Platform::Scene* scene = GetGameObject().GetScene();
    const std::string sceneName = scene != nullptr ? scene->Name() : Platform::SceneManager::GetActiveScene().Name();
    if (const LevelsList* list = LevelsList::Instance()) {
        // The asset's own name is compared, not its `scene` field, and the first match wins. Only
        // `levels` is searched, so settings listed in `loopLevels` alone leave the controller
        // inert.
        for (const auto& level : list->levels) {
            if (level && level->Name() == sceneName) {
                _settings = level.Get();
                break;
            }
        }
    }

    if (Platform::GameObject* stick = stickInputObject.Get()) stick->SetActive(false);

    if (IsInert()) {
        Platform::Log::Error(Platform::Format(
            "[CORE] Scene |{0}| has no LevelSettings in Settings/LevelsList; the level does not start", sceneName));
        // Leaving before Listen means that an inert controller does not react to RestartLevel or
        // SkipLevel either.
        return;
    }

    // Registry first: on every phase change it handles the change before the recorder.
    _unitFabric->Init();
    _commandFabric->Init();
    // Takes the round number from -1 to 0. The phase is UnitSelection already, so this first round
    // raises no onRoundStatusChanged; only the game event goes out.
    StartNewRound();
    GameEvents::Listen(this, [this](const std::string& name) { OnGameEvent(name); });

    const std::string& tutorial = _settings->tutorialString;
    if (!tutorial.empty()) {
        if (auto* panel = FindObjectOfType<ITutorialPanel>()) panel->ShowTutor(tutorial);
    }
}

void LevelCore::Update() {
    if (IsInert()) return;
    if (_startOnFirstFrame) {
        _startOnFirstFrame = false;
        StartLevelUnlessHooked();
    }
    const StaticGlobalSettings* global = StaticGlobalSettings::Instance();
    const float multiplier = global != nullptr ? global->globalGameSpeedMultiplier : 1.f;
    // A frame of 0.02 s with a multiplier of 1.5 gives a step of 0.03 s.
    const float step = Platform::Time::DeltaTime() * multiplier;
    // Advanced before the listeners run, so RoundTime() already includes the step they are handed.
    // The clock moves in every phase; Run sets it back to zero.
    _roundTime += step;
    onRoundTimeInject.Invoke(step);
    // Asked last, so that deaths and hits caused by this frame's listeners count.
    if (TryFinishRound()) FinishRound();
}

// Pairs with the Listen in Awake, whose callback holds a bare `this`.
void LevelCore::OnDestroy() { GameEvents::UnlistenAll(this); }

void LevelCore::OnApplicationQuit() {
    if (IsInert() || _currentRoundStatus == RoundStatus::LevelComplete) return;
    LevelFinishEvent.Invoke(LevelFinishArgs(LevelFinishType::Leave));
}

// ---------------------------------------------------------------- rounds

void LevelCore::SetCurrentRoundStatus(RoundStatus status) {
    if (status == _currentRoundStatus) return;
    _currentRoundStatus = status;
    onRoundStatusChanged.Invoke(status);
}

void LevelCore::LogRound() const {
    if (!_logCoreEvents) return;
    Keystack::Systems::Debugging::DebugSystem::Log(
        Platform::Format("[CORE] Round |{0}| status set to |{1}|", _currentRound, EnumName(_currentRoundStatus)));
}

void LevelCore::StartLevel() {
    if (_levelStarted) return;
    // Set before the event, so a listener that calls StartLevel again gets no second start.
    _levelStarted = true;
    LevelStartEvent.Invoke(LevelStartArgs{});
    if (_logCoreEvents) Keystack::Systems::Debugging::DebugSystem::Log("Level started");
}

void LevelCore::StartLevelUnlessHooked() {
    if (FindObjectOfType<ILevelStartHook>() != nullptr) return;
    StartLevel();
}

void LevelCore::StartLevelOnFirstFrame() { _startOnFirstFrame = true; }

void LevelCore::StartNewRound() {
    if (IsInert()) {
        Platform::Log::Warning("[CORE] No round starts: the level has no settings");
        return;
    }
    ++_currentRound;
    SetCurrentRoundStatus(RoundStatus::UnitSelection);
    GameEvents::Send("RoundStageUnitSelection");
    GameTime::ResumeGame();
    // The last round may have used the delay up; without a refill this one could end on the first
    // frame that passes the other checks.
    _roundFinishDelay = levelFinishDelay;
    LogRound();
}

void LevelCore::Run() {
    StopAllRoutines();
    SetCurrentRoundStatus(RoundStatus::Running);
    GameEvents::Send("RoundStageRunning");
    // After the phase handlers: they still saw the previous round's clock.
    _roundTime = 0.f;
    LogRound();
}

void LevelCore::RunNewRound() {
    if (IsInert()) {
        Platform::Log::Warning("[CORE] No round starts: the level has no settings");
        return;
    }
    // Steps back to UnitSelection first. If a path is finished while a round is running, going
    // straight to Running would be no change of phase, and the phase handlers would never hear of
    // the new round.
    StartNewRound();
    Run();
}

bool LevelCore::TryFinishRound() {
    if (_currentRoundStatus != RoundStatus::Running) return false;
    // Counted in scaled seconds: at a multiplier of 2 this takes one second of frame time. Exactly
    // 2.0 is still too early.
    if (!(_roundTime > 2.0f)) return false;
    // Dead enemies are enough, even if a unit of the player is not ready yet. The death of the
    // player's whole side is not asked about here, so that round ends through the readiness
    // answer.
    if (!_unitFabric->IsAllUnitsReadyToFinishRound() && !_unitFabric->IsAllUnitsAreDead(true)) return false;
    if (const IPathsManager* paths = PathsManager(); paths != nullptr && paths->IsDrawingPath()) return false;
    // Engine frame time: the game speed multiplier speeds up the round, not this countdown.
    _roundFinishDelay -= Platform::Time::DeltaTime();
    // With a delay of 0.3 and frames of 0.125 s the rest goes 0.175, 0.05, -0.075, so the third
    // frame ends the round. Frames turned away by a check above pause the countdown without
    // refilling it.
    return _roundFinishDelay <= 0.f;
}

void LevelCore::FinishRound() {
    // Leaving Running first keeps the next Update from finishing the same round again.
    SetCurrentRoundStatus(RoundStatus::Finished);
    GameEvents::Send("RoundStageFinished");
    LogRound();
    // Enemies first: a round in which both sides died is won.
    if (_unitFabric->IsAllUnitsAreDead(true)) {
        CompleteLevel(false);
    } else if (_unitFabric->IsAllUnitsAreDead(false)) {
        FailLevel();
    }
}

void LevelCore::UpdateFinishDelay() {
    _roundFinishDelay = levelFinishDelay;
    // A hit during unit selection switches the phase without going through Run: the clock is not
    // reset and RoundStageRunning is not sent.
    if (_currentRoundStatus == RoundStatus::UnitSelection && !IsInert()) SetCurrentRoundStatus(RoundStatus::Running);
}

// ---------------------------------------------------------------- results

bool LevelCore::MayAnnounce(bool skipped) const {
    // With no result yet, anything may be announced. After Lose only a skip passes; after Win or
    // RewardedSkip nothing does.
    if (!_result) return true;
    return skipped && *_result == LevelFinishType::Lose;
}

void LevelCore::CompleteLevel(bool skipped) {
    if (IsInert() || !MayAnnounce(skipped)) return;
    // Stored before the event, so a listener that calls CompleteLevel again is turned away by
    // MayAnnounce.
    _result = skipped ? LevelFinishType::RewardedSkip : LevelFinishType::Win;
    LevelFinishEvent.Invoke(LevelFinishArgs(skipped ? LevelFinishType::RewardedSkip : LevelFinishType::Win));
    if (const StaticGlobalSettings* global = StaticGlobalSettings::Instance()) {
        if (const Platform::GameObject* effect = global->WinEffect.Get()) {
            const Platform::Transform& placed = effect->GetTransform();
            Instantiate(*effect, placed.Position(), placed.Rotation());
        }
    }
    // Comes after LevelFinishEvent, whose listeners therefore still read the earlier phase, while
    // those of LevelVictory read LevelComplete. For a skip after a loss the phase is normally
    // LevelComplete already, so only the events are raised.
    SetCurrentRoundStatus(RoundStatus::LevelComplete);
    GameEvents::Send("LevelVictory");
    if (_logCoreEvents) Keystack::Systems::Debugging::DebugSystem::Log("[CORE] Level |" + LevelName() + "| complete");
}

void LevelCore::FailLevel() {
    // A loss never replaces a result. No inert check is needed, since the only way here is through
    // Update, which has made it.
    if (!MayAnnounce(false)) return;
    _result = LevelFinishType::Lose;
    LevelFinishEvent.Invoke(LevelFinishArgs(LevelFinishType::Lose));
    SetCurrentRoundStatus(RoundStatus::LevelComplete);
    GameEvents::Send("LevelDefeat");
    if (_logCoreEvents) Keystack::Systems::Debugging::DebugSystem::Log("[CORE] Level |" + LevelName() + "| failed");
}

// ---------------------------------------------------------------- paths and game events

Platform::Component* LevelCore::GetPathById(int32_t pathId) const {
    const IPathsManager* paths = PathsManager();
    return paths != nullptr ? paths->GetPathById(pathId) : nullptr;
}

bool LevelCore::IsAcceptingNewPath() const {
    return _currentRoundStatus == RoundStatus::PathDrawing && !_currentSelectedUnit.IsNull();
}

void LevelCore::OnGameEvent(const std::string& name) {
    if (name == "SpeedUpPlayback") {
        GameTime::SpeedUpTime();
    } else if (name == "RestartLevel") {
        // This controller goes with its scene: nothing of it is touched after the reload.
        ReloadAndAnnounce(Platform::SceneManager::GetActiveScene().BuildIndex());
    } else if (name == "SkipLevel") {
        CompleteLevel(true);
    }
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::LevelCore)
