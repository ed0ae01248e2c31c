/*
 * Generates the primitive shapes as meshes with one normal and one texture coordinate per
 * position. Round shapes are built from rings around the Y axis, joined into bands by StitchRings
 * or, in the cone, to tip vertices, with AddCap closing flat ends. The builders need not watch the
 * winding of their triangles: each ends in Finish, where OrientByNormals turns them to match the
 * normals. Shared keeps one mesh per type and thread, and ShadowProxy relies on those pointers to
 * pick a coarser shape.
 */
#include "platform/geometry/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Platform::Geometry::Primitives {

namespace {
constexpr float kTau = 2.f * std::numbers::pi_v<float>;
constexpr int32_t kSharedSegments = 8;

uint32_t AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
    m.Positions.push_back(p);
    m.Normals.push_back(n);
    m.Uvs.push_back(uv);
    return static_cast<uint32_t>(m.Positions.size() - 1);
}

void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.Indices.insert(m.Indices.end(), {a, b, c, a, c, d});
}

// A ring of vertices at height y and radius r, normals given by the callback; returns the first index.
template <class NormalFn>
uint32_t AddRing(Mesh& m, float y, float r, int32_t segments, float v, NormalFn normalAt) {
    const auto first = static_cast<uint32_t>(m.Positions.size());
    // One vertex more than there are segments: the last repeats the first position but has u = 1
    // instead of 0, so a texture does not run backwards across the closing segment. Angles start
    // at +Z and turn towards +X.
    for (int32_t i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float a = u * kTau;
        const Vector3 dir{std::sin(a), 0.f, std::cos(a)};
        AddVertex(m, {dir.x * r, y, dir.z * r}, normalAt(dir), {u, v});
    }
    return first;
}

// A band of quads between two rings; at a pole (a ring of radius 0) each quad is one triangle.
void StitchRings(Mesh& m, uint32_t lower, uint32_t upper, int32_t segments) {
    // The limit is on the squared radius, so it means a radius under a millionth. An exact zero
    // test would miss the top pole, where the float sine of pi is not quite 0.
    const bool lowerPole = glm::length2(Vector2(m.Positions[lower].x, m.Positions[lower].z)) < 1e-12f;
    const bool upperPole = glm::length2(Vector2(m.Positions[upper].x, m.Positions[upper].z)) < 1e-12f;
    for (int32_t i = 0; i < segments; ++i) {
        const auto k = static_cast<uint32_t>(i);
        // Half of each quad would have no area at a pole. A sphere of 8 segments and 6 rings thus
        // gets 4 bands of 16 triangles and 2 of 8, 80 in all.
        if (lowerPole) m.Indices.insert(m.Indices.end(), {lower + k, upper + k + 1, upper + k});
        else if (upperPole) m.Indices.insert(m.Indices.end(), {lower + k, lower + k + 1, upper + k});
        else AddQuad(m, lower + k, lower + k + 1, upper + k + 1, upper + k);
    }
}

// A flat disc facing `up` (+1) or down (-1).
void AddCap(Mesh& m, float y, float r, int32_t segments, float up) {
    const Vector3 n{0.f, up, 0.f};
    // The cap has vertices of its own even where it meets a side ring: its normals point along Y,
    // and shared ones would shade the edge as round.
    const uint32_t center = AddVertex(m, {0.f, y, 0.f}, n, {0.5f, 0.5f});
    const auto first = static_cast<uint32_t>(m.Positions.size());
    for (int32_t i = 0; i <= segments; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(segments) * kTau;
        AddVertex(m, {std::sin(a) * r, y, std::cos(a) * r}, n, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int32_t i = 0; i < segments; ++i)
        m.Indices.insert(m.Indices.end(), {center, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i) + 1});
}

Mesh Finish(Mesh m) {
    // Both caps of a cylinder list their triangles in the same turn, so this swaps those of the
    // upper cap and keeps those of the lower.
    OrientByNormals(m);
    ++m.Version;
    return m;
}
}  // namespace

void OrientByNormals(Mesh& mesh) {
    // Without a normal for every position there is nothing to orient by, and the mesh stays as it
    // is. The loop also leaves alone an incomplete last triple and triangles with an index out of
    // range.
    if (mesh.Normals.size() != mesh.Positions.size()) return;
    for (size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
        const uint32_t a = mesh.Indices[t], b = mesh.Indices[t + 1], c = mesh.Indices[t + 2];
        if (a >= mesh.Positions.size() || b >= mesh.Positions.size() || c >= mesh.Positions.size()) continue;
        const Vector3 face = glm::cross(mesh.Positions[b] - mesh.Positions[a], mesh.Positions[c] - mesh.Positions[a]);
        const Vector3 outward = mesh.Normals[a] + mesh.Normals[b] + mesh.Normals[c];
        // In our left-handed world a triangle that turns counter-clockwise seen from outside has
        // its plain cross product pointing inwards.
        if (glm::dot(face, outward) > 0.f) std::swap(mesh.Indices[t + 1], mesh.Indices[t + 2]);
    }
}

Mesh Box(const Vector3& size) {
    Mesh m;
    const Vector3 h = size * 0.5f;
    const std::array<Vector3, 6> normals = {Vector3{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // Two axes across the face.
        const Vector3 u = std::abs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        // The first axis must not be parallel to n, or this product would be zero. For n = (1,0,0)
        // the axes are (0,1,0) and (0,0,1), so corner(-1,-1) of a box sized (2,4,6) is (1,-1,-1) *
        // (1,2,3) = (1,-2,-3).
        const Vector3 v = glm::cross(n, u);
        const auto corner = [&](float su, float sv) { return (n + u * su + v * sv) * h; };
        const uint32_t a = AddVertex(m, corner(-1, -1), n, {0, 0});
        const uint32_t b = AddVertex(m, corner(1, -1), n, {1, 0});
        const uint32_t c = AddVertex(m, corner(1, 1), n, {1, 1});
        const uint32_t d = AddVertex(m, corner(-1, 1), n, {0, 1});
        AddQuad(m, a, b, c, d);
    }
    return Finish(std::move(m));
}

Mesh Sphere(float radius, int32_t segments, int32_t rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Mesh m;
    uint32_t previous = 0;
    for (int32_t ring = 0; ring <= rings; ++ring) {
        const float v = static_cast<float>(ring) / static_cast<float>(rings);
        // The angle runs from 0 at the bottom pole to pi at the top. With 6 rings, ring 3 is at a
        // quarter turn, with y = 0 and r = 1; with 3 rings none falls on the equator and the
        // widest reach 0.866 of the radius.
        const float polar = v * std::numbers::pi_v<float>;
        const float y = -std::cos(polar);
        const float r = std::sin(polar);
        const uint32_t current = AddRing(m, y * radius, r * radius, segments, v,
                                         [&](const Vector3& dir) { return glm::normalize(Vector3(dir.x * r, y, dir.z * r)); });
        if (ring > 0) StitchRings(m, previous, current, segments);
        previous = current;
    }
    return Finish(std::move(m));
}

Mesh Capsule(float radius, float height, int32_t segments, int32_t capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // Distance from the middle to each cap's centre: 0.5 for the shared capsule of radius 0.5 and
    // height 2. A height under twice the radius gives 0, and the caps then meet as a sphere.
    const float half = std::max(height * 0.5f - radius, 0.f);
    Mesh m;
    uint32_t previous = 0;
    bool first = true;
    // Bottom cap from the pole up to the equator, then the top cap: the straight part is the
    // band stitched between the two equators.
    for (int32_t side = 0; side < 2; ++side) {
        for (int32_t ring = 0; ring <= capRings; ++ring) {
            const float t = static_cast<float>(ring) / static_cast<float>(capRings);
            const float polar = (side == 0 ? t : 1.f + t) * std::numbers::pi_v<float> * 0.5f;
            const float y = -std::cos(polar);
            const float r = std::sin(polar);
            const float centerY = side == 0 ? -half : half;
            const float py = centerY + y * radius;
            const float v = (py + height * 0.5f) / std::max(height, 1e-6f);
            const uint32_t current = AddRing(m, py, r * radius, segments, v, [&](const Vector3& dir) {
                return glm::normalize(Vector3(dir.x * r, y, dir.z * r));
            });
            // Only the very first ring has nothing below it. Ring 0 of the top cap must be
            // stitched too, as that band is the straight side.
            if (!first) StitchRings(m, previous, current, segments);
            previous = current;
            first = false;
        }
    }
    return Finish(std::move(m));
}

Mesh Cylinder(float radius, float height, int32_t segments) {
    segments = std::max(segments, 3);
    Mesh m;
    const float h = height * 0.5f;
    auto outward = [](const Vector3& dir) { return dir; };
    const uint32_t lower = AddRing(m, -h, radius, segments, 0.f, outward);
    const uint32_t upper = AddRing(m, h, radius, segments, 1.f, outward);
    StitchRings(m, lower, upper, segments);
    AddCap(m, h, radius, segments, 1.f);
    AddCap(m, -h, radius, segments, -1.f);
    return Finish(std::move(m));
}

Mesh Cone(float radius, float height, int32_t segments) {
    segments = std::max(segments, 3);
    Mesh m;
    const float h = height * 0.5f;
    // Side normals lean up by the slope.
    const float slope = radius / std::max(height, 1e-6f);
    // The normal must be square to the side. With radius 0.5 and height 1 it is (1, 0.5) before
    // scaling, and the edge runs along (-0.5, 1): their dot product is 0.
    auto lean = [&](const Vector3& dir) { return glm::normalize(Vector3(dir.x, slope, dir.z)); };
    const uint32_t base = AddRing(m, -h, radius, segments, 0.f, lean);
    for (int32_t i = 0; i < segments; ++i) {
        // Each segment has its own tip vertex with the normal of its middle angle, since one
        // shared tip could not face all ways. With 8 segments the first tip looks 22.5 degrees
        // round.
        const float a = (static_cast<float>(i) + 0.5f) / static_cast<float>(segments) * kTau;
        const uint32_t tip =
            AddVertex(m, {0.f, h, 0.f}, lean({std::sin(a), 0.f, std::cos(a)}), {(static_cast<float>(i) + 0.5f) / static_cast<float>(segments), 1.f});
        m.Indices.insert(m.Indices.end(), {base + static_cast<uint32_t>(i), base + static_cast<uint32_t>(i) + 1, tip});
    }
    AddCap(m, -h, radius, segments, -1.f);
    return Finish(std::move(m));
}

Mesh Plane(float size, int32_t cells) {
    cells = std::max(cells, 1);
    Mesh m;
    const float step = size / static_cast<float>(cells);
    const float start = -size * 0.5f;
    for (int32_t z = 0; z <= cells; ++z)
        for (int32_t x = 0; x <= cells; ++x)
            AddVertex(m, {start + step * static_cast<float>(x), 0.f, start + step * static_cast<float>(z)}, Math::Up,
                      {static_cast<float>(x) / static_cast<float>(cells), static_cast<float>(z) / static_cast<float>(cells)});
    const auto row = static_cast<uint32_t>(cells + 1);
    for (int32_t z = 0; z < cells; ++z)
        for (int32_t x = 0; x < cells; ++x) {
            // Vertices lie row by row, cells + 1 to a row. With cells = 2, the cell at x = 1, z =
            // 1 starts at 4 and takes corners 4, 5, 8, 7.
            const uint32_t a = static_cast<uint32_t>(z) * row + static_cast<uint32_t>(x);
            AddQuad(m, a, a + 1, a + row + 1, a + row);
        }
    return Finish(std::move(m));
}

Mesh Quad(float size) {
    Mesh m;
    const float h = size * 0.5f;
    const Vector3 n{0.f, 0.f, -1.f};
    const uint32_t a = AddVertex(m, {-h, -h, 0.f}, n, {0, 0});
    const uint32_t b = AddVertex(m, {h, -h, 0.f}, n, {1, 0});
    const uint32_t c = AddVertex(m, {h, h, 0.f}, n, {1, 1});
    const uint32_t d = AddVertex(m, {-h, h, 0.f}, n, {0, 1});
    AddQuad(m, a, b, c, d);
    return Finish(std::move(m));
}

std::shared_ptr<const Mesh> Shared(PrimitiveType type) {
    // Each thread fills its own cache without locking, so the same type gives a different pointer
    // on another thread.
    thread_local std::array<std::shared_ptr<const Mesh>, 8> cache;
    const auto index = static_cast<size_t>(type);
    if (type == PrimitiveType::None || index >= cache.size()) return nullptr;
    if (!cache[index]) {
        switch (type) {
            case PrimitiveType::Box: cache[index] = std::make_shared<const Mesh>(Box()); break;
            // Low-poly on purpose: the look is faceted, and hundreds of parts share these. Even ring
            // counts keep a ring on the equator, so the shapes are their full width.
            case PrimitiveType::Sphere: cache[index] = std::make_shared<const Mesh>(Sphere(0.5f, kSharedSegments, 6)); break;
            case PrimitiveType::Capsule: cache[index] = std::make_shared<const Mesh>(Capsule(0.5f, 2.f, kSharedSegments, 2)); break;
            case PrimitiveType::Cylinder: cache[index] = std::make_shared<const Mesh>(Cylinder(0.5f, 2.f, kSharedSegments)); break;
            case PrimitiveType::Cone: cache[index] = std::make_shared<const Mesh>(Cone(0.5f, 1.f, kSharedSegments)); break;
            case PrimitiveType::Plane: cache[index] = std::make_shared<const Mesh>(Plane()); break;
            case PrimitiveType::Quad: cache[index] = std::make_shared<const Mesh>(Quad()); break;
            case PrimitiveType::None: break;
        }
    }
    return cache[index];
}

}  // namespace Platform::Geometry::Primitives

namespace Platform::Geometry::Primitives {

// Matches by pointer, not by shape: a mesh is swapped only if it came from Shared on this thread.
// Others, null included, come back unchanged.
std::shared_ptr<const Mesh> ShadowProxy(const std::shared_ptr<const Mesh>& mesh) {
    // A shadow a few pixels wide cannot tell five sides from eight.
    static const std::array<std::shared_ptr<const Mesh>, 4> coarse = {
        std::make_shared<const Mesh>(Sphere(0.5f, 5, 3)), std::make_shared<const Mesh>(Capsule(0.5f, 2.f, 5, 1)),
        std::make_shared<const Mesh>(Cylinder(0.5f, 2.f, 5)), std::make_shared<const Mesh>(Cone(0.5f, 1.f, 5))};
    // Must keep the order of coarse, and each coarse shape the size used in Shared, or the shadow
    // would not fit its object.
    static const std::array<PrimitiveType, 4> types = {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                                                       PrimitiveType::Cone};
    for (size_t i = 0; i < types.size(); ++i)
        if (mesh == Shared(types[i])) return coarse[i];
    return mesh;
}

}  // namespace Platform::Geometry::Primitives
