/*
 * Ties a collider component to a physics world and works out its geometry in world space. Enabling
 * adds the collider to a world, disabling or destroying takes it out, and edits mark it as
 * changed; _proxy is the link, and while it is null the edits only store their value. Bounds and
 * triangles need no world: they combine Describe() with the current Transform through
 * Detail::Place, then branch on the shape kind.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/internal/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace Platform::Physics {

namespace {

// Appends a triangle of a convex shape wound so that its normal points away from `centre`.
void AddOutward(std::vector<Vector3>& v, std::vector<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c,
                const Vector3& centre) {
    const Vector3 normal = glm::cross(v[b] - v[a], v[c] - v[a]);
    const Vector3 middle = (v[a] + v[b] + v[c]) / 3.f;
    // The test needs `centre` inside the shape. For a face at x = 1 around centre 0, a normal
    // along -x gives a negative dot product, so b and c trade places. Both are copies, so the
    // caller's indices stay as they were.
    if (glm::dot(normal, middle - centre) < 0.f) std::swap(b, c);
    out.insert(out.end(), {a, b, c});
}

void AppendBox(const Detail::Placement& p, std::vector<Vector3>& v, std::vector<uint32_t>& out) {
    const auto base = static_cast<uint32_t>(v.size());
    const Vector3& h = p.HalfExtents;
    // Bit 0 of i picks the sign of x, bit 1 of y, bit 2 of z: corner 5 is (+x, -y, +z). kFaces
    // depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        v.push_back(p.Position + p.Rotation * corner);
    }
    // Each row walks around the rim of one face, so cutting from its first to its third corner
    // gives two triangles that cover it. {0, 2, 6, 4} is the -x face, as all four have bit 0
    // clear. The walking direction is free because AddOutward settles the winding.
    static constexpr uint32_t kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                              {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : kFaces) {
        AddOutward(v, out, base + f[0], base + f[1], base + f[2], p.Position);
        AddOutward(v, out, base + f[0], base + f[2], base + f[3], p.Position);
    }
}

// A sphere (halfSegment 0) or a capsule: rings from one pole to the other.
void AppendRound(const Detail::Placement& p, std::vector<Vector3>& v, std::vector<uint32_t>& out) {
    constexpr int kSegments = 12;
    constexpr int kRingsPerCap = 3;
    // The other two axes in cyclic order: Axis 1 gives u = 2 and w = 0.
    const int u = (p.Axis + 1) % 3;
    const int w = (p.Axis + 2) % 3;
    Vector3 axis(0.f), side(0.f), front(0.f);
    axis[p.Axis] = 1.f;
    side[u] = 1.f;
    front[w] = 1.f;
    axis = p.Rotation * axis;
    side = p.Rotation * side;
    front = p.Rotation * front;
    const float r = p.Radius;
    const float h = p.HalfSegment;

    struct Ring {
        float Along;
        float Radius;
    };
    std::vector<Ring> rings;
    // Lower cap at -60, -30 and 0 degrees. The pole at -90 is left out because it is a single
    // vertex, added separately.
    for (int k = 1; k <= kRingsPerCap; ++k) {
        const float phi = Math::Deg2Rad * (-90.f + 90.f * static_cast<float>(k) / kRingsPerCap);
        rings.push_back({-h + r * std::sin(phi), r * std::cos(phi)});
    }
    // A capsule needs a second equator at +h to end its straight wall, so k starts at 0 and there
    // are six rings. With h = 0 that ring would coincide with the lower equator and give triangles
    // without area, so a sphere starts at 1 and has five.
    for (int k = (h > 0.f ? 0 : 1); k < kRingsPerCap; ++k) {
        const float phi = Math::Deg2Rad * (90.f * static_cast<float>(k) / kRingsPerCap);
        rings.push_back({h + r * std::sin(phi), r * std::cos(phi)});
    }

    const auto bottom = static_cast<uint32_t>(v.size());
    v.push_back(p.Position - axis * (h + r));
    const auto first = static_cast<uint32_t>(v.size());
    for (const Ring& ring : rings)
        for (int s = 0; s < kSegments; ++s) {
            const float theta = 2.f * 3.14159265358979f * static_cast<float>(s) / kSegments;
            v.push_back(p.Position + axis * ring.Along +
                        (side * std::cos(theta) + front * std::sin(theta)) * ring.Radius);
        }
    const auto top = static_cast<uint32_t>(v.size());
    v.push_back(p.Position + axis * (h + r));

    const auto ringCount = static_cast<uint32_t>(rings.size());
    // The modulo closes the ring: segment 12 is vertex 0 again, so the last strip joins the first
    // without duplicate vertices.
    auto at = [&](uint32_t ring, int s) { return first + ring * kSegments + static_cast<uint32_t>(s % kSegments); };
    // Each segment gets one triangle at either pole and two between each pair of neighbouring
    // rings.
    for (int s = 0; s < kSegments; ++s) {
        AddOutward(v, out, bottom, at(0, s), at(0, s + 1), p.Position);
        AddOutward(v, out, top, at(ringCount - 1, s), at(ringCount - 1, s + 1), p.Position);
        for (uint32_t ring = 0; ring + 1 < ringCount; ++ring) {
            AddOutward(v, out, at(ring, s), at(ring, s + 1), at(ring + 1, s + 1), p.Position);
            AddOutward(v, out, at(ring, s), at(ring + 1, s + 1), at(ring + 1, s), p.Position);
        }
    }
}

// The world the collider is in; null when it is in none.
Detail::World* WorldOf(const Detail::Proxy* proxy) { return proxy != nullptr ? proxy->Home : nullptr; }

}  // namespace

void Collider::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("center", &Collider::center);
    r.Field("isTrigger", &Collider::isTrigger);
}

// A clone is a new collider: it joins the world when it is enabled.
Collider::Collider(const Collider& other) : Component(other), center(other.center), isTrigger(other.isTrigger) {}

// The derived shape is already destroyed at this point, so nothing reached from Forget may call
// Describe(), which is pure virtual by now.
Collider::~Collider() {
    if (_proxy != nullptr)
        if (Detail::World* world = WorldOf(_proxy)) world->Forget(*this);
}

void Collider::SetCenter(const Vector3& value) {
    center = value;
    MarkShapeChanged();
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger == value) return;
    isTrigger = value;
    MarkShapeChanged();
}

void Collider::MarkShapeChanged() {
    if (_proxy == nullptr) return;
    if (Detail::World* world = WorldOf(_proxy)) world->MarkChanged(*this);
}

void Collider::OnEnable() { PhysicsModule::Of(Engine::Current()).WorldFor(GetGameObject()).Add(*this); }

void Collider::OnDisable() {
    if (Detail::World* world = WorldOf(_proxy)) world->Remove(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    Rigidbody* body = GetComponent<Rigidbody>();
    // A body that is disabled or on an inactive object counts as none.
    return body != nullptr && body->IsActiveAndEnabled() ? body : nullptr;
}

Vector3 Collider::ClosestPoint(const Vector3& point) const {
    Detail::World* world = WorldOf(_proxy);
    if (world == nullptr || _proxy == nullptr) return point;
    world->Sync();
    // _proxy is read again because Sync() runs in the world, a friend that can change it; a copy
    // taken before the call could be stale.
    return _proxy != nullptr ? world->ClosestPoint(*_proxy, point) : point;
}

Bounds Collider::WorldBounds() const {
    const Detail::ShapeDesc desc = Describe();
    const Detail::Placement p = Detail::Place(GetTransform(), desc);
    switch (desc.Kind) {
        case Detail::ShapeKind::Sphere:
            return {p.Position - Vector3(p.Radius), p.Position + Vector3(p.Radius)};
        case Detail::ShapeKind::Capsule: {
            // The box around both segment ends is widened by the radius. An upright capsule with
            // half segment 0.5 and radius 0.5 reaches 1 up and down but 0.5 sideways.
            const Vector3 a = p.Position - p.AxisDirection() * p.HalfSegment;
            const Vector3 b = p.Position + p.AxisDirection() * p.HalfSegment;
            return {glm::min(a, b) - Vector3(p.Radius), glm::max(a, b) + Vector3(p.Radius)};
        }
        case Detail::ShapeKind::Box: {
            const glm::mat3 rotation = glm::mat3_cast(p.Rotation);
            Vector3 extent(0.f);
            // The columns of the matrix are the box's axes in world space, and the sum of their
            // absolute parts is the furthest reach along each world axis. Half extents of 1 turned
            // 45 degrees about y reach 0.707 + 0.707 = 1.414 along x.
            for (int i = 0; i < 3; ++i) extent += glm::abs(rotation[i]) * p.HalfExtents[i];
            return {p.Position - extent, p.Position + extent};
        }
        case Detail::ShapeKind::Mesh: {
            // An empty mesh collapses to a point; otherwise the inside-out starting bounds below
            // would be returned.
            if (desc.Triangles == nullptr || desc.Triangles->Positions.empty()) return {p.Position, p.Position};
            Bounds b{Vector3(std::numeric_limits<float>::max()), Vector3(-std::numeric_limits<float>::max())};
            for (const Vector3& v : desc.Triangles->Positions) {
                const Vector3 w = p.Position + p.Rotation * (v * p.MeshScale);
                b.Min = glm::min(b.Min, w);
                b.Max = glm::max(b.Max, w);
            }
            return b;
        }
    }
    // Reached only when Kind holds none of the four values above.
    return {p.Position, p.Position};
}

void Collider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<uint32_t>& indices) const {
    const Detail::ShapeDesc desc = Describe();
    const Detail::Placement p = Detail::Place(GetTransform(), desc);
    switch (desc.Kind) {
        case Detail::ShapeKind::Box:
            AppendBox(p, vertices, indices);
            break;
        case Detail::ShapeKind::Sphere:
        case Detail::ShapeKind::Capsule:
            // With no radius every ring would shrink onto the axis and yield only triangles
            // without area.
            if (p.Radius > 0.f) AppendRound(p, vertices, indices);
            break;
        case Detail::ShapeKind::Mesh: {
            if (desc.Triangles == nullptr) break;
            const Mesh& mesh = *desc.Triangles;
            // Taken before the vertices are appended, so the mesh's index 0 lands just after
            // whatever the caller already had.
            const auto base = static_cast<uint32_t>(vertices.size());
            const auto count = static_cast<uint32_t>(mesh.Positions.size());
            for (const Vector3& v : mesh.Positions) vertices.push_back(p.Position + p.Rotation * (v * p.MeshScale));
            // An incomplete last triple is dropped: 8 indices give two triangles. A triangle that
            // names a vertex outside the mesh is left out too, since adding base could make it
            // point at nothing or at a vertex appended later.
            for (size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
                const uint32_t a = mesh.Indices[i], b = mesh.Indices[i + 1], c = mesh.Indices[i + 2];
                if (a < count && b < count && c < count) indices.insert(indices.end(), {base + a, base + b, base + c});
            }
            break;
        }
    }
}

}  // namespace Platform::Physics
