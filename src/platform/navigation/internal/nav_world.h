#pragma once
// The navigation mesh, its queries and the crowd of agents, on Detour. Private to
// src/platform/navigation/: nothing else includes it.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/assets/project_settings.h"
#include "platform/core/ref.h"
#include "platform/math.h"
#include "platform/navigation/nav_mesh_builder.h"
#include "platform/navigation/nav_mesh_path.h"

namespace Platform {
class Transform;
}

namespace Platform::Navigation {
class NavMeshAgent;
class NavMeshObstacle;
}

namespace Platform::Navigation::Detail {

struct AgentRecord {
    NavMeshAgent* Owner = nullptr;
    Transform* Moves = nullptr;  // the owner's object's
    int Slot = -1;               // index in the crowd; -1 while there is no mesh
    Vector3 Seen{0.f};           // the object's position as the agent last left it
    Vector3 Placed{0.f};         // the agent's own position after its last move
    // An agent put somewhere by game code with nothing to steer for (a unit walking its drawn
    // path) plans no velocity: its walls round it are read by nothing until it steers again. They
    // are built then, from where the last put left it, exactly as they would have been each frame.
    bool OwesBoundary = false;
    dtPolyRef OwedRef = 0;
    Vector3 OwedAt{0.f};
};

// An obstacle of the current bake and the mesh area its ground got.
struct ObstacleRecord {
    Ref<NavMeshObstacle> Owner;  // null once it is gone (its ground is open then)
    uint8_t Area = 0;
    bool Closed = false;
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

class NavWorld {
public:
    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // Replaces the mesh; agents are put back where they stand, without their paths. `obstacles`
    // owns the footprints of geometry.Obstacles, one for one; each starts closed as it is enabled.
    bool Bake(const BakeGeometry& geometry, const NavigationSettings& settings,
              const std::vector<NavMeshObstacle*>& obstacles);
    [[nodiscard]] bool HasMesh() const { return _mesh != nullptr; }
    [[nodiscard]] size_t PolygonCount() const { return _polygonCount; }
    // The mesh's Detour tile data as loaded (empty without a mesh), and whether the last bake read
    // it from the stored meshes instead of baking.
    [[nodiscard]] std::vector<unsigned char> MeshData() const;
    [[nodiscard]] bool FromCache() const { return _fromCache; }

    bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path);
    [[nodiscard]] std::optional<Vector3> SamplePosition(const Vector3& point, float maxDistance) const;

    // Closes or opens the ground of an obstacle of this bake; false when it was not part of it.
    bool SetObstacleClosed(const NavMeshObstacle& obstacle, bool closed);
    [[nodiscard]] bool IsObstacleClosed(const NavMeshObstacle& obstacle) const;

    void Add(NavMeshAgent& agent);
    void Remove(NavMeshAgent& agent);
    // The agent's speed, size or stopped flag changed.
    void Refresh(NavMeshAgent& agent);
    void Update(float dt);

    bool SetPath(NavMeshAgent& agent, const NavMeshPath& path);
    void ResetPath(NavMeshAgent& agent);
    bool Warp(NavMeshAgent& agent, const Vector3& position);
    [[nodiscard]] bool OnMesh(const NavMeshAgent& agent) const;
    [[nodiscard]] bool HasPath(const NavMeshAgent& agent) const;
    [[nodiscard]] Vector3 Velocity(const NavMeshAgent& agent) const;
    [[nodiscard]] float RemainingDistance(const NavMeshAgent& agent) const;
    [[nodiscard]] Vector3 Destination(const NavMeshAgent& agent) const;
    // Where the agent stands on the mesh; its object's position when it is off the mesh.
    [[nodiscard]] Vector3 Position(const NavMeshAgent& agent) const;

private:
    bool _fromCache = false;
    [[nodiscard]] const dtCrowdAgent* Agent(const NavMeshAgent& agent) const;
    [[nodiscard]] dtCrowdAgent* EditableAgent(const NavMeshAgent& agent);
    [[nodiscard]] dtCrowdAgentParams ParamsOf(const NavMeshAgent& agent) const;
    void Seat(AgentRecord& record);
    // Moves a seated agent to the mesh point nearest `position`; keeps its target if asked.
    bool Jump(AgentRecord& record, const Vector3& position, bool keepTarget);
    void Arrive(AgentRecord& record, dtCrowdAgent& agent);
    void FinishApproach(AgentRecord& record, dtCrowdAgent& agent, float dt);
    void Turn(AgentRecord& record, const dtCrowdAgent& agent, float dt);
    // findNearestPoly's answer, found straight away when `guess` is the only polygon under
    // `position` (see the definition); false when there is none.
    bool NearestPoly(const Vector3& position, const float* halfExtents, dtPolyRef guess, dtPolyRef& ref,
                     float* nearest);
    [[nodiscard]] bool Alone(const dtMeshTile& tile, unsigned int index);
    // Builds the walls an agent owes (see AgentRecord), as the crowd would have built them.
    void SettleBoundary(AgentRecord& record);
    void SettleBoundaries();
    [[nodiscard]] const ObstacleRecord* FindObstacle(const NavMeshObstacle& obstacle) const;
    // Flags the polygons of one obstacle area closed while any live obstacle of that area is.
    void ApplyArea(uint8_t area);

    std::unique_ptr<dtNavMesh, NavMeshDeleter> _mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> _query;
    std::unique_ptr<dtCrowd, CrowdDeleter> _crowd;
    dtQueryFilter _filter;
    float _extents[3] = {2.f, 2.f, 2.f};
    uint64_t _bake = 0;
    size_t _polygonCount = 0;

    // One tile with a tree of boxes and no off-mesh links: NearestPoly may take its short way.
    bool _oneFlatTile = false;
    std::vector<int8_t> _alone;  // per polygon: -1 not known yet, 0 overlaps another, 1 alone
    std::vector<std::array<float, 4>> _flatBounds;  // per polygon: x, z low, then x, z high
    std::vector<ObstacleRecord> _obstacles;                      // in bake order
    std::array<std::vector<dtPolyRef>, 64> _areaPolygons;        // polygons of each obstacle area
    std::vector<std::unique_ptr<AgentRecord>> _agents;  // in the order they were enabled
    std::vector<dtPolyRef> _polys;                      // scratch for path queries
    std::vector<float> _straight;
};

}  // namespace Platform::Navigation::Detail
