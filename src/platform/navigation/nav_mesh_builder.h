#pragma once
// The bake on Recast: triangles tagged walkable or not in, Detour mesh data out. Private to
// src/platform/navigation/.

#include <cstdint>
#include <vector>

#include "platform/assets/project_settings.h"
#include "platform/math.h"

namespace Platform::Navigation::Detail {

struct BakeGeometry {
    std::vector<float> Vertices;  // x, y, z
    std::vector<int> Triangles;   // three vertex indices each
    std::vector<uint8_t> Areas;   // one per triangle: walkable or carved out

    // Appends a collider's world triangles. Walkable ones are walkable where their slope allows,
    // from either side (content meshes are not all wound alike).
    void Add(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& indices, bool walkable,
             float maxSlopeDegrees);
    [[nodiscard]] bool HasWalkable() const;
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
