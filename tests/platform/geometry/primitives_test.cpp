/*
 * Measures the built-in shape meshes against a table of expected sizes. Each row goes through the
 * same parameterised test, which first makes sure the arrays match in length and then walks the
 * index list triangle by triangle to compare winding with normals. Two plain tests cover what lies
 * beside the table: how shapes are shared or refused, and a sphere asked for with no segments.
 */
#include <gtest/gtest.h>

#include "platform/geometry/primitives.h"

namespace {

using Platform::Mesh;
using Platform::Vector3;
using namespace Platform::Geometry;

struct ShapeCase {
    PrimitiveType Type;
    Vector3 Size;     // of the bounds
    bool Closed;      // a solid whose faces all look away from its centre
};

const ShapeCase kShapes[] = {
    {PrimitiveType::Box, {1.f, 1.f, 1.f}, true},
    {PrimitiveType::Sphere, {1.f, 1.f, 1.f}, true},
    {PrimitiveType::Capsule, {1.f, 2.f, 1.f}, true},
    {PrimitiveType::Cylinder, {1.f, 2.f, 1.f}, true},
    {PrimitiveType::Cone, {1.f, 1.f, 1.f}, true},
    {PrimitiveType::Plane, {10.f, 0.f, 10.f}, false},
    {PrimitiveType::Quad, {1.f, 1.f, 0.f}, false},
};

class Primitives : public testing::TestWithParam<ShapeCase> {};

TEST_P(Primitives, SizeNormalsAndWinding) {
    const ShapeCase& c = GetParam();
    const auto mesh = Platform::Geometry::Primitives::Shared(c.Type);
    ASSERT_TRUE(mesh);
    ASSERT_FALSE(mesh->Empty());
    ASSERT_EQ(mesh->Normals.size(), mesh->Positions.size());
    ASSERT_EQ(mesh->Uvs.size(), mesh->Positions.size());
    ASSERT_EQ(mesh->Indices.size() % 3, 0u);
    const auto bounds = mesh->ComputeBounds();
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(bounds.Size()[axis], c.Size[axis], 1e-3f) << "axis " << axis;
    // Centred on the origin, as content places shapes by their middle.
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(bounds.Center()[axis], 0.f, 1e-3f);
    for (const Vector3& n : mesh->Normals) EXPECT_NEAR(glm::length(n), 1.f, 1e-3f);
    for (size_t t = 0; t < mesh->Indices.size(); t += 3) {
        const uint32_t a = mesh->Indices[t], b = mesh->Indices[t + 1], d = mesh->Indices[t + 2];
        // Ends the test before a stray index can read past Positions, or past Normals, which is
        // equally long by the check above.
        ASSERT_LT(std::max({a, b, d}), mesh->Positions.size());
        const Vector3 pa = mesh->Positions[a], pb = mesh->Positions[b], pc = mesh->Positions[d];
        const Vector3 cross = glm::cross(pb - pa, pc - pa);
        // Its cross product is close to zero, so the strict comparison below would turn on
        // rounding.
        if (glm::length(cross) < 1e-7f) continue;  // a sliver at a pole
        // Counter-clockwise seen from outside in a left-handed world: the plain cross product
        // points inwards, against the normal…
        EXPECT_LT(glm::dot(cross, mesh->Normals[a] + mesh->Normals[b] + mesh->Normals[d]), 0.f) << "triangle " << t / 3;
        // …and for solids the outside is away from the centre.
        if (c.Closed) {
            // The middle of the shape is the origin, so the mean of the corners doubles as the
            // outward direction; a flat shape has none.
            EXPECT_LT(glm::dot(cross, (pa + pb + pc) / 3.f), 1e-6f) << "triangle " << t / 3;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Geometry, Primitives, testing::ValuesIn(kShapes), [](const auto& info) {
    // The enum number becomes the test's suffix, so a type may stand in the table only once: gtest
    // wants unique names.
    return std::to_string(static_cast<int>(info.param.Type));
});

TEST(PrimitivesShared, OneMeshPerShapeAndNoneForNone) {
    EXPECT_EQ(Platform::Geometry::Primitives::Shared(PrimitiveType::Box), Platform::Geometry::Primitives::Shared(PrimitiveType::Box));
    EXPECT_EQ(Platform::Geometry::Primitives::Shared(PrimitiveType::None), nullptr);
    EXPECT_EQ(Platform::Geometry::Primitives::Shared(static_cast<PrimitiveType>(99)), nullptr);
}

TEST(PrimitivesDetail, TooFewSegmentsStillMakeASolid) {
    const Mesh sphere = Platform::Geometry::Primitives::Sphere(1.f, 0, 0);
    EXPECT_GE(sphere.TriangleCount(), 6u);
    // Radius 1 makes it 2 high, which needs a vertex at both poles however coarse the mesh is.
    EXPECT_NEAR(sphere.ComputeBounds().Size().y, 2.f, 1e-4f);
}

}  // namespace
