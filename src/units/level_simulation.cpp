#include "units/level_simulation.h"

#include <memory>
#include <vector>

#include "core/command_fabric.h"
#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "paths/paths_manager.h"
#include "framework/debug_system.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/math.h"
#include "platform/render/camera.h"

namespace Ironvale {

namespace {
Platform::Vector3 MoveTowards(const Platform::Vector3& from, const Platform::Vector3& to, float maxStep) {
    const Platform::Vector3 way = to - from;
    const float length = Platform::Math::Length(way);
    if (length <= maxStep || length <= Platform::Math::Epsilon) return to;
    return from + way * (maxStep / length);
}
}  // namespace

void LevelSimulation::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("rotateSpeed", &LevelSimulation::rotateSpeed);
    r.Field("_enableWinCamera", &LevelSimulation::_enableWinCamera);
}

void LevelSimulation::Awake() {
    _levelCore = GetComponent<LevelCore>();
    if (_levelCore.IsNull())
        Platform::Log::Error(Platform::Format(
            "[CORE] |{0}| has no LevelCore beside it: finished paths start no round", GetGameObject().Path()));
}

void LevelSimulation::OnEnable() {
    LevelCore* core = _levelCore.Get();
    if (core == nullptr) return;
    core->LevelFinishEvent.Subscribe(this, &LevelSimulation::OnLevelFinish);
    // The controller's own builder: the one whose paths its units walk.
    auto* paths = dynamic_cast<PathsManager*>(core->PathsManager());
    if (paths == nullptr) {
        Platform::Log::Warning(Platform::Format("[CORE] |{0}|: the level has no PathsManager; no path will start a round",
                                                GetGameObject().Path()));
        return;
    }
    paths->onUserPathCreated.Subscribe(this, &LevelSimulation::OnUserPathCreated);
    _pathsManager = paths;
}

void LevelSimulation::OnDisable() {
    if (LevelCore* core = _levelCore.Get()) core->LevelFinishEvent.Unsubscribe(this, &LevelSimulation::OnLevelFinish);
    if (PathsManager* paths = _pathsManager.Get())
        paths->onUserPathCreated.Unsubscribe(this, &LevelSimulation::OnUserPathCreated);
    _pathsManager = nullptr;
    // Routines end with the disabled component.
    _winCameraTarget = nullptr;
    _winCamera = {};
}

// ---------------------------------------------------------------- a finished path

void LevelSimulation::OnUserPathCreated(int32_t pathId, int32_t redrawPathUnitId, bool pathContinue) {
    LevelCore* core = _levelCore.Get();
    if (core == nullptr) return;
    const int32_t u = redrawPathUnitId;
    if (u != 0) {
        if (core->LogCoreEvents())
            Keystack::Systems::Debugging::DebugSystem::Log(Platform::Format("[CORE] Unit |{0}| replace path to path id |{1}|", u, pathId));
        // Held for the whole call: the round started below lets the registry drop every unit.
        std::shared_ptr<IUnit> unit = core->UnitFabric().GetUnitById(u);
        if (!unit) {
            // Its commands stay: clearing them without a new creation would lose the unit for good.
            Platform::Log::Error(
                Platform::Format("[CORE] Path |{0}| was drawn for unit |{1}|, which is gone; no round starts", pathId, u));
            return;
        }
        core->CommandFabric().ClearTargetCommands(u);
        if (!pathContinue && unit->PathID() != pathId) {
            if (PathsManager* paths = _pathsManager.Get()) paths->DestroyPathById(unit->PathID());
        }
        Platform::Transform* body = unit->Transform();
        Platform::Transform* spawnPoint = body != nullptr ? body->Parent() : nullptr;
        std::shared_ptr<ICommand> command =
            core->CommandFabric().CreateCommand(CommandType::CreateUnit, u, 0, Platform::Ref<const UnitSettings>(unit->Settings()),
                                                pathId, spawnPoint, true);
        if (command) command->Execute();
    } else if (core->LogCoreEvents()) {
        Keystack::Systems::Debugging::DebugSystem::Log(Platform::Format("[CORE] Unit |{0}| set path  id |{1}|", 0, pathId));
    }
    core->RunNewRound();
}

// ---------------------------------------------------------------- the win camera

void LevelSimulation::OnLevelFinish(const LevelFinishArgs& args) {
    if (args.result != LevelFinishType::Win) return;
    LevelCore* core = _levelCore.Get();
    if (core == nullptr || !_enableWinCamera) return;
    std::vector<Platform::Transform*> living;
    for (const auto& unit : core->UnitFabric().GetAllAliveUnits())
        if (Platform::Transform* body = unit->Transform()) living.push_back(body);
    // Everybody died with the last enemy: nothing to circle.
    if (living.empty()) return;
    // The engine's seeded stream, so a replayed run picks the same unit.
    Platform::Transform* picked = living[static_cast<size_t>(Platform::Random::Range(0, static_cast<int32_t>(living.size())))];
    if (_winCamera.IsValid()) StopRoutine(_winCamera);
    _winCameraTarget = picked;
    _winCamera = StartRoutine(WinCamera(picked));
    if (!_winCamera.IsValid()) _winCameraTarget = nullptr;
}

Platform::Routine LevelSimulation::WinCamera(Platform::Ref<Platform::Transform> unit) {
    Platform::Camera* camera = Platform::Camera::Main();
    if (camera == nullptr || unit.IsNull()) {
        if (camera == nullptr) Platform::Log::Warning("[CORE] The level is won but there is no main camera to fly");
        _winCameraTarget = nullptr;
        co_return;
    }
    bool gainedPosition = false;
    const Platform::Vector3 cameraPosition = unit->Position() + WinCameraOffset;
    const Platform::Ref<Platform::Transform> cameraTransform = &camera->GetTransform();

    while (true) {
        Platform::Transform* target = unit.Get();
        Platform::Transform* eye = cameraTransform.Get();
        if (target == nullptr || eye == nullptr) break;
        const Platform::Vector3 centre = target->Position();
        // Once there it only circles; the circling carries it away again, and that is fine.
        if (Platform::Math::LengthSquared(eye->Position() - cameraPosition) <= WinCameraReachedSqr) {
            gainedPosition = true;
        } else if (!gainedPosition) {
            eye->SetPosition(MoveTowards(eye->Position(), cameraPosition, WinCameraStep));
        }
        eye->RotateAround(centre, Platform::Math::Up, rotateSpeed * Platform::Time::FixedDeltaTime());
        eye->LookAt(centre + WinCameraLookOffset);
        co_await Platform::NextFixedStep{};
    }
    _winCameraTarget = nullptr;
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::LevelSimulation)
