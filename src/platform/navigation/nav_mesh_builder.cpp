#include "platform/navigation/nav_mesh_builder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/core/log.h"

namespace Platform::Navigation::Detail {

namespace {

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

BakedTile Fail(const char* step) {
    Log::Error(Format("[NAVIGATION] Bake failed at |{0}|; agents have no mesh", step));
    return {};
}

float Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull on the ground plane (x, z), counter-clockwise; `points` is sorted and reused.
void Hull(std::vector<Vector2>& points, std::vector<Vector2>& hull) {
    std::sort(points.begin(), points.end(), [](const Vector2& a, const Vector2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    hull.assign(2 * points.size(), Vector2(0.f));
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0.f) --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0.f) --k;
        hull[k++] = points[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
}

// Each obstacle's ground becomes an area of its own, so regions, and so polygons, end at its
// outline and it can be closed alone. The outline is widened by the agent radius (an octagon
// round every corner), so a closed obstacle keeps agents a radius away, as carving does.
void MarkObstacles(rcContext& context, const BakeGeometry& geometry, const NavigationSettings& s,
                   rcCompactHeightfield& compact) {
    constexpr int kRound = 8;
    const float reach = std::max(s.agentRadius, 0.f) / std::cos(std::numbers::pi_v<float> / kRound);
    // A floor a step below the obstacle's foot is still the floor it stands on.
    const float below = std::max(s.agentMaxClimb, 2.f * compact.ch);
    std::vector<Vector2> points;
    std::vector<Vector2> hull;
    std::vector<float> verts;
    for (size_t i = 0; i < geometry.Obstacles.size(); ++i) {
        const ObstacleFootprint& obstacle = geometry.Obstacles[i];
        points.clear();
        for (const Vector3& p : obstacle.Points)
            for (int k = 0; k < kRound; ++k) {
                const float angle = 2.f * std::numbers::pi_v<float> * static_cast<float>(k) / kRound;
                points.emplace_back(p.x + reach * std::cos(angle), p.z + reach * std::sin(angle));
            }
        if (points.size() < 3) continue;
        Hull(points, hull);
        if (hull.size() < 3) continue;
        verts.clear();
        for (const Vector2& p : hull) verts.insert(verts.end(), {p.x, obstacle.MinY, p.y});
        rcMarkConvexPolyArea(&context, verts.data(), static_cast<int>(hull.size()), obstacle.MinY - below,
                             obstacle.MaxY, ObstacleArea(i), compact);
    }
}

}  // namespace

void BakeGeometry::Add(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& indices, bool walkable,
                       float maxSlopeDegrees) {
    const int base = static_cast<int>(Vertices.size() / 3);
    for (const Vector3& v : vertices) Vertices.insert(Vertices.end(), {v.x, v.y, v.z});
    const float minUp = std::cos(maxSlopeDegrees * Math::Deg2Rad);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3& a = vertices[indices[i]];
        const Vector3& b = vertices[indices[i + 1]];
        const Vector3& c = vertices[indices[i + 2]];
        const Vector3 n = glm::cross(b - a, c - a);
        const float length = glm::length(n);
        const bool flat = length > 0.f && std::abs(n.y) / length >= minUp;
        Triangles.insert(Triangles.end(), {base + static_cast<int>(indices[i]), base + static_cast<int>(indices[i + 1]),
                                           base + static_cast<int>(indices[i + 2])});
        Areas.push_back(walkable && flat ? RC_WALKABLE_AREA : RC_NULL_AREA);
    }
}

bool BakeGeometry::HasWalkable() const {
    return std::find(Areas.begin(), Areas.end(), RC_WALKABLE_AREA) != Areas.end();
}

BakedTile BuildTile(const BakeGeometry& geometry, const NavigationSettings& s) {
    if (!geometry.HasWalkable()) {
        Log::Error("[NAVIGATION] Nothing to walk on: no enabled collider on the walkable layer");
        return {};
    }
    const float cs = std::max(s.cellSize, 0.01f);
    const float ch = std::max(s.cellHeight, 0.01f);

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(s.agentMaxClimb / ch)));
    // A radius a hair over a whole number of cells should not cost a whole extra cell.
    cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(s.agentRadius / cs - 1e-3f)));
    cfg.maxEdgeLen = static_cast<int>(12.f / cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cs * 6.f;
    cfg.detailSampleMaxError = ch;

    const std::vector<float>& vertices = geometry.Vertices;
    const auto vertexCount = static_cast<int>(vertices.size() / 3);
    const auto triangleCount = static_cast<int>(geometry.Triangles.size() / 3);
    rcCalcBounds(vertices.data(), vertexCount, cfg.bmin, cfg.bmax);
    // Surfaces come out at the top of the cell they fall in. With the cells offset by half a cell,
    // a flat surface is always half a cell below a cell top (never on a boundary, where rounding
    // picks either side); the finished mesh is lowered by that half cell to sit exactly on it.
    const float halfCell = 0.5f * ch;
    cfg.bmin[1] -= halfCell;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext context(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("heightfield");
    if (!rcRasterizeTriangles(&context, vertices.data(), vertexCount, geometry.Triangles.data(),
                              geometry.Areas.data(), triangleCount, *solid, cfg.walkableClimb))
        return Fail("rasterize");
    // No low-hanging-obstacle pass: it would make the top of anything carved out that is lower than
    // a step walkable again (a rug marked not walkable, a low fence).
    rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        return Fail("compact heightfield");
    solid.reset();
    // Carved-out spans are boundaries too, so agents keep their radius from obstacles.
    if (!rcErodeWalkableArea(&context, cfg.walkableRadius, *compact)) return Fail("erode");
    MarkObstacles(context, geometry, s, *compact);
    if (!rcBuildDistanceField(&context, *compact)) return Fail("distance field");
    if (!rcBuildRegions(&context, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return Fail("regions");

    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&context, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return Fail("contours");
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&context, *contours, cfg.maxVertsPerPoly, *polys)) return Fail("polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&context, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                          *detail))
        return Fail("detail");
    if (polys->npolys == 0) {
        Log::Error("[NAVIGATION] Nothing to walk on: the walkable colliders leave no room for an agent");
        return {};
    }
    // Obstacle ground walks too until its obstacle closes it (NavWorld sets kClosedFlag then).
    for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = kWalkFlag;
    for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= halfCell;

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.bmin[1] -= halfCell;
    params.bmax[1] -= halfCell;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    BakedTile tile;
    if (!dtCreateNavMeshData(&params, &tile.Data, &tile.Size)) return Fail("mesh data");
    tile.PolygonCount = polys->npolys;
    return tile;
}

}  // namespace Platform::Navigation::Detail
