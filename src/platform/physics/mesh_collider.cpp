#include "platform/physics/mesh_collider.h"

#include "platform/core/game_object.h"
#include "platform/geometry/mesh_filter.h"

IRONVALE_REGISTER_COMPONENT(Platform::Physics::MeshCollider)

namespace Platform::Physics {

void MeshCollider::Reflect(Reflector& r) { Super::Reflect(r); }

// A clone shares the mesh set from code; it finds its own object's filter.
MeshCollider::MeshCollider(const MeshCollider& other) : Collider(other), _mesh(other._mesh) {}

void MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
    _mesh = std::move(mesh);
    MarkShapeChanged();
}

Detail::ShapeDesc MeshCollider::Describe() const {
    Detail::ShapeDesc desc;
    desc.Kind = Detail::ShapeKind::Mesh;
    desc.Center = Center();
    if (_mesh) {
        desc.Triangles = _mesh.get();
        return desc;
    }
    // The filter may be added after the collider; look until there is one.
    if (_filter == nullptr) _filter = GetComponent<Geometry::MeshFilter>();
    if (const Geometry::MeshFilter* filter = _filter.Get()) desc.Triangles = filter->SharedMesh().get();
    return desc;
}

}  // namespace Platform::Physics
