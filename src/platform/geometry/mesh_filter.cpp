/*
 * Resolves which mesh an object shows and caches its bounds. A mesh set by code marks the filter
 * resolved, so the primitive from content counts only when SharedMesh is called before any setter.
 */
#include "platform/geometry/mesh_filter.h"

IRONVALE_REGISTER_COMPONENT(Platform::Geometry::MeshFilter)

namespace Platform::Geometry {

void MeshFilter::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("primitive", &MeshFilter::primitive);
}

const std::shared_ptr<const Mesh>& MeshFilter::SharedMesh() const {
    // Content sets only the primitive; the mesh is looked up when first asked for.
    if (!_resolved) {
        _resolved = true;
        if (!_mesh) _mesh = Primitives::Shared(primitive);
    }
    return _mesh;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
    _mesh = std::move(mesh);
    _resolved = true;
}

void MeshFilter::SetPrimitive(PrimitiveType type) {
    primitive = type;
    _mesh = Primitives::Shared(type);
    _resolved = true;
}

Bounds MeshFilter::LocalBounds() const {
    const Mesh* mesh = SharedMesh().get();
    if (mesh == nullptr) return {};
    // Version alone would not do: two freshly generated primitives both have Version 1, so the
    // pointer is compared as well.
    if (mesh != _boundsMesh || mesh->Version != _boundsVersion) {
        _bounds = mesh->ComputeBounds();
        _boundsMesh = mesh;
        _boundsVersion = mesh->Version;
    }
    return _bounds;
}

}  // namespace Platform::Geometry
