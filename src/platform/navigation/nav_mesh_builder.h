#pragma once
// The bake on Recast: triangles tagged walkable or not in, Detour mesh data out. Private to
// src/platform/navigation/.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/assets/project_settings.h"
#include "platform/math.h"

namespace Platform::Navigation::Detail {

// Polygon flags: every polygon walks; a closed obstacle adds the flag the query filters exclude.
inline constexpr unsigned short kWalkFlag = 1;
inline constexpr unsigned short kClosedFlag = 2;

// Mesh areas of obstacle footprints (the ground is Recast's walkable area, 63): obstacle i gets
// area kFirstObstacleArea + i % kObstacleAreaCount, so its polygons are its own.
inline constexpr uint8_t kFirstObstacleArea = 1;
inline constexpr uint8_t kObstacleAreaCount = 62;
[[nodiscard]] constexpr uint8_t ObstacleArea(size_t index) {
    return static_cast<uint8_t>(kFirstObstacleArea + index % kObstacleAreaCount);
}

// Where an obstacle stands: the ground under the outline round its points (x, z) between two heights.
struct ObstacleFootprint {
    std::vector<Vector3> Points;  // world space; their convex hull seen from above
    float MinY = 0.f;
    float MaxY = 0.f;
};

struct BakeGeometry {
    std::vector<float> Vertices;  // x, y, z
    std::vector<int> Triangles;   // three vertex indices each
    std::vector<uint8_t> Areas;   // one per triangle: walkable or carved out

    // Appends a collider's world triangles. Walkable ones are walkable where their slope allows,
    // from either side (content meshes are not all wound alike).
    void Add(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& indices, bool walkable,
             float maxSlopeDegrees);
    [[nodiscard]] bool HasWalkable() const;

    // Ground under these gets polygons of its own (see ObstacleArea), widened by the agent radius.
    std::vector<ObstacleFootprint> Obstacles;
};

// Detour tile data allocated with dtAlloc, for dtNavMesh::init to own.
struct BakedTile {
    unsigned char* Data = nullptr;
    int Size = 0;
    int PolygonCount = 0;
};

// Null data and one error line when the geometry gives no walkable polygon.
[[nodiscard]] BakedTile BuildTile(const BakeGeometry& geometry, const NavigationSettings& settings);

}  // namespace Platform::Navigation::Detail
