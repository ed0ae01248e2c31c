/*
 * Answers two reports from a level: a finished path leads to a new round, and a win can hand the
 * main camera to a routine. Awake finds the LevelCore, OnEnable subscribes through it and
 * OnDisable leaves again, so that order has to hold. A win starts one of two coroutines, depending
 * on whether an object tagged LevelGround exists. Both share _winCameraTarget with the code that
 * starts them and clear it when they end by themselves. They hold engine objects as Refs and look
 * them up again after each wait, since these may vanish in between.
 */
#include "units/level_simulation.h"

#include <algorithm>
#include <cmath>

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
// Takes one step of at most maxStep along the straight line. From (0,0,0) to (10,0,0) with a step
// of 1 the factor is 1/10 and the result (1,0,0). Within the last step it returns the target
// itself, so it lands exactly and never overshoots.
Platform::Vector3 MoveTowards(const Platform::Vector3& from, const Platform::Vector3& to, float maxStep) {
    const Platform::Vector3 way = to - from;
    const float length = Platform::Math::Length(way);
    if (length <= maxStep || length <= Platform::Math::Epsilon) return to;
    return from + way * (maxStep / length);
}
}  // namespace

// Only the authored settings are listed. The Refs and the routine handle are runtime state that
// Awake, OnEnable and a win fill in again.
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
    // Subscribed before the path builder is looked up, so a level without a PathsManager still
    // gets its win camera.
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
    // Zero means the path belongs to no existing unit, so there are no commands to replace and
    // only the round is started.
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
        // Must come before CreateCommand; the other way round the new creation would be cleared
        // along with the old commands.
        core->CommandFabric().ClearTargetCommands(u);
        // The old path goes only when it was truly replaced. A unit on path 3 that gets path 7
        // loses path 3, but with pathContinue set, or when the finished path is 3 itself, nothing
        // is destroyed.
        if (!pathContinue && unit->PathID() != pathId) {
            if (PathsManager* paths = _pathsManager.Get()) paths->DestroyPathById(unit->PathID());
        }
        // The new body is to appear under the same parent as the old one. The parent is read now,
        // while the unit still has its body; without a body the command gets a null spawn point.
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
    // Units without a body are left out, so the pick below cannot yield null. The pick relies on
    // Range excluding its upper bound: with three bodies it has to give 0, 1 or 2.
    std::vector<Platform::Transform*> living;
    for (const auto& unit : core->UnitFabric().GetAllAliveUnits())
        if (Platform::Transform* body = unit->Transform()) living.push_back(body);
    // Everybody died with the last enemy: nothing to circle.
    if (living.empty()) return;
    // The engine's seeded stream, so a replayed run picks the same unit.
    Platform::Transform* picked = living[static_cast<size_t>(Platform::Random::Range(0, static_cast<int32_t>(living.size())))];
    // A second win must not leave two routines moving the same camera.
    if (_winCamera.IsValid()) StopRoutine(_winCamera);
    // Set before the routine starts, because a routine that gives up early clears this field and a
    // later assignment could undo that.
    _winCameraTarget = picked;
    // The field framed where the level has one; the plain fly-to-and-circle otherwise.
    const auto grounds = Platform::GameObject::FindGameObjectsWithTag("LevelGround");
    if (!grounds.empty()) {
        _winCamera = StartRoutine(FramedWinCamera(picked, &grounds.front()->GetTransform()));
    } else {
        _winCamera = StartRoutine(WinCamera(picked));
    }
    // Without a running routine nothing would ever clear the target, so it is cleared here.
    if (!_winCamera.IsValid()) _winCameraTarget = nullptr;
}

// Every physics step works out afresh where the camera should stand, because the unit may move.
// The camera first approaches that moving goal in limited steps and then sits exactly on it.
Platform::Routine LevelSimulation::FramedWinCamera(Platform::Ref<Platform::Transform> unit,
                                                   Platform::Ref<Platform::Transform> field) {
    Platform::Camera* camera = Platform::Camera::Main();
    if (camera == nullptr || unit.IsNull() || field.IsNull()) {
        if (camera == nullptr) Platform::Log::Warning("[CORE] The level is won but there is no main camera to fly");
        _winCameraTarget = nullptr;
        co_return;
    }
    const Platform::Ref<Platform::Transform> cameraTransform = &camera->GetTransform();
    // The camera's narrower opening (portrait: the horizontal one) decides how far it stands.
    const float halfVertical = 0.5f * camera->FieldOfView() * Platform::Math::Deg2Rad;
    // The horizontal half angle follows from the vertical one through the tangent, not by plain
    // scaling. With a 60 degree field of view and an aspect of 0.5, tan 30° × 0.5 is about 0.289,
    // which gives about 16.1 degrees, and this narrower angle wins.
    const float halfHorizontal = std::atan(std::tan(halfVertical) * camera->Aspect());
    // The floor of 0.05 radians keeps the sine that is divided by below away from zero.
    const float halfOpening = std::max(0.05f, std::min(halfVertical, halfHorizontal));
    const float elevation = WinCameraElevation * Platform::Math::Deg2Rad;
    bool gainedPosition = false;
    float azimuth = 0.f;
    bool azimuthSet = false;

    while (true) {
        Platform::Transform* target = unit.Get();
        Platform::Transform* ground = field.Get();
        Platform::Transform* eye = cameraTransform.Get();
        if (target == nullptr || ground == nullptr || eye == nullptr) break;
        // Halfway between the unit and the field's middle, wide enough for the whole field.
        const Platform::Vector3 middle = ground->Position();
        // The field is treated as a box of size one, scaled and centred on its position. A scale
        // of (20, 1, 40) gives half sizes (10, 0.5, 20), and the pivot is lifted to the top face.
        const Platform::Vector3 half = 0.5f * ground->LossyScale();
        Platform::Vector3 pivot = 0.5f * (target->Position() + middle);
        pivot.y = middle.y + half.y;
        float radius = 0.f;
        // The radius reaches to the farthest corner. With half sizes 10 and 20 and a pivot 5 off
        // the middle along x, that corner is 15 and 20 away, so the radius is 25.
        for (const float sx : {-1.f, 1.f})
            for (const float sz : {-1.f, 1.f}) {
                const Platform::Vector3 corner(middle.x + sx * half.x, pivot.y, middle.z + sz * half.z);
                radius = std::max(radius, Platform::Math::Length(corner - pivot));
            }
        // A sphere of this radius just touches the view cone at radius / sin(half opening), and
        // the margin adds some room. A radius of 25 and a half opening of 30 degrees give 1.08 ×
        // 25 / 0.5 = 54.
        const float distance = WinCameraFrameMargin * radius / std::sin(halfOpening);
        if (!azimuthSet) {
            // Setting off from where the camera is: no jump.
            const Platform::Vector3 from = eye->Position() - pivot;
            // The angle is measured from +z towards +x, matching the sine on x and cosine on z in
            // the goal below. A camera straight along +x from the pivot starts at 90 degrees.
            azimuth = std::atan2(from.x, from.z) * Platform::Math::Rad2Deg;
            azimuthSet = true;
        }
        azimuth += rotateSpeed * Platform::Time::FixedDeltaTime();
        const float a = azimuth * Platform::Math::Deg2Rad;
        const Platform::Vector3 goal =
            pivot + distance * Platform::Vector3(std::cos(elevation) * std::sin(a), std::sin(elevation),
                                                 std::cos(elevation) * std::cos(a));
        // Reached means within about 1.7 units, the root of 3. The flag then stays set, so the
        // camera keeps to the circle even if the goal moves farther in one step than WinCameraStep
        // allows.
        if (gainedPosition || Platform::Math::LengthSquared(eye->Position() - goal) <= WinCameraReachedSqr) {
            gainedPosition = true;
            eye->SetPosition(goal);
        } else {
            eye->SetPosition(MoveTowards(eye->Position(), goal, WinCameraStep));
        }
        eye->LookAt(pivot);
        co_await Platform::NextFixedStep{};
    }
    _winCameraTarget = nullptr;
}

// The approach point is fixed once from where the unit stands at the start, while the centre of
// the circling follows the unit on every step.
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
        // The turn is applied during the approach as well, so the camera arrives on a curve.
        // LookAt comes last because RotateAround changes the camera's place, and the view has to
        // be aimed from the final one.
        eye->RotateAround(centre, Platform::Math::Up, rotateSpeed * Platform::Time::FixedDeltaTime());
        eye->LookAt(centre + WinCameraLookOffset);
        co_await Platform::NextFixedStep{};
    }
    _winCameraTarget = nullptr;
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::LevelSimulation)
