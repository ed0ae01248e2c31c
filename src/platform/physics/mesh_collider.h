#pragma once
// Static triangle geometry, such as a ground piece: hit from either side, never moved by a body.
// Its mesh is one set from code, or else the mesh the object's MeshFilter shows; either is shared,
// never copied, and read again whenever it changes (another mesh, or its Version moves on).

#include <memory>

#include "platform/core/ref.h"
#include "platform/physics/collider.h"

namespace Platform::Geometry {
class MeshFilter;
}

namespace Platform::Physics {

class MeshCollider final : public Collider {
public:
    IRONVALE_COMPONENT(MeshCollider, Collider)

    // Serialized: center (unused by meshes), isTrigger. The mesh comes from code or the filter.
    static void Reflect(Reflector& r);

    MeshCollider() = default;
    MeshCollider(const MeshCollider& other);

    // The mesh set from code; null when the collider takes its object's MeshFilter mesh.
    [[nodiscard]] const std::shared_ptr<const Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<const Mesh> mesh);

    [[nodiscard]] Detail::ShapeDesc Describe() const override;

private:
    std::shared_ptr<const Mesh> _mesh;
    mutable Ref<Geometry::MeshFilter> _filter;  // the object's, for a collider without a mesh of its own
};

}  // namespace Platform::Physics
