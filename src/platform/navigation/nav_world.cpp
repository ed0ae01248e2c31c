/*
 * Owns the loaded mesh, its query and the crowd that moves the agents, and answers path and
 * position questions on them. Bake replaces all three and seats the registered agents again; when
 * it fails they stay registered with Slot -1. Update carries positions both ways: a Transform
 * moved from outside is put into the crowd, the crowd steps, and the new place goes back to the
 * Transform. Obstacles open and close through polygon flags that the filters exclude, with no new
 * bake.
 */
#include "platform/navigation/internal/nav_world.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/core/data_directory.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/navigation/internal/nav_mesh_cache.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_obstacle.h"

namespace Platform::Navigation::Detail {

static_assert(std::is_same_v<dtPolyRef, uint32_t>, "paths keep Detour polygon ids as 32-bit numbers");

namespace {

constexpr int kMaxAgents = 1024;
// A search that runs out of nodes ends in a partial path toward the goal.
constexpr int kMaxSearchNodes = 4096;
constexpr int kMaxPathPolygons = 2048;
constexpr int kMaxCorners = 256;
// The crowd keeps at most this many polygons of a corridor (its own default).
constexpr int kMaxCorridor = 256;
// Closer than this to the end of its path, an agent has arrived.
constexpr float kArrival = 0.05f;

Vector3 FromDt(const float* v) { return {v[0], v[1], v[2]}; }

// Height is left out, so slopes and steps do not lengthen the distance.
float FlatDistance(const float* a, const float* b) {
    const float dx = a[0] - b[0];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

// Length left along the agent's corners, and whether the last corner is the path's end.
float CornerDistance(const dtCrowdAgent& agent, bool& endInSight) {
    endInSight = agent.ncorners > 0 && (agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    // Without corners this is the straight line to the target, with endInSight false. Otherwise
    // the legs add up: from (0, 0) over (3, 4) to (3, 10) gives 5 + 6 = 11. The crowd holds just
    // the next few corners, so unless endInSight is set the sum stops short of the path's end.
    if (agent.ncorners == 0) return FlatDistance(agent.npos, agent.targetPos);
    float length = FlatDistance(agent.npos, &agent.cornerVerts[0]);
    for (int i = 1; i < agent.ncorners; ++i) length += FlatDistance(&agent.cornerVerts[(i - 1) * 3], &agent.cornerVerts[i * 3]);
    return length;
}

// An agent whose path is still being planned counts as following too; one without a target, with a
// failed one or steered by velocity does not.
bool Following(const dtCrowdAgent& agent) {
    return agent.targetState != DT_CROWDAGENT_TARGET_NONE && agent.targetState != DT_CROWDAGENT_TARGET_FAILED &&
           agent.targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

// Clears the same fields Idle tests next to the target state, so a halted agent without a target
// is idle at once.
void Halt(dtCrowdAgent& agent) {
    dtVset(agent.vel, 0.f, 0.f, 0.f);
    dtVset(agent.nvel, 0.f, 0.f, 0.f);
    dtVset(agent.dvel, 0.f, 0.f, 0.f);
    agent.desiredSpeed = 0.f;
}

bool Zero(const float* v) { return v[0] == 0.f && v[1] == 0.f && v[2] == 0.f; }

// Nothing to steer for and standing still: the crowd's velocity planning can only give it zero
// (it samples within its desired speed, which is zero), so it need not plan at all.
bool Idle(const dtCrowdAgent& agent) {
    return agent.targetState == DT_CROWDAGENT_TARGET_NONE && agent.desiredSpeed == 0.f && Zero(agent.vel) &&
           Zero(agent.nvel) && Zero(agent.dvel);
}

constexpr unsigned char kPlansVelocity = DT_CROWD_OBSTACLE_AVOIDANCE;

}  // namespace

// Closed obstacle ground is left out of every query, the crowd's included.
NavWorld::NavWorld() { _filter.setExcludeFlags(kClosedFlag); }

NavWorld::~NavWorld() {
    // The records die with this world while their agents may live on; a null _record makes them
    // count as not registered.
    for (auto& record : _agents) record->Owner->_record = nullptr;
}

// ---------------------------------------------------------------- the mesh

std::vector<unsigned char> NavWorld::MeshData() const {
    if (_mesh == nullptr) return {};
    const dtNavMesh& mesh = *_mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        // The bytes are copied, so the result stays valid after the next bake.
        if (tile != nullptr && tile->data != nullptr) return {tile->data, tile->data + tile->dataSize};
    }
    return {};
}

// The old mesh goes even when the new one fails, so a false result means that there is no mesh at
// all, not that the former one is still in use.
bool NavWorld::Bake(const BakeGeometry& geometry, const NavigationSettings& settings,
                    const std::vector<NavMeshObstacle*>& obstacles) {
    // Meshes baked before are kept under the data directory (none without one: tests, tools).
    const std::filesystem::path& data = DataDirectory();
    const BakedTile tile = BuildOrReadTile(geometry, settings, data.empty() ? data : data / "navigation", _fromCache);
    // The slots belong to the crowd dropped below; -1 keeps an agent from using such a number on
    // the new crowd before Seat has given it one.
    for (auto& record : _agents) record->Slot = -1;
    // The crowd and the query point into the mesh, so they go before it.
    _crowd.reset();
    _query.reset();
    _mesh.reset();
    _polygonCount = 0;
    _obstacles.clear();
    for (auto& polygons : _areaPolygons) polygons.clear();
    // Paths carry this number. Raising it makes SetPath refuse corridors whose polygon ids belong
    // to the mesh just dropped.
    ++_bake;
    if (tile.Data == nullptr) return false;

    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh owns the data once init succeeds, and the returns further
    // down leave freeing to its deleter. After a failed init the data is still ours to free.
    if (!mesh || dtStatusFailed(mesh->init(tile.Data, tile.Size, DT_TILE_FREE_DATA))) {
        dtFree(tile.Data);
        Log::Error("[NAVIGATION] The baked mesh could not be loaded; agents have no mesh");
        return false;
    }
    // Held in locals until all are ready, so a failure leaves the members empty and not half set.
    // They are destroyed in reverse order, the mesh last.
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    const float radius = std::max(settings.agentRadius, 0.05f);
    // The crowd sizes its neighbour grid from this (cells three times it): cells of about a
    // neighbour search across keep the search to a few cells.
    const float gridRadius = std::max(radius, 1.f);
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxSearchNodes)) || !crowd ||
        !crowd->init(kMaxAgents, gridRadius, mesh.get())) {
        Log::Error("[NAVIGATION] Out of memory for the mesh queries; agents have no mesh");
        return false;
    }
    // Fewer velocity samples than the crowd's default: plenty for units on an open field.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    // The crowd has filters of its own beside _filter, so closed ground must be excluded here as
    // well. ParamsOf picks this filter 0 and the avoidance set 0 above for its agents.
    crowd->getEditableFilter(0)->setExcludeFlags(kClosedFlag);

    _mesh = std::move(mesh);
    _query = std::move(query);
    _crowd = std::move(crowd);
    _polygonCount = static_cast<size_t>(tile.PolygonCount);
    // Half sizes of the box in which CalculatePath looks for the mesh round its two ends. A radius
    // of 0.5 and a height of 2 give 2 to each side and 4 up and down.
    const float across = std::max(2.f, 4.f * radius);
    _extents[0] = across;
    _extents[1] = std::max(2.f, 2.f * settings.agentHeight);
    _extents[2] = across;

    if (obstacles.size() > kObstacleAreaCount)
        Log::Warning(Format("[NAVIGATION] |{0}| obstacles, more than the |{1}| mesh areas: some share ground and "
                            "close it together",
                            obstacles.size(), kObstacleAreaCount));
    const dtNavMesh& baked = *_mesh;
    for (int t = 0; t < baked.getMaxTiles(); ++t) {
        const dtMeshTile* meshTile = baked.getTile(t);
        if (meshTile == nullptr || meshTile->header == nullptr) continue;
        // The base id has zeros in its polygon bits, so or-ing in the index gives the full id of a
        // polygon.
        const dtPolyRef base = baked.getPolyRefBase(meshTile);
        for (int i = 0; i < meshTile->header->polyCount; ++i) {
            const unsigned char area = meshTile->polys[i].getArea();
            if (area >= kFirstObstacleArea && area < kFirstObstacleArea + kObstacleAreaCount)
                _areaPolygons[area].push_back(base | static_cast<dtPolyRef>(i));
        }
    }
    // The area follows from the position in the list, which must therefore match the order of
    // geometry.Obstacles; a null entry still takes its place. Obstacle 62 gets 1 + 62 % 62 = 1
    // again, the area of obstacle 0.
    for (size_t i = 0; i < obstacles.size(); ++i) {
        const bool closed = obstacles[i] != nullptr && obstacles[i]->IsActiveAndEnabled();
        _obstacles.push_back({obstacles[i], ObstacleArea(i), closed});
    }
    for (uint8_t area = kFirstObstacleArea; area < kFirstObstacleArea + kObstacleAreaCount; ++area) ApplyArea(area);

    // NearestPoly may answer from its guess only on a mesh of one tile that has a bounding tree
    // and no off-mesh connections.
    int tiles = 0;
    bool plain = true;
    for (int t = 0; t < baked.getMaxTiles(); ++t) {
        const dtMeshTile* meshTile = baked.getTile(t);
        if (meshTile == nullptr || meshTile->header == nullptr) continue;
        ++tiles;
        if (meshTile->header->offMeshConCount > 0 || meshTile->header->bvNodeCount == 0) plain = false;
    }
    _oneFlatTile = tiles == 1 && plain;
    // -1 means not asked yet, 0 overlapped by another polygon, 1 alone. Alone fills these in,
    // along with the boxes, as questions come.
    _alone.assign(_polygonCount, -1);
    _flatBounds.clear();

    // Seated last, when closed ground already carries its flag, so the crowd does not place an
    // agent on it.
    for (auto& record : _agents) Seat(*record);
    return true;
}

// ---------------------------------------------------------------- obstacles

const ObstacleRecord* NavWorld::FindObstacle(const NavMeshObstacle& obstacle) const {
    for (const ObstacleRecord& record : _obstacles)
        if (record.Owner.Get() == &obstacle) return &record;
    return nullptr;
}

// True means that the obstacle is part of this bake, even if nothing changed; false that the mesh
// has no polygons set aside for it.
bool NavWorld::SetObstacleClosed(const NavMeshObstacle& obstacle, bool closed) {
    for (ObstacleRecord& record : _obstacles) {
        if (record.Owner.Get() != &obstacle) continue;
        // ApplyArea settles the walls of all agents and rewrites flags, so it runs just on a real
        // change.
        if (record.Closed != closed) {
            record.Closed = closed;
            ApplyArea(record.Area);
        }
        return true;
    }
    return false;
}

bool NavWorld::IsObstacleClosed(const NavMeshObstacle& obstacle) const {
    const ObstacleRecord* record = FindObstacle(obstacle);
    return record != nullptr && record->Closed;
}

void NavWorld::ApplyArea(uint8_t area) {
    if (!_mesh) return;
    // Owed walls are those of the ground as it was when they were due.
    SettleBoundaries();
    // The area stays closed while any living obstacle that shares it is closed. If obstacles 0 and
    // 62 share area 1, opening one leaves the ground shut until the other opens too.
    bool closed = false;
    for (const ObstacleRecord& record : _obstacles)
        if (record.Area == area && record.Closed && !record.Owner.IsNull()) closed = true;
    const unsigned short flags = closed ? (kWalkFlag | kClosedFlag) : kWalkFlag;
    for (const dtPolyRef polygon : _areaPolygons[area]) _mesh->setPolyFlags(polygon, flags);
}

// Both ends are moved onto the nearest mesh, a corridor of polygons is searched between them, and
// the corridor is then pulled into straight legs. The path is cleared first, so each return of
// false leaves it empty and Invalid.
bool NavWorld::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) {
    path.ClearCorners();
    if (!_query) return false;
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float start[3];
    float end[3];
    _query->findNearestPoly(&from.x, _extents, &_filter, &startRef, start);
    _query->findNearestPoly(&to.x, _extents, &_filter, &endRef, end);
    if (startRef == 0 || endRef == 0) return false;

    // The buffers are members kept from call to call to save allocations, so two calls must not
    // run at the same time.
    _polys.resize(kMaxPathPolygons);
    int count = 0;
    const dtStatus status =
        _query->findPath(startRef, endRef, start, end, &_filter, _polys.data(), &count, kMaxPathPolygons);
    if (dtStatusFailed(status) || count == 0) return false;
    // A corridor cut off at kMaxPathPolygons also ends short of endRef, so the last polygon is
    // compared as well as the status flag.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || _polys[static_cast<size_t>(count - 1)] != endRef;
    if (partial) {
        // The reachable point nearest the target.
        float closest[3];
        if (dtStatusSucceed(_query->closestPointOnPoly(_polys[static_cast<size_t>(count - 1)], end, closest, nullptr)))
            dtVcopy(end, closest);
    }

    _straight.resize(kMaxCorners * 3);
    int corners = 0;
    _query->findStraightPath(start, end, _polys.data(), count, _straight.data(), nullptr, nullptr, &corners,
                             kMaxCorners);
    if (corners == 0) return false;
    path._corners.clear();
    for (int i = 0; i < corners; ++i) path._corners.push_back(FromDt(&_straight[static_cast<size_t>(i) * 3]));
    // The corridor and its bake number let SetPath hand this path to an agent without a second
    // search.
    path._polygons.assign(_polys.begin(), _polys.begin() + count);
    path._status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    path._bake = _bake;
    return true;
}

std::optional<Vector3> NavWorld::SamplePosition(const Vector3& point, float maxDistance) const {
    // Written this way round so that a NaN distance is refused along with negative ones.
    if (!_query || !(maxDistance >= 0.f)) return std::nullopt;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    _query->findNearestPoly(&point.x, extents, &_filter, &ref, nearest);
    if (ref == 0) return std::nullopt;
    const Vector3 found = FromDt(nearest);
    // The search box is a cube whose corners lie beyond the distance: for 2 they are about 3.46
    // away. This holds the answer to the true distance.
    if (glm::length(found - point) > maxDistance) return std::nullopt;
    return found;
}

// ---------------------------------------------------------------- agents

dtCrowdAgentParams NavWorld::ParamsOf(const NavMeshAgent& agent) const {
    dtCrowdAgentParams params{};
    params.radius = std::max(agent.radius, 0.01f);
    params.height = std::max(agent.height, 0.01f);
    params.maxAcceleration = std::max(agent.acceleration, 0.f);
    // A stopped agent keeps its target and just loses its speed, so it goes on along its path once
    // it is released.
    params.maxSpeed = agent._stopped ? 0.f : std::max(agent.speed, 0.f);
    // Both ranges grow with the agent: a radius of 0.5 gives 3 for neighbours and walls and 15 for
    // shortening the path.
    params.collisionQueryRange = params.radius * 6.f;
    params.pathOptimizationRange = params.radius * 30.f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    params.separationWeight = 2.f;
    return params;
}

// Null unless the agent is registered, seated and active in the crowd, so callers need this one
// test before they read its state.
const dtCrowdAgent* NavWorld::Agent(const NavMeshAgent& agent) const {
    const AgentRecord* record = agent._record;
    if (record == nullptr || record->Slot < 0 || !_crowd) return nullptr;
    const dtCrowdAgent* crowdAgent = _crowd->getAgent(record->Slot);
    return crowdAgent != nullptr && crowdAgent->active ? crowdAgent : nullptr;
}

dtCrowdAgent* NavWorld::EditableAgent(const NavMeshAgent& agent) {
    const AgentRecord* record = agent._record;
    if (record == nullptr || record->Slot < 0 || !_crowd) return nullptr;
    dtCrowdAgent* crowdAgent = _crowd->getEditableAgent(record->Slot);
    return crowdAgent != nullptr && crowdAgent->active ? crowdAgent : nullptr;
}

void NavWorld::Add(NavMeshAgent& agent) {
    if (agent._record != nullptr) return;
    // Each record has its own allocation, so the pointer the agent keeps stays valid while _agents
    // grows or shrinks.
    auto record = std::make_unique<AgentRecord>();
    record->Owner = &agent;
    record->Moves = &agent.GetTransform();
    agent._record = record.get();
    _agents.push_back(std::move(record));
    Seat(*agent._record);
}

void NavWorld::Remove(NavMeshAgent& agent) {
    AgentRecord* record = agent._record;
    if (record == nullptr) return;
    if (record->Slot >= 0 && _crowd) _crowd->removeAgent(record->Slot);
    agent._record = nullptr;
    std::erase_if(_agents, [&](const std::unique_ptr<AgentRecord>& r) { return r.get() == record; });
}

void NavWorld::Seat(AgentRecord& record) {
    // Set first, so that a return without a crowd or with a full one leaves the record unseated,
    // which the other methods skip.
    record.Slot = -1;
    if (!_crowd) return;
    const Vector3 position = record.Moves->Position();
    const dtCrowdAgentParams params = ParamsOf(*record.Owner);
    const int slot = _crowd->addAgent(&position.x, &params);
    if (slot < 0) {
        Log::Error(Format("[NAVIGATION] Agent |{0}|: the crowd is full ({1} agents); it will not move",
                          record.Owner->GetGameObject().Path(), kMaxAgents));
        return;
    }
    record.Slot = slot;
    record.OwesBoundary = false;
    // Seen is the position the Transform reported, Placed the point where the crowd put the agent.
    // They can differ, as the crowd moves the start onto the mesh; Update compares each with its
    // own source, so that shift is not mistaken for a move from outside.
    record.Seen = position;
    record.Placed = FromDt(_crowd->getAgent(slot)->npos);
}

void NavWorld::Refresh(NavMeshAgent& agent) {
    dtCrowdAgent* crowdAgent = EditableAgent(agent);
    if (crowdAgent == nullptr) return;
    // The crowd works from its own copy of these values, so changes to the agent's fields take
    // effect there through this call.
    const dtCrowdAgentParams params = ParamsOf(agent);
    _crowd->updateAgentParameters(agent._record->Slot, &params);
    // A top speed of zero alone would let the agent brake gradually; this stops it at once.
    if (agent._stopped) Halt(*crowdAgent);
}

// Puts a seated agent on the mesh point nearest to position. Callers make sure of the crowd and a
// valid slot.
bool NavWorld::Jump(AgentRecord& record, const Vector3& position, bool keepTarget) {
    // Noted even when no mesh is found, so Update does not search again for the same place on the
    // next frame.
    record.Seen = position;
    dtCrowdAgent* agent = _crowd->getEditableAgent(record.Slot);
    dtPolyRef ref = 0;
    float nearest[3];
    // Off the mesh: the agent stays where it last stood on it.
    if (!NearestPoly(position, _crowd->getQueryHalfExtents(), agent->corridor.getFirstPoly(), ref, nearest))
        return false;

    const bool retarget = keepTarget && Following(*agent) && agent->targetRef != 0;
    // Copied out before the request below, which writes the agent's own target fields. A target
    // without a polygon cannot be requested again and is dropped.
    const dtPolyRef targetRef = agent->targetRef;
    float target[3];
    dtVcopy(target, agent->targetPos);

    // Corridor, neighbours, corners and velocities all describe the old place, so they are
    // replaced or cleared together.
    dtVcopy(agent->npos, nearest);
    agent->corridor.reset(ref, nearest);
    agent->partial = false;
    agent->topologyOptTime = 0.f;
    agent->nneis = 0;
    agent->ncorners = 0;
    agent->state = DT_CROWDAGENT_STATE_WALKING;
    Halt(*agent);
    record.Placed = FromDt(nearest);
    if (retarget) _crowd->requestMoveTarget(record.Slot, targetRef, target);
    else _crowd->resetMoveTarget(record.Slot);
    // The crowd would build its walls afresh here on its next update; an idle agent owes them.
    record.OwesBoundary = Idle(*agent);
    // The polygon and place are kept so that the walls can be built later as they were due here.
    // Another jump while still idle overwrites them, and just the last place is settled.
    if (record.OwesBoundary) {
        record.OwedRef = ref;
        record.OwedAt = FromDt(nearest);
    } else {
        agent->boundary.reset();
    }
    return true;
}

namespace {

// The polygon's corners on the ground plane (x, z), turning the way the area is positive.
int FlatCorners(const dtMeshTile& tile, const dtPoly& poly, float (&out)[DT_VERTS_PER_POLYGON][2]) {
    const int count = poly.vertCount;
    for (int i = 0; i < count; ++i) {
        const float* v = &tile.verts[poly.verts[i] * 3];
        out[i][0] = v[0];
        out[i][1] = v[2];
    }
    // Twice the signed area. The square (0, 0), (1, 0), (1, 1), (0, 1) sums to 2; listed the other
    // way round it gives -2 and is reversed. The inside is then on the positive side of each edge,
    // which Apart and NearestPoly rely on.
    float area = 0.f;
    for (int i = 0, j = count - 1; i < count; j = i++) area += out[j][0] * out[i][1] - out[i][0] * out[j][1];
    if (area < 0.f) std::reverse(out, out + count);
    return count;
}

// Whether two convex outlines are apart or only touch (by less than `slack`): some edge of one
// has the other wholly on its outer side.
bool Apart(const float (&a)[DT_VERTS_PER_POLYGON][2], int na, const float (&b)[DT_VERTS_PER_POLYGON][2], int nb,
           float slack) {
    const auto separates = [slack](const float (&p)[DT_VERTS_PER_POLYGON][2], int np,
                                   const float (&q)[DT_VERTS_PER_POLYGON][2], int nq) {
        for (int i = 0, j = np - 1; i < np; j = i++) {
            const float ex = p[i][0] - p[j][0];
            const float ez = p[i][1] - p[j][1];
            const float length = std::sqrt(ex * ex + ez * ez);
            // An edge without length has no direction and would divide by zero.
            if (!(length > 0.f)) continue;
            bool allOut = true;
            for (int k = 0; k < nq && allOut; ++k) {
                // The signed distance of a corner from the line of the edge, positive inward. For
                // the edge from (0, 0) to (2, 0), the point (1, 3) gives 2 * 3 / 2 = 3 and (1, -3)
                // gives -3.
                const float inward = (ex * (q[k][1] - p[j][1]) - ez * (q[k][0] - p[j][0])) / length;
                if (inward > slack) allOut = false;
            }
            if (allOut) return true;
        }
        return false;
    };
    // Two convex outlines that are apart can be parted along an edge of one of them, but not
    // always of the first, so both are tried.
    return separates(a, na, b, nb) || separates(b, nb, a, na);
}

}  // namespace

// Tells whether no other polygon of the tile overlaps this one seen from above, as a floor over
// another would. The answer is worked out once per polygon and bake.
bool NavWorld::Alone(const dtMeshTile& tile, unsigned int index) {
    if (index >= _alone.size()) return false;
    // A reference, so setting it below also stores the answer. Flags play no part in it, so
    // closing an obstacle does not make it stale.
    int8_t& known = _alone[index];
    if (known >= 0) return known == 1;
    // The outlines' boxes on the ground plane, made on the first question.
    constexpr float kTouch = 1e-4f;
    if (_flatBounds.empty()) {
        _flatBounds.resize(static_cast<size_t>(tile.header->polyCount));
        for (int i = 0; i < tile.header->polyCount; ++i) {
            const dtPoly& poly = tile.polys[i];
            std::array<float, 4>& box = _flatBounds[static_cast<size_t>(i)];
            // Smallest x and z, then largest x and z, started inside out so that the first corner
            // sets all four.
            box = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
            for (int k = 0; k < poly.vertCount; ++k) {
                const float* v = &tile.verts[poly.verts[k] * 3];
                box = {std::min(box[0], v[0]), std::min(box[1], v[2]), std::max(box[2], v[0]), std::max(box[3], v[2])};
            }
        }
    }
    float mine[DT_VERTS_PER_POLYGON][2];
    const int count = FlatCorners(tile, tile.polys[index], mine);
    const std::array<float, 4>& own = _flatBounds[index];
    float other[DT_VERTS_PER_POLYGON][2];
    known = 1;
    for (int i = 0; i < tile.header->polyCount && known == 1; ++i) {
        if (static_cast<unsigned int>(i) == index) continue;
        const std::array<float, 4>& box = _flatBounds[static_cast<size_t>(i)];
        // Comparing boxes is cheap and rules out polygons before their outlines are built.
        // Neighbours that share an edge merely touch, and kTouch keeps rounding along it from
        // counting as overlap.
        if (box[0] >= own[2] - kTouch || box[2] <= own[0] + kTouch || box[1] >= own[3] - kTouch ||
            box[3] <= own[1] + kTouch)
            continue;  // apart or only touching
        const int n = FlatCorners(tile, tile.polys[i], other);
        if (!Apart(mine, count, other, n, kTouch)) known = 0;
    }
    return known == 1;
}

// The nearest-polygon search takes, of the polygons whose boxes meet the search box, the first with
// the smallest distance, where a polygon right under the point within climbing height counts zero.
// When the point stands well inside `guess` (a millimetre from every edge), that polygon overlaps
// no other on the ground plane and holds the point within climbing height, every other polygon is
// at least that millimetre away and `guess` is the only one at zero: the answer is `guess` and its
// point under the position, computed by the very call the search makes.
bool NavWorld::NearestPoly(const Vector3& position, const float* halfExtents, dtPolyRef guess, dtPolyRef& ref,
                           float* nearest) {
    constexpr float kInside = 1e-3f;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // The guess has to meet what the search would ask of it: a ground polygon, let through by the
    // filter, in a box tall enough to reach climbing height. The filter matters because an
    // obstacle may have closed the polygon under the agent since.
    if (_oneFlatTile && guess != 0 && dtStatusSucceed(_mesh->getTileAndPolyByRef(guess, &tile, &poly)) &&
        poly->getType() == DT_POLYTYPE_GROUND && (poly->flags & _filter.getIncludeFlags()) != 0 &&
        (poly->flags & _filter.getExcludeFlags()) == 0 &&
        halfExtents[1] >= tile->header->walkableClimb) {
        float corners[DT_VERTS_PER_POLYGON][2];
        const int count = FlatCorners(*tile, *poly, corners);
        bool inside = true;
        for (int i = 0, j = count - 1; i < count && inside; j = i++) {
            const float ex = corners[i][0] - corners[j][0];
            const float ez = corners[i][1] - corners[j][1];
            const float length = std::sqrt(ex * ex + ez * ez);
            const float inward = (ex * (position.z - corners[j][1]) - ez * (position.x - corners[j][0])) / length;
            // Also false for the NaN of an edge without length, which sends the question to the
            // full search.
            if (!(inward > kInside)) inside = false;
        }
        // Alone comes last of these tests, since its first answer for a polygon looks through the
        // whole tile.
        if (inside && Alone(*tile, _mesh->decodePolyIdPoly(guess))) {
            float closest[3];
            bool over = false;
            if (dtStatusSucceed(_query->closestPointOnPoly(guess, &position.x, closest, &over)) && over &&
                std::fabs(position.y - closest[1]) - tile->header->walkableClimb <= 0.f) {
                ref = guess;
                dtVcopy(nearest, closest);
                return true;
            }
        }
    }
    // Cleared first, so a search that gives up before writing it reads as nothing found.
    ref = 0;
    _query->findNearestPoly(&position.x, halfExtents, &_filter, &ref, nearest);
    return ref != 0;
}

// With no target and no velocity the agent is idle, so Update stops planning for it and HasPath
// turns false.
void NavWorld::Arrive(AgentRecord& record, dtCrowdAgent& agent) {
    _crowd->resetMoveTarget(record.Slot);
    Halt(agent);
}

// The crowd brakes toward the end and shies away from mesh edges, so an end on an edge (a partial
// path) can leave an agent creeping for seconds. Where the crowd starts braking (two radii out) the
// agent walks straight in, at no less than half its speed, and arrives.
void NavWorld::FinishApproach(AgentRecord& record, dtCrowdAgent& agent, float dt) {
    bool endInSight = false;
    const float left = CornerDistance(agent, endInSight);
    // More corners follow than the crowd shows, so the end is still some way off. With no corners
    // at all the straight distance stands in.
    if (!endInSight && agent.ncorners > 0) return;
    const float arrival = std::max(record.Owner->stoppingDistance, kArrival);
    if (left <= arrival) return Arrive(record, agent);
    // With a radius of 0.5 and no stopping distance, the agent is led by hand from 1 down to 0.05
    // before the end and has arrived below that.
    if (left > std::max(2.f * agent.params.radius, arrival)) return;
    const float speed = std::max(dtVlen(agent.vel), 0.5f * agent.params.maxSpeed);
    const float step = speed * dt;
    // A stopped agent that has come to rest has no speed from either source and stays where it is.
    if (step <= 0.f) return;
    float to[3];
    // At top speed 4 and a current speed of 1 the agent takes 2, which is a step of 0.2 for dt
    // 0.1. With 0.6 left and arrival at 0.05 it goes part of the way; with 0.2 left the step
    // covers the remaining 0.15 and it heads for the target itself.
    if (step >= left - arrival) {
        dtVcopy(to, agent.targetPos);
    } else {
        float direction[3];
        dtVsub(direction, agent.targetPos, agent.npos);
        // Flattened so that the whole step is spent on the ground plane; the corridor finds the
        // height.
        direction[1] = 0.f;
        dtVnormalize(direction);
        dtVmad(to, agent.npos, direction, step);
    }
    float moved[3];
    dtVcopy(moved, agent.npos);
    agent.corridor.movePosition(to, _query.get(), &_filter);
    dtVcopy(agent.npos, agent.corridor.getPos());
    // The corridor may stop the move at an edge of the mesh, so the velocity comes from the
    // distance really covered. Update has made sure that dt is above zero.
    dtVsub(agent.vel, agent.npos, moved);
    dtVscale(agent.vel, agent.vel, 1.f / dt);
    if (FlatDistance(agent.npos, agent.targetPos) <= arrival) Arrive(record, agent);
}

void NavWorld::Turn(AgentRecord& record, const dtCrowdAgent& agent, float dt) {
    const Vector3 heading(agent.vel[0], 0.f, agent.vel[2]);
    // Squared, so this is a speed below 0.1: the direction of so slow a creep is unsteady, and the
    // agent keeps its facing.
    if (glm::length2(heading) < 0.01f) return;
    const Quaternion rotation = record.Moves->Rotation();
    const Vector3 forward = rotation * Math::Forward;
    const float current = std::atan2(forward.x, forward.z) * Math::Rad2Deg;
    const float wanted = std::atan2(heading.x, heading.z) * Math::Rad2Deg;
    const float step = record.Owner->angularSpeed * dt;
    // remainder brings the difference into -180 to 180, the shorter way round: from 170 to -170 it
    // turns -340 into 20. At 120 degrees a second and dt 0.1 this frame turns 12 of them.
    const float turn = std::clamp(std::remainder(wanted - current, 360.f), -step, step);
    if (turn != 0.f) record.Moves->SetRotation(Math::AngleAxis(turn, Math::Up) * rotation);
}

void NavWorld::SettleBoundary(AgentRecord& record) {
    if (!record.OwesBoundary) return;
    // Cleared first: a record without a seat drops its debt, because a new seat starts with fresh
    // walls.
    record.OwesBoundary = false;
    if (record.Slot < 0 || !_crowd) return;
    dtCrowdAgent* agent = _crowd->getEditableAgent(record.Slot);
    if (agent == nullptr || !agent->active) return;
    const dtQueryFilter* filter = _crowd->getFilter(agent->params.queryFilterType);
    agent->boundary.update(record.OwedRef, &record.OwedAt.x, agent->params.collisionQueryRange, _query.get(), filter);
}

void NavWorld::SettleBoundaries() {
    for (auto& record : _agents) SettleBoundary(*record);
}

void NavWorld::Update(float dt) {
    // Turns down NaN as well as zero, because FinishApproach divides by dt.
    if (!_crowd || !(dt > 0.f)) return;
    // Objects that game code moved put their agents there first. An agent that owes its walls
    // and is not put again settles them now: the crowd reads them from this update on.
    for (auto& record : _agents) {
        if (record->Slot < 0) continue;
        const Vector3 now = record->Moves->Position();
        // A put that finds no mesh leaves the agent, and what it owes, as they were.
        if (now == record->Seen || !Jump(*record, now, true)) SettleBoundary(*record);
    }
    for (auto& record : _agents) {
        if (record->Slot < 0) continue;
        dtCrowdAgent* agent = _crowd->getEditableAgent(record->Slot);
        if (agent == nullptr || !agent->active) continue;
        // Asked after the jumps above, which may have given an agent its target back. One that is
        // about to move needs its walls before the crowd steps.
        if (!Idle(*agent)) {
            SettleBoundary(*record);
            // Set again each time, because an earlier idle update may have cleared it.
            agent->params.updateFlags |= kPlansVelocity;
        } else {
            agent->params.updateFlags &= static_cast<unsigned char>(~kPlansVelocity);
        }
    }
    _crowd->update(dt, nullptr);
    for (auto& owned : _agents) {
        AgentRecord& record = *owned;
        if (record.Slot < 0) continue;
        dtCrowdAgent* agent = _crowd->getEditableAgent(record.Slot);
        if (agent == nullptr || !agent->active || agent->state != DT_CROWDAGENT_STATE_WALKING) continue;
        // Runs before the position is written back, so the Transform receives the finished step in
        // the same frame.
        if (agent->targetState == DT_CROWDAGENT_TARGET_VALID) FinishApproach(record, *agent, dt);
        const Vector3 placed = FromDt(agent->npos);
        // An agent that did not move leaves its Transform untouched.
        if (placed != record.Placed) {
            record.Moves->SetPosition(placed);
            record.Placed = placed;
            // Read back instead of copied, since the Transform may return a slightly different
            // value than it was given. Comparing against that value keeps rounding from looking
            // like a move by game code.
            record.Seen = record.Moves->Position();
        }
        if (record.Owner->updateRotation) Turn(record, *agent, dt);
    }
}

// Gives the agent a path computed earlier. A refused path is logged and leaves the agent's current
// one as it was.
bool NavWorld::SetPath(NavMeshAgent& agent, const NavMeshPath& path) {
    dtCrowdAgent* crowdAgent = EditableAgent(agent);
    if (crowdAgent == nullptr || crowdAgent->state != DT_CROWDAGENT_STATE_WALKING) {
        Log::Warning(Format("[NAVIGATION] Agent |{0}| is not on the mesh; it cannot take a path",
                            agent.GetGameObject().Path()));
        return false;
    }
    if (path._status == NavMeshPathStatus::Invalid || path._polygons.empty() || path._corners.empty()) {
        Log::Warning(Format("[NAVIGATION] Agent |{0}| was given an invalid path", agent.GetGameObject().Path()));
        return false;
    }
    if (path._bake != _bake) {
        Log::Warning(Format("[NAVIGATION] Agent |{0}| was given a path over an older mesh", agent.GetGameObject().Path()));
        return false;
    }
    const int slot = agent._record->Slot;
    const Vector3 end = path._corners.back();
    const dtPolyRef first = crowdAgent->corridor.getFirstPoly();
    // A corridor must begin with the polygon the agent stands on, so those before it are dropped:
    // the path 7, 8, 9 for an agent on 8 becomes 8, 9.
    auto from = std::find(path._polygons.begin(), path._polygons.end(), first);
    const auto count = static_cast<int>(path._polygons.end() - from);
    if (from == path._polygons.end() || count >= kMaxCorridor) {
        // It has moved off the path's start, or the path is longer than a corridor holds: the crowd
        // plans from where it stands to the same end.
        return _crowd->requestMoveTarget(slot, path._polygons.back(), &end.x);
    }
    // The corridor takes a copy, so the path object can be reused afterwards.
    crowdAgent->corridor.setCorridor(&end.x, &*from, count);
    // This and the fields below put the agent in the state it would have after the crowd had
    // planned the path itself, so it sets off without another search.
    crowdAgent->targetState = DT_CROWDAGENT_TARGET_VALID;
    crowdAgent->targetRef = path._polygons.back();
    dtVcopy(crowdAgent->targetPos, &end.x);
    // No queued path request belongs to the agent any more, so none can replace this corridor
    // later.
    crowdAgent->targetPathqRef = DT_PATHQ_INVALID;
    crowdAgent->targetReplan = false;
    crowdAgent->targetReplanTime = 0.f;
    crowdAgent->partial = path._status == NavMeshPathStatus::Partial;
    return true;
}

void NavWorld::ResetPath(NavMeshAgent& agent) {
    dtCrowdAgent* crowdAgent = EditableAgent(agent);
    if (crowdAgent == nullptr) return;
    // Unlike stopping, this gives up the target, so there is nothing to resume.
    _crowd->resetMoveTarget(agent._record->Slot);
    Halt(*crowdAgent);
}

bool NavWorld::Warp(NavMeshAgent& agent, const Vector3& position) {
    AgentRecord* record = agent._record;
    if (EditableAgent(agent) == nullptr) return false;
    // The target is not kept, as the agent was meant to be elsewhere. If there is no mesh near the
    // position, neither the agent nor its Transform moves.
    if (!Jump(*record, position, false)) return false;
    // The object goes to the point found on the mesh, which may differ from the position asked
    // for. Seen is brought in line so that the next Update does not jump it again.
    record->Moves->SetPosition(record->Placed);
    record->Seen = record->Moves->Position();
    return true;
}

bool NavWorld::OnMesh(const NavMeshAgent& agent) const {
    const dtCrowdAgent* crowdAgent = Agent(agent);
    return crowdAgent != nullptr && crowdAgent->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavWorld::HasPath(const NavMeshAgent& agent) const {
    const dtCrowdAgent* crowdAgent = Agent(agent);
    return crowdAgent != nullptr && Following(*crowdAgent);
}

Vector3 NavWorld::Velocity(const NavMeshAgent& agent) const {
    const dtCrowdAgent* crowdAgent = Agent(agent);
    return crowdAgent != nullptr ? FromDt(crowdAgent->vel) : Vector3(0.f);
}

float NavWorld::RemainingDistance(const NavMeshAgent& agent) const {
    const dtCrowdAgent* crowdAgent = Agent(agent);
    // Zero stands for no path as well as for the end of one; HasPath tells them apart.
    if (crowdAgent == nullptr || !Following(*crowdAgent)) return 0.f;
    // While the path is still being planned there are no corners to add up, so the straight
    // distance has to do.
    if (crowdAgent->targetState != DT_CROWDAGENT_TARGET_VALID)
        return FlatDistance(crowdAgent->npos, crowdAgent->targetPos);
    bool endInSight = false;
    return CornerDistance(*crowdAgent, endInSight);
}

Vector3 NavWorld::Destination(const NavMeshAgent& agent) const {
    const dtCrowdAgent* crowdAgent = Agent(agent);
    if (crowdAgent != nullptr && Following(*crowdAgent)) return FromDt(crowdAgent->targetPos);
    // Without a target the agent's own place is returned, so the way to the destination comes out
    // as zero.
    return Position(agent);
}

Vector3 NavWorld::Position(const NavMeshAgent& agent) const {
    const dtCrowdAgent* crowdAgent = Agent(agent);
    // Off the mesh the crowd's position means nothing, so the Transform's is used.
    if (crowdAgent != nullptr && crowdAgent->state == DT_CROWDAGENT_STATE_WALKING) return FromDt(crowdAgent->npos);
    return agent.GetTransform().Position();
}

}  // namespace Platform::Navigation::Detail
