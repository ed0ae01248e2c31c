/*
 * Finds the mesh on the same object and turns its local box into a world box, reusing both results
 * between calls.
 */
#include "platform/render/mesh_renderer.h"

#include <cstring>

#include "platform/core/transform.h"
#include "platform/geometry/mesh_filter.h"

IRONVALE_REGISTER_COMPONENT(Platform::Render::MeshRenderer)

namespace Platform::Render {

Geometry::MeshFilter* MeshRenderer::Filter() const {
    // A filter destroyed since leaves the Ref null, and the object is asked again.
    if (Geometry::MeshFilter* kept = _filter.Get()) return kept;
    Geometry::MeshFilter* found = GetComponent<Geometry::MeshFilter>();
    _filter = found;
    return found;
}

bool MeshRenderer::WorldBounds(Bounds& out) const {
    const Geometry::MeshFilter* filter = Filter();
    // On false, `out` is left untouched.
    if (filter == nullptr || !filter->SharedMesh() || filter->SharedMesh()->Empty()) return false;
    const Matrix4x4& matrix = GetTransform().LocalToWorldMatrix();
    const Bounds local = filter->LocalBounds();
    // The matrix is compared byte by byte, so any change in placement counts. The zero matrix and
    // inverted box set in the header differ from a usual placement and box, which makes the first
    // call compute.
    if (std::memcmp(&matrix, &_boundsMatrix, sizeof(Matrix4x4)) != 0 || local.Min != _boundsLocal.Min ||
        local.Max != _boundsLocal.Max) {
        _boundsMatrix = matrix;
        _boundsLocal = local;
        _boundsWorld = TransformBounds(local, matrix);
    }
    out = _boundsWorld;
    return true;
}

}  // namespace Platform::Render
