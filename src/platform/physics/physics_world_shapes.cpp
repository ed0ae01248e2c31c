// Where a collider's shape sits in the world, triangle meshes, and the exact tests of one shape.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/internal/physics_world_internal.h"

namespace Platform::Physics::Detail {

namespace {

// ---- triangle meshes, in the proxy's rotated frame

struct MeshFrame {
    Vector3 Origin;
    Vector3 Direction;
};

// Only moves and turns the ray, without scaling it, so distances along it are the same in both
// frames and hits need no conversion. Scale is already in the mesh's vertices and the box's half
// extents.
MeshFrame ToMeshFrame(const Proxy& proxy, const Vector3& origin, const Vector3& direction) {
    const Quaternion inverse = glm::conjugate(proxy.Where.Rotation);
    return {inverse * (origin - proxy.Where.Position), inverse * direction};
}

// Clips the segment [0, length] of a ray to the mesh's box grown by `grow`; false when it misses.
bool ClipToMesh(const MeshShape& mesh, const Vector3& o, const Vector3& d, float length, float grow, float& t0,
                float& t1) {
    btVector3 lo, hi;
    mesh.Shape->getAabb(btTransform::getIdentity(), lo, hi);
    const Vector3 centre = (FromBt(lo) + FromBt(hi)) * 0.5f;
    // The small extra thickness keeps a perfectly flat mesh from having a box with no depth, which
    // rounding could make a ray miss.
    const Vector3 half = (FromBt(hi) - FromBt(lo)) * 0.5f + Vector3(grow + 1e-3f);
    t0 = 0.f;
    t1 = length;
    for (int i = 0; i < 3; ++i) {
        const float rel = o[i] - centre[i];
        // A ray parallel to this pair of faces cannot be divided by its direction: it is either
        // between them for its whole length or misses the box.
        if (std::abs(d[i]) < 1e-9f) {
            if (std::abs(rel) > half[i]) return false;
            continue;
        }
        // Distances at which the ray crosses the two faces. With the centre at 0, a half size of
        // 1, a start at -5 and direction 1 they are 4 and 6, so a ray of length 10 is cut to 4 to
        // 6. A negative direction gives them in reverse, hence the swap.
        float a = (-half[i] - rel) / d[i];
        float b = (half[i] - rel) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        // Leaving one pair of faces before entering another means the ray misses the box.
        if (t0 > t1) return false;
    }
    return true;
}

// Bullet hands over the triangles near the ray in no useful order, so the nearest hit is kept by
// making each hit the length limit for the next test. Distances count from O, the ray's true
// start, not from where it was clipped.
struct MeshRay final : btTriangleCallback {
    Vector3 O, D;
    float Length = 0.f;
    std::optional<ShapeHit> Best;
    void processTriangle(btVector3* t, int, int) override {
        const float limit = Best ? Best->Distance : Length;
        if (auto hit = RayTriangle(O, D, limit, FromBt(t[0]), FromBt(t[1]), FromBt(t[2]), false)) Best = hit;
    }
};

struct MeshSweep final : btTriangleCallback {
    Vector3 O, D;
    float Length = 0.f;
    float Radius = 0.f;
    std::optional<float> Best;
    void processTriangle(btVector3* t, int, int) override {
        const float limit = Best ? *Best : Length;
        if (auto hit = SweepSphereTriangle(O, D, limit, Radius, FromBt(t[0]), FromBt(t[1]), FromBt(t[2])))
            if (!Best || *hit < *Best) Best = hit;
    }
};

// Keeps the nearest point by squared distance, which spares a square root per triangle. The
// infinite start lets the first triangle win and tells the caller when none was visited.
struct MeshNearest final : btTriangleCallback {
    Vector3 P;
    float BestDistance2 = std::numeric_limits<float>::infinity();
    Vector3 BestPoint{0.f};
    void processTriangle(btVector3* t, int, int) override {
        const Vector3 q = ClosestPointOnTriangle(P, FromBt(t[0]), FromBt(t[1]), FromBt(t[2]));
        const float d2 = glm::length2(q - P);
        if (d2 < BestDistance2) {
            BestDistance2 = d2;
            BestPoint = q;
        }
    }
};

}  // namespace

// Nearest point of the mesh within `search` of `point` (world space); false when none is.
bool MeshClosest(const Proxy& proxy, const Vector3& point, float search, Vector3& nearest, float& distance) {
    if (!proxy.Triangles) return false;
    const Quaternion inverse = glm::conjugate(proxy.Where.Rotation);
    MeshNearest callback;
    callback.P = inverse * (point - proxy.Where.Position);
    // Bullet selects triangles by a box around the point, slightly enlarged against rounding. The
    // box reaches further at its corners than the search distance does.
    const Vector3 reach(search + 1e-4f);
    proxy.Triangles->Shape->processAllTriangles(&callback, ToBt(callback.P - reach), ToBt(callback.P + reach));
    // With a search of 1, a triangle point at offset (0.9, 0.9, 0) lies in the box but has a
    // squared distance of 1.62 and is refused here. On failure, nearest and distance keep whatever
    // the caller put in them.
    if (!(callback.BestDistance2 <= search * search)) return false;
    nearest = proxy.Where.Position + proxy.Where.Rotation * callback.BestPoint;
    distance = std::sqrt(callback.BestDistance2);
    return true;
}

// Returns the nearest hit within length, with its normal in world space. The direction should have
// unit length for the distance to be a world distance.
std::optional<ShapeHit> RayProxy(const Proxy& p, const Vector3& o, const Vector3& d, float length) {
    switch (p.Kind) {
        case ShapeKind::Sphere: {
            auto t = RaySphere(o, d, length, p.Where.Position, p.Where.Radius);
            if (!t) return std::nullopt;
            const Vector3 n = o + d * *t - p.Where.Position;
            // A hit point exactly on the centre has no outward direction, so the normal faces back
            // along the ray instead of being normalized from zero.
            return ShapeHit{*t, glm::length2(n) > 0.f ? glm::normalize(n) : -d};
        }
        case ShapeKind::Capsule: {
            const Vector3& a = p.Where.SegmentA;
            const Vector3& b = p.Where.SegmentB;
            auto t = RayCapsule(o, d, length, a, b, p.Where.Radius);
            if (!t) return std::nullopt;
            const Vector3 at = o + d * *t;
            // The normal points away from the nearest point of the inner segment, which is right
            // for both the straight side and the round ends.
            const Vector3 n = at - ClosestPointOnSegment(at, a, b);
            return ShapeHit{*t, glm::length2(n) > 0.f ? glm::normalize(n) : -d};
        }
        case ShapeKind::Box: {
            const MeshFrame local = ToMeshFrame(p, o, d);
            auto hit = RayBox(local.Origin, local.Direction, length, p.Where.HalfExtents);
            if (!hit) return std::nullopt;
            // The distance holds in either frame, but the normal was found in the box's own and
            // has to be turned back.
            hit->Normal = p.Where.Rotation * hit->Normal;
            return hit;
        }
        case ShapeKind::Mesh: {
            if (!p.Triangles) return std::nullopt;
            const MeshFrame local = ToMeshFrame(p, o, d);
            float t0 = 0.f;
            float t1 = 0.f;
            // A ray that misses the mesh's box is dropped here, and one that meets it walks the
            // triangle tree only over the stretch inside the box.
            if (!ClipToMesh(*p.Triangles, local.Origin, local.Direction, length, 0.f, t0, t1)) return std::nullopt;
            MeshRay callback;
            callback.O = local.Origin;
            callback.D = local.Direction;
            // The limit is t1 and not t1 - t0, because the triangle tests start from the unclipped
            // origin. For a stretch from 4 to 6, a triangle at 5 is reported at 5; a limit of 2
            // would lose it.
            callback.Length = t1;
            p.Triangles->Shape->performRaycast(&callback, ToBt(local.Origin + local.Direction * t0),
                                               ToBt(local.Origin + local.Direction * t1));
            if (!callback.Best) return std::nullopt;
            callback.Best->Normal = p.Where.Rotation * callback.Best->Normal;
            return callback.Best;
        }
    }
    return std::nullopt;
}

// Distance from a point to a solid shape (0 inside); for meshes, to the surface, and infinity
// beyond `search`.
float DistanceTo(const Proxy& p, const Vector3& x, float search) {
    switch (p.Kind) {
        case ShapeKind::Sphere:
            return std::max(0.f, glm::length(x - p.Where.Position) - p.Where.Radius);
        case ShapeKind::Capsule: {
            const Vector3& a = p.Where.SegmentA;
            const Vector3& b = p.Where.SegmentB;
            return std::max(0.f, glm::length(x - ClosestPointOnSegment(x, a, b)) - p.Where.Radius);
        }
        case ShapeKind::Box: {
            const Vector3 local = glm::conjugate(p.Where.Rotation) * (x - p.Where.Position);
            return glm::length(local - ClosestPointOnBox(local, p.Where.HalfExtents));
        }
        case ShapeKind::Mesh: {
            Vector3 nearest;
            float distance = 0.f;
            return MeshClosest(p, x, search, nearest, distance) ? distance : std::numeric_limits<float>::infinity();
        }
    }
    return std::numeric_limits<float>::infinity();
}

// Gives how far the sphere's centre travels before touching the shape. Against round shapes the
// moving radius is added to the shape's and the sphere becomes a ray: radius 0.5 towards a sphere
// of radius 1 centred 10 ahead touches at 10 - 1.5 = 8.5.
std::optional<float> SweepProxy(const Proxy& p, const Vector3& o, float r, const Vector3& d, float length) {
    switch (p.Kind) {
        case ShapeKind::Sphere:
            return RaySphere(o, d, length, p.Where.Position, p.Where.Radius + r);
        case ShapeKind::Capsule: {
            const Vector3& a = p.Where.SegmentA;
            const Vector3& b = p.Where.SegmentB;
            return RayCapsule(o, d, length, a, b, p.Where.Radius + r);
        }
        case ShapeKind::Box: {
            const MeshFrame local = ToMeshFrame(p, o, d);
            // A box grown by r has rounded edges and corners, so a plain ray against larger half
            // extents would hit too early there. It takes a test of its own.
            return SweepSphereBox(local.Origin, local.Direction, length, r, p.Where.HalfExtents);
        }
        case ShapeKind::Mesh: {
            if (!p.Triangles) return std::nullopt;
            const MeshFrame local = ToMeshFrame(p, o, d);
            float t0 = 0.f;
            float t1 = 0.f;
            // The mesh's box is grown by r because the centre's path may pass outside it while the
            // sphere still touches a triangle.
            if (!ClipToMesh(*p.Triangles, local.Origin, local.Direction, length, r, t0, t1)) return std::nullopt;
            MeshSweep callback;
            callback.O = local.Origin;
            callback.D = local.Direction;
            callback.Length = t1;
            callback.Radius = r;
            // The last two arguments are the sphere's bounds around its centre; without them the
            // tree would offer only triangles near the centre line and miss those touched by the
            // sphere's side.
            p.Triangles->Shape->performConvexcast(&callback, ToBt(local.Origin + local.Direction * t0),
                                                  ToBt(local.Origin + local.Direction * t1), btVector3(-r, -r, -r),
                                                  btVector3(r, r, r));
            return callback.Best;
        }
    }
    return std::nullopt;
}

// Builds the collision mesh with the scale already applied to its vertices, so a change of scale
// needs a new one. Gives null when no usable triangle remains, which the mesh queries treat as
// nothing to hit.
std::unique_ptr<MeshShape> BuildMesh(const Mesh& mesh, const Vector3& scale, const Collider& owner) {
    auto shape = std::make_unique<MeshShape>();
    shape->Vertices.reserve(mesh.Positions.size() * 3);
    for (const Vector3& v : mesh.Positions) {
        const Vector3 s = v * scale;
        shape->Vertices.insert(shape->Vertices.end(), {s.x, s.y, s.z});
    }
    const size_t count = mesh.Positions.size();
    size_t skipped = 0;
    // Leftover indices that do not make a whole triangle are ignored: seven indices give two
    // triangles. Adding to i rather than subtracting from the unsigned size keeps an empty list
    // from wrapping round.
    for (size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
        const uint32_t a = mesh.Indices[i], b = mesh.Indices[i + 1], c = mesh.Indices[i + 2];
        // Bullet would use such an index to read past the end of the vertices, so the whole
        // triangle is dropped. The count is reported once after the loop.
        if (a >= count || b >= count || c >= count) {
            ++skipped;
            continue;
        }
        shape->Indices.insert(shape->Indices.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
    }
    if (skipped > 0)
        Log::Error(Format("[PHYSICS] Mesh collider |{0}|: {1} triangles index past the {2} vertices and are left out",
                          owner.GetGameObject().Path(), skipped, count));
    if (shape->Indices.empty()) return nullptr;
    // Bullet keeps these pointers and does not copy the data, so the vectors must live as long as
    // the shape and must not be resized from here on. That is why MeshShape holds them together.
    // Strides are in bytes.
    shape->Array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(shape->Indices.size() / 3), shape->Indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(count), shape->Vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // The triangle tree is built in this constructor, so the arrays have to be complete by now.
    // The flag asks for compressed boxes in the tree.
    shape->Shape = std::make_unique<btBvhTriangleMeshShape>(shape->Array.get(), true);
    return shape;
}

// ---------------------------------------------------------------- placement

Vector3 Placement::AxisDirection() const {
    // Axis is used as an index and has to be 0, 1 or 2; Place clamps it for capsules.
    Vector3 axis(0.f);
    axis[Axis] = 1.f;
    return Rotation * axis;
}

bool Placement::SameSize(const Placement& o) const {
    // Position and rotation are left out, so a collider that only moves or turns still counts as
    // the same size. The comparison is exact, and any change in a size counts.
    return HalfExtents == o.HalfExtents && Radius == o.Radius && HalfSegment == o.HalfSegment && Axis == o.Axis &&
           MeshScale == o.MeshScale;
}

Placement Place(const Transform& transform, const ShapeDesc& desc) {
    Placement p;
    const Vector3 signedScale = transform.LossyScale();
    // A mirrored object has negative scale, which must not make a radius or extent negative.
    // Meshes use the signed scale below instead, so that their vertices are mirrored too.
    const Vector3 s = glm::abs(signedScale);
    p.Rotation = transform.Rotation();
    switch (desc.Kind) {
        case ShapeKind::Sphere:
            p.Position = transform.TransformPoint(desc.Center);
            // A sphere cannot be stretched, so the largest scale decides: radius 0.5 under scale
            // (1, 3, 2) becomes 1.5.
            p.Radius = std::max(0.f, desc.Radius) * MaxComponent(s);
            break;
        case ShapeKind::Box:
            p.Position = transform.TransformPoint(desc.Center);
            // Size (2, 0, 4) at scale 1 halves to (1, 0, 2), and the 0 is raised to kMinExtent so
            // that a flat box keeps some thickness.
            p.HalfExtents = glm::max(glm::abs(desc.Size * s) * 0.5f, Vector3(kMinExtent));
            break;
        case ShapeKind::Capsule: {
            p.Position = transform.TransformPoint(desc.Center);
            p.Axis = std::clamp(desc.Axis, 0, 2);
            // The two axes across the capsule, in cyclic order: for Axis 1 they are 2 and 0. The
            // larger of their scales sets the radius, as the cross-section has to stay round.
            const int u = (p.Axis + 1) % 3;
            const int v = (p.Axis + 2) % 3;
            p.Radius = std::max(0.f, desc.Radius) * std::max(s[u], s[v]);
            // Height includes the round ends, so the radius is taken off: height 2 and radius 0.5
            // at scale 1 leave a half segment of 0.5. A height below twice the radius gives 0, and
            // the capsule becomes a sphere.
            p.HalfSegment = std::max(0.f, 0.5f * desc.Height * s[p.Axis] - p.Radius);
            // Must come after Rotation, Axis and HalfSegment are set, since AxisDirection reads
            // the first two and the ends are measured with the third.
            p.SegmentA = p.Position - p.AxisDirection() * p.HalfSegment;
            p.SegmentB = p.Position + p.AxisDirection() * p.HalfSegment;
            break;
        }
        case ShapeKind::Mesh:
            p.Position = transform.Position();
            p.MeshScale = signedScale;
            break;
    }
    return p;
}

}  // namespace Platform::Physics::Detail
