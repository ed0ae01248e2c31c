#pragma once
// Triangle geometry on the CPU side: what generators (primitives, the road strip) produce, what
// mesh colliders and the navigation bake read, and what the renderer uploads.

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace Platform {

struct Bounds {
    Vector3 Min{0.f};
    Vector3 Max{0.f};
    [[nodiscard]] Vector3 Center() const { return (Min + Max) * 0.5f; }
    [[nodiscard]] Vector3 Size() const { return Max - Min; }
};

struct Mesh {
    std::vector<Vector3> Positions;
    std::vector<Vector3> Normals;    // empty, or one per position
    std::vector<Vector2> Uvs;        // empty, or one per position
    std::vector<uint32_t> Indices;   // three per triangle, counter-clockwise seen from outside
    // Bumped by every rebuild so uploaders and colliders know to refresh.
    uint64_t Version = 0;

    [[nodiscard]] size_t TriangleCount() const { return Indices.size() / 3; }
    [[nodiscard]] bool Empty() const { return Indices.empty(); }
    [[nodiscard]] Bounds ComputeBounds() const;
    void Clear();
};

}  // namespace Platform
