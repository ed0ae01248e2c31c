#pragma once
// Which mesh an object shows: a generated primitive named in content ("primitive": "Capsule"),
// or any mesh code hands over (the road strip, a baked shape). The mesh is shared, never copied.

#include <memory>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/geometry/mesh.h"
#include "platform/geometry/primitives.h"

namespace Platform::Geometry {

class MeshFilter final : public Component {
public:
    IRONVALE_COMPONENT(MeshFilter, Component)

    static void Reflect(Reflector& r);

    MeshFilter() = default;
    MeshFilter(const MeshFilter& other) = default;

    // Null when the filter shows nothing.
    [[nodiscard]] const std::shared_ptr<const Mesh>& SharedMesh() const;
    void SetSharedMesh(std::shared_ptr<const Mesh> mesh);
    // Takes the mesh over as this filter's own.
    void SetMesh(Mesh mesh) { SetSharedMesh(std::make_shared<const Mesh>(std::move(mesh))); }

    [[nodiscard]] PrimitiveType Primitive() const { return primitive; }
    // Shows the shared primitive mesh (None clears the filter).
    void SetPrimitive(PrimitiveType type);

    // Bounds of the mesh in the object's own space (empty at the origin without a mesh).
    [[nodiscard]] Bounds LocalBounds() const;

private:
    PrimitiveType primitive = PrimitiveType::None;
    mutable std::shared_ptr<const Mesh> _mesh;
    mutable bool _resolved = false;
    mutable Bounds _bounds;
    mutable uint64_t _boundsVersion = ~uint64_t{0};
    mutable const Mesh* _boundsMesh = nullptr;
};

}  // namespace Platform::Geometry
