/*
 * Turns the player's field drag into a Bezier path with a road mesh. Drag begin goes through
 * StartNewPath, which picks a start point and either reuses the unit's path or creates a child
 * object for a new one. Each drag point then moves the end, adds a segment or erases the last one,
 * and drag end announces the result through onUserPathCreated. Between these calls the path, its
 * road, its id and the last fixed anchor, _prevPoint, are shared state. _prevPoint is in world
 * space, while the curve's points are in the path object's own space.
 */
#include "paths/paths_manager.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/round_status.h"
#include "core/static_global_settings.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "paths/level_field_input.h"
#include "platform/bezier/bezier_path_component.h"
#include "platform/bezier/road_mesh_component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/geometry/mesh.h"
#include "platform/geometry/mesh_filter.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/game_events.h"

namespace Ironvale {

namespace {

using Platform::Vector3;

float Distance2(const Vector3& a, const Vector3& b) { return Platform::Math::LengthSquared(a - b); }

// The object's name is what links an id to its path: CreatePath writes it and GetPath searches for
// it.
std::string PathName(int32_t pathId) { return "path_" + std::to_string(pathId); }

struct DrawLimits {
    float MinDrawDistance = 0.2f;   // squared
    float MaxEraseDistance = 0.4f;  // squared
};

DrawLimits Limits() {
    const StaticGlobalSettings* settings = StaticGlobalSettings::Instance();
    if (settings == nullptr) return {};
    return {settings->minDrawDistance, settings->maxEraseDistance};
}

}  // namespace

// Drawing state, road meshes and the layer mask are not copied: a copy works out its mask and
// subscribes in its own Awake.
PathsManager::PathsManager(const PathsManager& other)
    : Component(other),
      pathPrefab(other.pathPrefab),
      collisionBackStepDistance(other.collisionBackStepDistance),
      ObstaclesMask(other.ObstaclesMask) {}

PathsManager::~PathsManager() = default;

void PathsManager::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("pathPrefab", &PathsManager::pathPrefab);
    r.Field("collisionBackStepDistance", &PathsManager::collisionBackStepDistance);
    r.Field("ObstaclesMask", &PathsManager::ObstaclesMask);
}

void PathsManager::Awake() {
    _obstaclesMask = {};
    for (const std::string& name : ObstaclesMask) {
        const int32_t layer = Platform::Layers::NameToLayer(name);
        if (layer < 0) {
            Platform::Log::Error(Platform::Format(
                "[PATHS] |{0}|: obstacle layer |{1}| is not defined in the project settings", GetGameObject().Path(), name));
            continue;
        }
        _obstaclesMask.Value |= 1u << (static_cast<uint32_t>(layer) & 31u);
    }
    // A negative step would push an anchor past the obstacle instead of back from it, and NaN
    // would slip through the comparison alone.
    if (!std::isfinite(collisionBackStepDistance) || collisionBackStepDistance < 0.f) {
        Platform::Log::Error(Platform::Format("[PATHS] |{0}|: collisionBackStepDistance |{1}| refused; 1 is used",
                                              GetGameObject().Path(), collisionBackStepDistance));
        collisionBackStepDistance = 1.f;
    }
    // PathDrawer asks on the same drag begin which unit is being drawn for, so this handler must
    // run before its own.
    LevelFieldInput::OnFieldDragBegin.Subscribe(this, &PathsManager::StartPathDrawing);
    LevelFieldInput::OnFieldDrag.Subscribe(this, &PathsManager::AddPointToCurrentEditingPath);
    LevelFieldInput::OnFieldDragEnd.Subscribe(this, &PathsManager::FinishEditingPath);
}

void PathsManager::OnDestroy() {
    LevelFieldInput::OnFieldDragBegin.UnsubscribeAll(this);
    LevelFieldInput::OnFieldDrag.UnsubscribeAll(this);
    LevelFieldInput::OnFieldDragEnd.UnsubscribeAll(this);
}

bool PathsManager::RefusedForUnit(int32_t unitId) const {
    // Only id 0 depends on the level accepting paths; other ids are never refused here. The
    // drawing methods ask again for each point and at the end, not just at the start.
    if (unitId != 0) return false;
    const LevelCore* core = LevelCore::Instance();
    return core == nullptr || !core->IsAcceptingNewPath();
}

// ---------------------------------------------------------------- lookup

Platform::Bezier::BezierPathComponent* PathsManager::GetPath(int32_t pathId) const {
    const std::string name = PathName(pathId);
    const Platform::Transform& self = GetTransform();
    for (size_t i = 0; i < self.ChildCount(); ++i) {
        const Platform::Transform* child = self.GetChild(i);
        if (child == nullptr || child->GetGameObject().Name() != name) continue;
        if (auto* path = child->GetComponent<Platform::Bezier::BezierPathComponent>()) return path;
    }
    return nullptr;
}

Platform::Component* PathsManager::GetPathById(int32_t pathId) const { return GetPath(pathId); }

void PathsManager::DestroyPathById(int32_t pathId) {
    _roadMeshes.erase(pathId);
    if (Platform::Bezier::BezierPathComponent* path = GetPath(pathId))
        Platform::Object::DestroyImmediate(&path->GetGameObject());
}

// ---------------------------------------------------------------- points in the path's own space

Vector3 PathsManager::WorldPoint(int32_t index) const {
    const Platform::Bezier::BezierPathComponent* path = _currentEditedPath.Get();
    if (path == nullptr) return _prevPoint;
    return path->GetTransform().TransformPoint(path->GetBezierPath().GetPoint(index));
}

Vector3 PathsManager::PathSpacePoint(const Vector3& world) const {
    const Platform::Bezier::BezierPathComponent* path = _currentEditedPath.Get();
    return path != nullptr ? path->GetTransform().InverseTransformPoint(world) : world;
}

// ---------------------------------------------------------------- start

void PathsManager::StartPathDrawing(Vector3 startPoint, int32_t unitPathId, bool continuePath) {
    (void)StartNewPath(startPoint, unitPathId, continuePath);
}

// Every refusal returns -1 before any drawing state changes, so after one the fields still
// describe the previous drawing, which PathDrawer counts on. On success the id of the path now
// being drawn is returned.
int32_t PathsManager::StartNewPath(const Vector3& startPoint, int32_t unitId, bool continuePath) {
    const LevelCore* core = LevelCore::Instance();
    if (core == nullptr) {
        Platform::Log::Warning("[PATHS] No path is drawn: no level is running");
        return -1;
    }
    // A finished level takes no more paths; the unit 0 of stick control only while accepted.
    if (core->CurrentRoundStatus() == RoundStatus::LevelComplete || RefusedForUnit(unitId)) return -1;
    // One path at a time: the flag stays set until FinishEditingPath clears it.
    if (_takeInput) {
        Platform::Log::Warning(Platform::Format(
            "[PATHS] Path for unit |{0}| refused: path |{1}| is still being drawn", unitId, _currentEditingPathId));
        return -1;
    }

    std::shared_ptr<IUnit> unit;
    Platform::Bezier::BezierPathComponent* oldPath = nullptr;
    if (unitId != 0) {
        unit = core->UnitFabric().GetUnitById(unitId);
        if (!unit) {
            Platform::Log::Warning(Platform::Format("[PATHS] Path refused: no unit |{0}| in the level", unitId));
            return -1;
        }
        oldPath = GetPath(unit->PathID());
    }
    // A request to continue without an old path falls back to a new one, and only a new one needs
    // the prefab.
    const bool continues = continuePath && oldPath != nullptr;
    if (!continues && pathPrefab.IsNull()) {
        Platform::Log::Error(Platform::Format("[PATHS] |{0}| has no pathPrefab: no path is drawn", GetGameObject().Path()));
        return -1;
    }

    _continuePath = continuePath;
    _isDrawingPath = true;
    _unitPathId = unitId;
    Platform::UI::GameEvents::Send("PathDrawingStart");
    _takeInput = true;

    if (unit) {
        _currentSelectedUnit = unit->Settings();
        if (oldPath != nullptr) {
            // Anchors are every third point (0, 3, 6 and so on) with control points between. Point
            // 0 only opens the short lead-in made below, so the path proper begins at point 3.
            const Platform::Bezier::BezierPath& old = oldPath->GetBezierPath();
            const Platform::Transform& oldPlace = oldPath->GetTransform();
            // Where the old path began: a redraw starts from there.
            _prevPoint = oldPlace.TransformPoint(old.GetPoint(3));
            if (continues) {
                // The last anchor: with 4 segments that is point 12. Object, road and id are kept,
                // so nothing below has to be created.
                _prevPoint = oldPlace.TransformPoint(old.GetPoint(3 * old.NumSegments()));
                _currentEditedPath = oldPath;
                _currentEditingRoad = oldPath->GetComponent<Platform::Bezier::RoadMeshComponent>();
                _currentEditingPathId = unit->PathID();
                return _currentEditingPathId;
            }
            // Hidden while the new one is drawn; the round's listener destroys it afterwards.
            if (auto* renderer = oldPath->GetGameObject().GetComponentInChildren<Platform::Render::MeshRenderer>())
                renderer->GetGameObject().SetActive(false);
        } else {
            // A unit without a drawn path (a fresh unit has PathID 0) starts at its spawn point.
            const Platform::Transform* body = unit->Transform();
            const Platform::Transform* spawn = body != nullptr ? body->Parent() : nullptr;
            // The spawn point is the body's parent. Failing that the body's own position serves,
            // and failing a body the point where the drag began.
            _prevPoint = spawn != nullptr ? spawn->Position() : (body != nullptr ? body->Position() : startPoint);
        }
    } else {
        // Same shift as AddPointToCurrentEditingPath gives to the drag points, so start and later
        // anchors agree.
        _prevPoint = startPoint + PointShift;
    }

    // A redraw gets a new id too: the old path still exists beside it while drawing, and GetPath
    // must tell them apart.
    ++_pathsIdCounter;
    _currentEditingPathId = _pathsIdCounter;
    Platform::Bezier::BezierPathComponent* path = CreatePath(_currentEditingPathId);
    _currentEditedPath = path;

    path->InitializeEditorData(true);
    path->ResetBezierPath(PathSpacePoint(_prevPoint), true);
    Platform::Bezier::BezierPath& bezier = path->GetBezierPath();
    // One short segment along +z that ends at the start point; the first anchor re-aims it.
    bezier.SetPoint(0, PathSpacePoint(_prevPoint + Vector3(0.f, 0.f, -FirstSegmentLength)));
    bezier.SetPoint(3, PathSpacePoint(_prevPoint));
    bezier.SetControlPointMode(Platform::Bezier::ControlMode::Automatic);
    bezier.SetAutoControlLength(PathAutoControlLength);
    path->TriggerPathUpdate();

    _currentEditingRoad = path->GetComponent<Platform::Bezier::RoadMeshComponent>();
    if (Platform::Bezier::RoadMeshComponent* road = _currentEditingRoad.Get())
        ApplyRoadLook(path->GetGameObject(), *road, _currentEditingPathId);
    RebuildRoad();
    return _currentEditingPathId;
}

Platform::Bezier::BezierPathComponent* PathsManager::CreatePath(int32_t pathId) {
    // Relies on StartNewPath having checked pathPrefab. The parent must be this object, since
    // GetPath looks at direct children only.
    Platform::GameObject& object = Instantiate(*pathPrefab.Get(), &GetTransform());
    object.SetName(PathName(pathId));
    if (auto* path = object.GetComponent<Platform::Bezier::BezierPathComponent>()) return path;
    Platform::Log::Error(Platform::Format("[PATHS] pathPrefab of |{0}| has no BezierPathComponent; one is added",
                                          GetGameObject().Path()));
    return &object.AddComponent<Platform::Bezier::BezierPathComponent>();
}

void PathsManager::ApplyRoadLook(Platform::GameObject& pathObject, Platform::Bezier::RoadMeshComponent& road,
                                 int32_t pathId) {
    Platform::Render::Material* material = nullptr;
    if (const UnitSettings* settings = _currentSelectedUnit.Get()) {
        Platform::Asset* asset = settings->pathMaterial.Get();
        // An asset of another type gives null here, and the renderer then keeps the material it
        // has.
        material = dynamic_cast<Platform::Render::Material*>(asset);
        road.SetMaterial(asset != nullptr ? asset->AssetPath() : std::string());
        road.SetTextureTiling(settings->pathTextureTiling);
        road.SetRoadWidth(settings->pathWidth);
        road.SetThickness(settings->pathThickness);
        road.SetFlattenSurface(settings->pathFlattenSurface);
    }
    // The road's renderer draws a mesh of its own that follows every rebuild of the road.
    if (auto* filter = pathObject.GetComponentInChildren<Platform::Geometry::MeshFilter>(true)) {
        auto mesh = std::make_shared<Platform::Mesh>();
        filter->SetSharedMesh(mesh);
        // The map shares the mesh with the filter, so RebuildRoad can find it by path id and write
        // into it.
        _roadMeshes[pathId] = std::move(mesh);
    }
    if (auto* renderer = pathObject.GetComponentInChildren<Platform::Render::MeshRenderer>(true);
        renderer != nullptr && material != nullptr)
        renderer->SetSharedMaterial(material);
}

// Rebuilds the road from the path, then copies the result into the displayed mesh if its Version
// differs. Does nothing for a path without a road, and skips the copy when the path has no mesh
// entry.
void PathsManager::RebuildRoad() {
    Platform::Bezier::RoadMeshComponent* road = _currentEditingRoad.Get();
    if (road == nullptr) return;
    road->PathUpdated();
    const auto shown = _roadMeshes.find(_currentEditingPathId);
    // Copied in place: the buffers keep their capacity, so a growing road rarely allocates.
    if (shown != _roadMeshes.end() && shown->second->Version != road->RoadMesh().Version) *shown->second = road->RoadMesh();
}

// ---------------------------------------------------------------- points

void PathsManager::AddPointToCurrentEditingPath(Vector3 pointPos) {
    if (!_takeInput || RefusedForUnit(_unitPathId)) return;
    Platform::Bezier::BezierPathComponent* path = _currentEditedPath.Get();
    if (path == nullptr) {
        Platform::Log::Warning(Platform::Format("[PATHS] Path |{0}| went away while drawn; the point is dropped",
                                                _currentEditingPathId));
        return;
    }
    Platform::Bezier::BezierPath& bezier = path->GetBezierPath();
    const DrawLimits limits = Limits();
    const Vector3 lifted = pointPos + PointShift;
    const int32_t lastPoint = bezier.NumPoints() - 1;

    // Near the last fixed anchor only the free end moves and _prevPoint stays. With the limit at
    // 0.2, a finger 0.3 away gives 0.09 and moves the end; one 0.5 away gives 0.25 and goes to the
    // other branch.
    if (Distance2(_prevPoint, lifted) < limits.MinDrawDistance) {
        // Between anchors the end of the curve follows the finger.
        if (bezier.NumSegments() >= 1) bezier.MovePoint(lastPoint, PathSpacePoint(lifted));
    } else {
        // Earlier small moves may have carried the end off the fixed anchor; it must return there
        // or the next segment would start from the wrong place.
        if (bezier.NumSegments() >= 1) bezier.MovePoint(lastPoint, PathSpacePoint(_prevPoint));
        const Vector3 segmentStart = WorldPoint(3 * (bezier.NumSegments() - 1));
        const float toFinger = Distance2(segmentStart, pointPos);
        const float toEnd = Distance2(segmentStart, _prevPoint);
        // Say the segment runs from 0 to 1 and the finger is at 0.5 on the same line, shift left
        // out: 0.25 is below both 1 and 0.4, so the segment goes. At 1.5 the value is 2.25 and the
        // path grows instead. One drag point removes one segment at most.
        if (toFinger < toEnd && toFinger <= limits.MaxEraseDistance) {
            // The finger came back over the last segment. The kit keeps the only segment of a
            // path; the reference still goes back to its first anchor.
            bezier.DeleteSegment(bezier.NumPoints() - 1);
            _prevPoint = segmentStart;
        } else {
            const Vector3 direction = lifted - _prevPoint;
            // While the lead-in is the only segment, its far anchor is put directly behind the
            // start, against the drag, so that the curve leaves in the drag's direction. The
            // length test keeps Normalize off a zero vector, possible when the minimum distance is
            // 0.
            if (bezier.NumSegments() == 1 && Platform::Math::LengthSquared(direction) > 1e-12f)
                bezier.MovePoint(0, PathSpacePoint(_prevPoint - Platform::Math::Normalize(direction) * FirstSegmentLength));
            const Vector3 from = _prevPoint;
            // No anchor means an obstacle is too near: nothing is added and _prevPoint stays, so
            // the next drag point tries again from there.
            if (const auto anchor = ClearOfObstacles(from, pointPos, lifted)) {
                _prevPoint = *anchor;
                bezier.AddSegmentToEnd(PathSpacePoint(_prevPoint));
            }
        }
    }
    path->TriggerPathUpdate();
    RebuildRoad();
}

std::optional<Vector3> PathsManager::ClearOfObstacles(const Vector3& from, const Vector3& dragPoint,
                                                      const Vector3& wanted) const {
    // With no obstacle layer in the mask there is nothing to test, and the wanted point stands.
    if (_obstaclesMask.Value == 0) return wanted;
    const Vector3 toFinger = dragPoint - from;
    const float length = Platform::Math::Length(toFinger);
    if (!(length > 1e-6f)) return wanted;
    const Vector3 direction = toFinger / length;
    // Along the new segment, from the path's end towards the finger.
    const auto hit = Platform::Physics::Physics::Raycast(from, direction, length, _obstaclesMask);
    if (!hit) return wanted;
    // Back from the obstacle towards where the path comes from, never behind the path's end.
    const float back = std::min(collisionBackStepDistance, hit->Distance);
    // With a step of 1, a hit at 3 puts the anchor at 2. A hit at 0.6 limits the step to 0.6 and
    // lands on the path's end itself.
    const Vector3 anchor = from + direction * (hit->Distance - back);
    // An anchor this close to the path's end is dropped: a hit at 1.3 leaves 0.3, squared 0.09,
    // which is below 0.2.
    if (Distance2(from, anchor) < Limits().MinDrawDistance) return std::nullopt;
    return anchor;
}

// ---------------------------------------------------------------- finish

void PathsManager::FinishEditingPath() {
    if (!_takeInput || RefusedForUnit(_unitPathId)) return;
    // Cleared before the listeners run, so points arriving meanwhile are ignored and a second call
    // does nothing.
    _takeInput = false;
    onUserPathCreated.Invoke(_currentEditingPathId, _unitPathId, _continuePath);
    RebuildRoad();
    _isDrawingPath = false;
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::PathsManager)
