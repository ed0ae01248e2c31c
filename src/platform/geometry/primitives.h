#pragma once
// Generated meshes for the shapes levels and units are built from. Sizes follow the usual unit
// shapes: a 1-unit box, a sphere 1 across, a capsule and a cylinder 2 tall and 1 across, a cone
// 1 tall and 1 across (base down), a 10 × 10 ground plane facing up, and a 1 × 1 quad facing -Z
// (towards a camera that looks along +Z). All are centred on the origin.

#include <cstdint>
#include <memory>

#include "platform/assets/reflection.h"
#include "platform/geometry/mesh.h"

namespace Platform::Geometry {

enum class PrimitiveType : int32_t { None = 0, Box = 1, Sphere = 2, Capsule = 3, Cylinder = 4, Cone = 5, Plane = 6, Quad = 7 };

namespace Primitives {

// The shared, never-changing mesh of a shape (made once, low-poly: 8 segments around); null for None.
[[nodiscard]] std::shared_ptr<const Mesh> Shared(PrimitiveType type);

// A coarser stand-in for drawing `mesh` into the shadow map (the shared primitives have one; any
// other mesh stands for itself).
[[nodiscard]] std::shared_ptr<const Mesh> ShadowProxy(const std::shared_ptr<const Mesh>& mesh);

// Fresh meshes with the given sizes and detail (segments around, rings from pole to pole).
[[nodiscard]] Mesh Box(const Vector3& size = Vector3(1.f));
[[nodiscard]] Mesh Sphere(float radius = 0.5f, int32_t segments = 16, int32_t rings = 10);
[[nodiscard]] Mesh Capsule(float radius = 0.5f, float height = 2.f, int32_t segments = 16, int32_t capRings = 4);
[[nodiscard]] Mesh Cylinder(float radius = 0.5f, float height = 2.f, int32_t segments = 16);
[[nodiscard]] Mesh Cone(float radius = 0.5f, float height = 1.f, int32_t segments = 16);
[[nodiscard]] Mesh Plane(float size = 10.f, int32_t cells = 10);
[[nodiscard]] Mesh Quad(float size = 1.f);

// Puts every triangle's corners in the mesh's winding (counter-clockwise seen from outside)
// judged by its vertex normals; generators use it so the rule holds by construction.
void OrientByNormals(Mesh& mesh);

}  // namespace Primitives
}  // namespace Platform::Geometry

IRONVALE_ENUM_NAMES(Platform::Geometry::PrimitiveType, None, Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad)
