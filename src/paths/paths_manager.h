#pragma once
// The path builder: turns the stream of drag points from the field input into a smooth path for
// one unit and shows it as a flat road on the ground. Every path is a child object "path_{id}" of
// this one, cloned from pathPrefab: a Bezier path with a road mesh along it (and a mesh renderer
// below it that draws the road). While the finger moves the builder appends segments at a
// minimum spacing, lets the end of the curve follow the finger between them, erases the last
// segment when the finger goes back, and keeps the first segment aimed along the drawing; when
// the finger lifts it reports the finished path through onUserPathCreated.
//
// Path ids start at 1 and are never reused within a level; a continued path keeps its id.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/i_paths_manager.h"
#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/layers.h"
#include "platform/core/ref.h"
#include "platform/math.h"

namespace Platform {
class GameObject;
struct Mesh;
namespace Bezier {
class BezierPathComponent;
class RoadMeshComponent;
}  // namespace Bezier
}  // namespace Platform

namespace Ironvale {

class UnitSettings;

class PathsManager final : public Platform::Component, public IPathsManager {
public:
    IRONVALE_COMPONENT(PathsManager, Platform::Component)

    // pathPrefab, collisionBackStepDistance, ObstaclesMask (layer names).
    static void Reflect(Platform::Reflector& r);

    PathsManager() = default;
    // A copy keeps the authored fields; it has drawn nothing and hears nothing yet.
    PathsManager(const PathsManager& other);
    ~PathsManager() override;

    // Lift added to every drag point before it becomes a path point (world units).
    static inline const Platform::Vector3 PointShift{0.f, 0.1f, 0.f};
    // A new path starts as one segment this long along +z, ending at the start point.
    static constexpr float FirstSegmentLength = 0.1f;
    static constexpr float PathAutoControlLength = 0.28f;

    // A drawing was finished: the path id (new, or the unit's own when continuing), the unit it
    // was drawn for, and whether it continued that unit's path.
    Platform::Event<int32_t, int32_t, bool> onUserPathCreated;

    // Begins a drawing; the id of the path being drawn, or -1 when refused (nothing changes).
    int32_t StartNewPath(const Platform::Vector3& startPoint, int32_t unitId, bool continuePath);
    // The field input's drag begin.
    void StartPathDrawing(Platform::Vector3 startPoint, int32_t unitPathId, bool continuePath);
    // One drag point (world, on the ground).
    void AddPointToCurrentEditingPath(Platform::Vector3 pointPos);
    // Ends the drawing and reports it.
    void FinishEditingPath();

    // The path component of child "path_{pathId}"; null when there is none.
    [[nodiscard]] Platform::Bezier::BezierPathComponent* GetPath(int32_t pathId) const;
    [[nodiscard]] Platform::Component* GetPathById(int32_t pathId) const override;
    // Destroys that path's object at once (not at the end of the frame).
    void DestroyPathById(int32_t pathId);

    [[nodiscard]] bool IsDrawingPath() const override { return _isDrawingPath; }
    // The unit of the current or last drawing; 0 = none yet.
    [[nodiscard]] int32_t CurrentUnitId() const { return _unitPathId; }
    [[nodiscard]] int32_t CurrentEditingPathId() const { return _currentEditingPathId; }
    // The last anchor added (world); spacing and erasing are measured from it.
    [[nodiscard]] Platform::Vector3 PrevPoint() const { return _prevPoint; }
    [[nodiscard]] Platform::LayerMask ObstaclesLayerMask() const { return _obstaclesMask; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Unit 0 (stick control) draws only while the round controller accepts a new path.
    [[nodiscard]] bool RefusedForUnit(int32_t unitId) const;
    [[nodiscard]] Platform::Bezier::BezierPathComponent* CreatePath(int32_t pathId);
    // Points of the edited path in world space, and back.
    [[nodiscard]] Platform::Vector3 WorldPoint(int32_t index) const;
    [[nodiscard]] Platform::Vector3 PathSpacePoint(const Platform::Vector3& world) const;
    // Where the anchor for drag point `dragPoint` goes when an obstacle stands between the path's
    // end `from` and the finger; `wanted` when nothing does, none when there is no room.
    [[nodiscard]] std::optional<Platform::Vector3> ClearOfObstacles(const Platform::Vector3& from,
                                                                    const Platform::Vector3& dragPoint,
                                                                    const Platform::Vector3& wanted) const;
    void ApplyRoadLook(Platform::GameObject& pathObject, Platform::Bezier::RoadMeshComponent& road, int32_t pathId);
    void RebuildRoad();

    // Serialized.
    Platform::Ref<Platform::GameObject> pathPrefab;  // template
    float collisionBackStepDistance = 1.f;            // world units
    std::vector<std::string> ObstaclesMask{"Obstacle"};

    Platform::LayerMask _obstaclesMask;
    bool _isDrawingPath = false;
    Platform::Ref<Platform::Bezier::BezierPathComponent> _currentEditedPath;
    Platform::Ref<Platform::Bezier::RoadMeshComponent> _currentEditingRoad;
    bool _takeInput = false;
    Platform::Vector3 _prevPoint{0.f};
    Platform::Ref<const UnitSettings> _currentSelectedUnit;
    int32_t _unitPathId = 0;
    int32_t _pathsIdCounter = 0;
    int32_t _currentEditingPathId = 0;
    bool _continuePath = false;
    // The mesh each road's renderer draws, refreshed in place after every rebuild of the road.
    std::map<int32_t, std::shared_ptr<Platform::Mesh>> _roadMeshes;
};

}  // namespace Ironvale
