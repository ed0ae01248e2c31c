/*
 * Measures a mesh's bounding box and empties its arrays.
 */
#include "platform/geometry/mesh.h"

namespace Platform {

Bounds Mesh::ComputeBounds() const {
    if (Positions.empty()) return {};
    // Starting from the first position keeps the origin out of the box.
    Bounds b{Positions.front(), Positions.front()};
    for (const Vector3& p : Positions) {
        b.Min = glm::min(b.Min, p);
        b.Max = glm::max(b.Max, p);
    }
    return b;
}

void Mesh::Clear() {
    Positions.clear();
    Normals.clear();
    Uvs.clear();
    Indices.clear();
    ++Version;
}

}  // namespace Platform
