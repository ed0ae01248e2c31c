#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collision_group.h"
#include "platform/physics/geometry.h"

namespace Platform::Physics::Detail {

namespace {

// Collision filter groups. Only the dynamics pass uses them: bodies meet bodies and free proxies;
// riding proxies and triggers never pair there (triggers are tested by UpdateTriggers).
enum FilterGroup : int { kFreeGroup = 1, kRidingGroup = 2, kBodyGroup = 4, kTriggerGroup = 8 };
// What a Bullet object's user pointer points at.
enum ObjectTag : int { kProxyTag = 1, kBodyTag = 2 };

constexpr float kMinExtent = 1e-4f;
constexpr float kSecondsToSleep = 0.4f;
constexpr float kBoxMargin = 0.04f;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// A child placed at its body's origin, up to rounding: the shape can be the body's own.
bool AtOrigin(const btTransform& local) {
    const btQuaternion q = local.getRotation();
    return local.getOrigin().length2() < 1e-10f && std::abs(std::abs(q.w()) - 1.f) < 1e-6f;
}

// Inertia of a solid box the size of the shape's own box, as Bullet reckons it for compounds.
btVector3 BoxInertia(const btCollisionShape& shape, float mass) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 size = hi - lo;
    const btScalar x2 = size.x() * size.x(), y2 = size.y() * size.y(), z2 = size.z() * size.z();
    return btVector3(y2 + z2, x2 + z2, x2 + y2) * (mass / btScalar(12.));
}

float MaxComponent(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }
float MinComponent(const Vector3& v) { return std::min(v.x, std::min(v.y, v.z)); }

// Whether two colliders meet: their layers do, or they share a CollisionGroup.
bool Meets(int32_t layerA, uint64_t groupA, int32_t layerB, uint64_t groupB) {
    if (!Physics::GetIgnoreLayerCollision(layerA, layerB)) return true;
    return groupA != 0 && groupA == groupB;
}

struct Side {
    int32_t Layer = 0;
    uint64_t Group = 0;
};

Side SideOf(const btBroadphaseProxy* handle) {
    const auto* object = static_cast<const btCollisionObject*>(handle->m_clientObject);
    if (object->getUserIndex() == kProxyTag) {
        const auto* proxy = static_cast<const Proxy*>(object->getUserPointer());
        return {proxy->Host->Layer(), proxy->Group};
    }
    const auto* body = static_cast<const Body*>(object->getUserPointer());
    return {body->Host->Layer(), body->Group};
}

// The dynamics pass: filter groups say which kinds of object meet, the layer table (and the
// collision groups) which colliders do.
class LayerFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0) return false;
        if ((b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) return false;
        const Side sa = SideOf(a);
        const Side sb = SideOf(b);
        return Meets(sa.Layer, sa.Group, sb.Layer, sb.Group);
    }
};

// The instance id of the nearest object at or above `object` with an enabled CollisionGroup.
uint64_t GroupOf(const GameObject& object) {
    for (const Transform* at = &object.GetTransform(); at != nullptr; at = at->Parent())
        if (const auto* group = at->GetGameObject().GetComponent<CollisionGroup>())
            if (group->IsActiveAndEnabled()) return at->GetGameObject().InstanceId();
    return 0;
}

// What a query wants of a candidate, checked while the tree is walked so that the exact tests
// never see the rest (a "Units" query passes over the dead bodies' pieces here).
struct Wants {
    uint32_t Mask = ~0u;
    bool Triggers = true;
    [[nodiscard]] bool Accepts(const Proxy& proxy) const {
        if (!proxy.InWorld) return false;
        if (proxy.Part == Role::Trigger && !Triggers) return false;
        return ((Mask >> proxy.Host->Layer()) & 1u) != 0;
    }
};

// A tree entry's colliders: a proxy's own, or those a simulated body is made of.
void Collect(const btBroadphaseProxy* handle, const Wants& filter, std::vector<Proxy*>& out) {
    auto* object = static_cast<btCollisionObject*>(handle->m_clientObject);
    if (object->getUserIndex() == kProxyTag) {
        Proxy* proxy = static_cast<Proxy*>(object->getUserPointer());
        if (filter.Accepts(*proxy)) out.push_back(proxy);
        return;
    }
    // A body's colliders are all on its own object, never triggers: one look at its layer does.
    const Body& body = *static_cast<const Body*>(object->getUserPointer());
    if (body.Shapes.empty() || ((filter.Mask >> body.Host->Layer()) & 1u) == 0) return;
    out.insert(out.end(), body.Shapes.begin(), body.Shapes.end());
}

struct BoxGather final : btBroadphaseAabbCallback {
    std::vector<Proxy*>* Out = nullptr;
    Wants Filter;
    bool process(const btBroadphaseProxy* handle) override {
        Collect(handle, Filter, *Out);
        return true;
    }
};

struct RayGather final : btBroadphaseRayCallback {
    std::vector<Proxy*>* Out = nullptr;
    Wants Filter;
    RayGather(const Vector3& from, const Vector3& to, const Vector3& direction) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.f ? 1u : 0u;
        }
        m_lambda_max = glm::dot(direction, to - from);
    }
    bool process(const btBroadphaseProxy* handle) override {
        Collect(handle, Filter, *Out);
        return true;
    }
};

struct AnyContact final : btCollisionWorld::ContactResultCallback {
    bool Hit = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() <= 0.f) Hit = true;
        return 0.f;
    }
};

// ---- triangle meshes, in the proxy's rotated frame

struct MeshFrame {
    Vector3 Origin;
    Vector3 Direction;
};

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
    const Vector3 half = (FromBt(hi) - FromBt(lo)) * 0.5f + Vector3(grow + 1e-3f);
    t0 = 0.f;
    t1 = length;
    for (int i = 0; i < 3; ++i) {
        const float rel = o[i] - centre[i];
        if (std::abs(d[i]) < 1e-9f) {
            if (std::abs(rel) > half[i]) return false;
            continue;
        }
        float a = (-half[i] - rel) / d[i];
        float b = (half[i] - rel) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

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

// Nearest point of the mesh within `search` of `point` (world space); false when none is.
bool MeshClosest(const Proxy& proxy, const Vector3& point, float search, Vector3& nearest, float& distance) {
    if (!proxy.Triangles) return false;
    const Quaternion inverse = glm::conjugate(proxy.Where.Rotation);
    MeshNearest callback;
    callback.P = inverse * (point - proxy.Where.Position);
    const Vector3 reach(search + 1e-4f);
    proxy.Triangles->Shape->processAllTriangles(&callback, ToBt(callback.P - reach), ToBt(callback.P + reach));
    if (!(callback.BestDistance2 <= search * search)) return false;
    nearest = proxy.Where.Position + proxy.Where.Rotation * callback.BestPoint;
    distance = std::sqrt(callback.BestDistance2);
    return true;
}

std::optional<ShapeHit> RayProxy(const Proxy& p, const Vector3& o, const Vector3& d, float length) {
    switch (p.Kind) {
        case ShapeKind::Sphere: {
            auto t = RaySphere(o, d, length, p.Where.Position, p.Where.Radius);
            if (!t) return std::nullopt;
            const Vector3 n = o + d * *t - p.Where.Position;
            return ShapeHit{*t, glm::length2(n) > 0.f ? glm::normalize(n) : -d};
        }
        case ShapeKind::Capsule: {
            const Vector3& a = p.Where.SegmentA;
            const Vector3& b = p.Where.SegmentB;
            auto t = RayCapsule(o, d, length, a, b, p.Where.Radius);
            if (!t) return std::nullopt;
            const Vector3 at = o + d * *t;
            const Vector3 n = at - ClosestPointOnSegment(at, a, b);
            return ShapeHit{*t, glm::length2(n) > 0.f ? glm::normalize(n) : -d};
        }
        case ShapeKind::Box: {
            const MeshFrame local = ToMeshFrame(p, o, d);
            auto hit = RayBox(local.Origin, local.Direction, length, p.Where.HalfExtents);
            if (!hit) return std::nullopt;
            hit->Normal = p.Where.Rotation * hit->Normal;
            return hit;
        }
        case ShapeKind::Mesh: {
            if (!p.Triangles) return std::nullopt;
            const MeshFrame local = ToMeshFrame(p, o, d);
            float t0 = 0.f;
            float t1 = 0.f;
            if (!ClipToMesh(*p.Triangles, local.Origin, local.Direction, length, 0.f, t0, t1)) return std::nullopt;
            MeshRay callback;
            callback.O = local.Origin;
            callback.D = local.Direction;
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
            return SweepSphereBox(local.Origin, local.Direction, length, r, p.Where.HalfExtents);
        }
        case ShapeKind::Mesh: {
            if (!p.Triangles) return std::nullopt;
            const MeshFrame local = ToMeshFrame(p, o, d);
            float t0 = 0.f;
            float t1 = 0.f;
            if (!ClipToMesh(*p.Triangles, local.Origin, local.Direction, length, r, t0, t1)) return std::nullopt;
            MeshSweep callback;
            callback.O = local.Origin;
            callback.D = local.Direction;
            callback.Length = t1;
            callback.Radius = r;
            p.Triangles->Shape->performConvexcast(&callback, ToBt(local.Origin + local.Direction * t0),
                                                  ToBt(local.Origin + local.Direction * t1), btVector3(-r, -r, -r),
                                                  btVector3(r, r, r));
            return callback.Best;
        }
    }
    return std::nullopt;
}

std::unique_ptr<MeshShape> BuildMesh(const Mesh& mesh, const Vector3& scale, const Collider& owner) {
    auto shape = std::make_unique<MeshShape>();
    shape->Vertices.reserve(mesh.Positions.size() * 3);
    for (const Vector3& v : mesh.Positions) {
        const Vector3 s = v * scale;
        shape->Vertices.insert(shape->Vertices.end(), {s.x, s.y, s.z});
    }
    const size_t count = mesh.Positions.size();
    size_t skipped = 0;
    for (size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
        const uint32_t a = mesh.Indices[i], b = mesh.Indices[i + 1], c = mesh.Indices[i + 2];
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
    shape->Array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(shape->Indices.size() / 3), shape->Indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(count), shape->Vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    shape->Shape = std::make_unique<btBvhTriangleMeshShape>(shape->Array.get(), true);
    return shape;
}

}  // namespace

// ---------------------------------------------------------------- placement

Vector3 Placement::AxisDirection() const {
    Vector3 axis(0.f);
    axis[Axis] = 1.f;
    return Rotation * axis;
}

bool Placement::SameSize(const Placement& o) const {
    return HalfExtents == o.HalfExtents && Radius == o.Radius && HalfSegment == o.HalfSegment && Axis == o.Axis &&
           MeshScale == o.MeshScale;
}

Placement Place(const Transform& transform, const ShapeDesc& desc) {
    Placement p;
    const Vector3 signedScale = transform.LossyScale();
    const Vector3 s = glm::abs(signedScale);
    p.Rotation = transform.Rotation();
    switch (desc.Kind) {
        case ShapeKind::Sphere:
            p.Position = transform.TransformPoint(desc.Center);
            p.Radius = std::max(0.f, desc.Radius) * MaxComponent(s);
            break;
        case ShapeKind::Box:
            p.Position = transform.TransformPoint(desc.Center);
            p.HalfExtents = glm::max(glm::abs(desc.Size * s) * 0.5f, Vector3(kMinExtent));
            break;
        case ShapeKind::Capsule: {
            p.Position = transform.TransformPoint(desc.Center);
            p.Axis = std::clamp(desc.Axis, 0, 2);
            const int u = (p.Axis + 1) % 3;
            const int v = (p.Axis + 2) % 3;
            p.Radius = std::max(0.f, desc.Radius) * std::max(s[u], s[v]);
            p.HalfSegment = std::max(0.f, 0.5f * desc.Height * s[p.Axis] - p.Radius);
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

// ---------------------------------------------------------------- world

World::World()
    : _configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _broadphase(std::make_unique<btDbvtBroadphase>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _filter(std::make_unique<LayerFilter>()) {
    _dynamics = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                          _configuration.get());
    _dynamics->getPairCache()->setOverlapFilterCallback(_filter.get());
    // Proxies are placed by Sync; only moving bodies need their boxes refreshed by the step.
    _dynamics->setForceUpdateAllAabbs(false);
    // A body (and everything it touches) goes to sleep after this long under the thresholds set
    // in RebuildBody. Bullet's own two seconds keep a field of settled debris simulated for
    // nothing; less than half a second at rest is already rest.
    gDeactivationTime = kSecondsToSleep;
    _gravity = Physics::Gravity();
    _dynamics->setGravity(ToBt(_gravity));
}

World::~World() {
    for (auto& body : _bodies)
        if (body->Simulated) _dynamics->removeRigidBody(body->Simulated.get());
    for (auto& proxy : _proxies) {
        if (proxy->Listed) _dynamics->removeCollisionObject(proxy->Object.get());
        proxy->Owner->_proxy = nullptr;
    }
    for (auto& body : _bodies) body->Owner->_body = nullptr;
    _bodies.clear();
    _proxies.clear();
    _dynamics.reset();
}

void World::Add(Collider& collider) {
    if (collider._proxy != nullptr) return;
    auto owned = std::make_unique<Proxy>();
    Proxy& proxy = *owned;
    proxy.Owner = &collider;
    proxy.Follows = &collider.GetTransform();
    proxy.Host = &collider.GetGameObject();
    proxy.Id = collider.InstanceId();
    proxy.Joined = ++_joined;
    collider._proxy = &proxy;
    _byId[proxy.Id] = &proxy;
    proxy.Watch = _watched.size();
    _watched.push_back({proxy.Follows, &proxy, Matrix4x4(0.f)});
    _watchedAdded = true;
    if (collider.Describe().Kind == ShapeKind::Mesh) _meshes.push_back(&proxy);
    _proxies.push_back(std::move(owned));
    Rebuild(proxy);
}

void World::Remove(Collider& collider) {
    Proxy* proxy = collider._proxy;
    if (proxy == nullptr) return;
    // Exits first, while both sides are still in the world; a handler may change the pair list.
    _removing.push_back(&collider);
    for (;;) {
        auto it = std::find_if(_pairs.begin(), _pairs.end(),
                               [&](const Pair& p) { return p.A == proxy->Id || p.B == proxy->Id; });
        if (it == _pairs.end()) break;
        const Pair pair = *it;
        _pairs.erase(it);
        Dispatch(pair, false);
    }
    _removing.pop_back();

    proxy = collider._proxy;
    if (proxy == nullptr) return;  // a handler took it out already
    if (proxy->Rider != nullptr) DropBody(*proxy->Rider);
    if (proxy->Listed) _dynamics->removeCollisionObject(proxy->Object.get());
    _byId.erase(proxy->Id);
    Unwatch(*proxy);
    collider._proxy = nullptr;
    std::erase_if(_proxies, [&](const std::unique_ptr<Proxy>& p) { return p.get() == proxy; });
}

void World::Forget(Collider& collider) {
    Proxy* proxy = collider._proxy;
    if (proxy == nullptr) return;
    std::erase_if(_pairs, [&](const Pair& p) { return p.A == proxy->Id || p.B == proxy->Id; });
    if (proxy->Rider != nullptr) DropBody(*proxy->Rider);
    if (proxy->Listed) _dynamics->removeCollisionObject(proxy->Object.get());
    _byId.erase(proxy->Id);
    Unwatch(*proxy);
    collider._proxy = nullptr;
    std::erase_if(_proxies, [&](const std::unique_ptr<Proxy>& p) { return p.get() == proxy; });
}

void World::Unwatch(Proxy& proxy) {
    const size_t index = proxy.Watch;
    _watched[index] = _watched.back();
    _watched[index].Owner->Watch = index;
    _watched.pop_back();
    std::erase(_meshes, &proxy);
}

void World::MarkChanged(Collider& collider) {
    if (collider._proxy == nullptr) return;
    collider._proxy->Dirty = true;
    _dirty = true;
}

void World::Add(Rigidbody& body) {
    if (body._body != nullptr) return;
    auto owned = std::make_unique<Body>();
    owned->Owner = &body;
    owned->Follows = &body.GetTransform();
    owned->Host = &body.GetGameObject();
    owned->Id = body.InstanceId();
    owned->Watch = _watchedBodies.size();
    _watchedBodies.push_back({owned->Follows, owned.get(), Matrix4x4(0.f)});
    body._body = owned.get();
    _bodies.push_back(std::move(owned));
    MarkChanged(body);
}

void World::Remove(Rigidbody& body) {
    Body* record = body._body;
    if (record == nullptr) return;
    DropBody(*record);
    for (auto& proxy : _proxies)
        if (proxy->Rider == record || &proxy->Owner->GetGameObject() == &body.GetGameObject()) {
            proxy->Rider = nullptr;
            proxy->Dirty = true;
            _dirty = true;
        }
    body._body = nullptr;
    const size_t index = record->Watch;
    _watchedBodies[index] = _watchedBodies.back();
    _watchedBodies[index].Owner->Watch = index;
    _watchedBodies.pop_back();
    std::erase_if(_bodies, [&](const std::unique_ptr<Body>& b) { return b.get() == record; });
}

void World::MarkChanged(Rigidbody& body) {
    if (body._body == nullptr) return;
    body._body->Dirty = true;
    _bodiesDirty = true;
    // Which colliders ride it may change (kinematic on or off).
    for (auto& proxy : _proxies)
        if (&proxy->Owner->GetGameObject() == &body.GetGameObject()) {
            proxy->Dirty = true;
            _dirty = true;
        }
}

void World::MarkGroupChanged(const GameObject& root) {
    const Transform& top = root.GetTransform();
    for (auto& proxy : _proxies)
        if (proxy->Host->GetTransform().IsChildOf(top)) {
            proxy->Dirty = true;
            _dirty = true;
        }
    for (auto& body : _bodies)
        if (body->Follows->IsChildOf(top)) {
            body->Dirty = true;
            _bodiesDirty = true;
        }
}

Body* World::BodyFor(const Collider& collider) const {
    const Rigidbody* body = collider.GetGameObject().GetComponent<Rigidbody>();
    if (body == nullptr || body->_body == nullptr || body->isKinematic) return nullptr;
    return body->_body;
}

bool World::Live(uint64_t id, const Collider* collider) const {
    auto it = _byId.find(id);
    if (it != _byId.end() && it->second->Owner == collider) return true;
    return std::find(_removing.begin(), _removing.end(), collider) != _removing.end();
}

// ---------------------------------------------------------------- keeping up with the Transforms

void World::Rebuild(Proxy& proxy) {
    Collider& collider = *proxy.Owner;
    const Transform& transform = collider.GetTransform();
    const ShapeDesc desc = collider.Describe();

    // The old shape may be a child of a body's compound: take the body out before freeing it.
    Body* rider = collider.isTrigger ? nullptr : BodyFor(collider);
    if (proxy.Rider != nullptr) DropBody(*proxy.Rider);
    if (rider != nullptr) DropBody(*rider);
    if (proxy.Listed) _dynamics->removeCollisionObject(proxy.Object.get());
    proxy.Listed = false;
    proxy.InWorld = false;
    proxy.Object.reset();
    proxy.Shape.reset();
    proxy.Triangles.reset();

    proxy.Kind = desc.Kind;
    proxy.Group = GroupOf(collider.GetGameObject());
    proxy.Rider = rider;
    proxy.Part = collider.isTrigger ? Role::Trigger : (rider != nullptr ? Role::Riding : Role::Free);
    proxy.Where = Detail::Place(transform, desc);
    proxy.MeshSource = desc.Triangles;
    proxy.MeshVersion = desc.Triangles != nullptr ? desc.Triangles->Version : 0;
    _watched[proxy.Watch].Synced = transform.LocalToWorldMatrix();
    proxy.Dirty = false;

    const Placement& w = proxy.Where;
    switch (desc.Kind) {
        case ShapeKind::Sphere:
            proxy.Shape = std::make_unique<btSphereShape>(std::max(w.Radius, kMinExtent));
            break;
        case ShapeKind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(w.HalfExtents));
            box->setMargin(std::min(kBoxMargin, MinComponent(w.HalfExtents) * 0.5f));
            proxy.Shape = std::move(box);
            break;
        }
        case ShapeKind::Capsule: {
            const float radius = std::max(w.Radius, kMinExtent);
            const float segment = 2.f * w.HalfSegment;
            if (w.Axis == 0) proxy.Shape = std::make_unique<btCapsuleShapeX>(radius, segment);
            else if (w.Axis == 2) proxy.Shape = std::make_unique<btCapsuleShapeZ>(radius, segment);
            else proxy.Shape = std::make_unique<btCapsuleShape>(radius, segment);
            break;
        }
        case ShapeKind::Mesh:
            if (desc.Triangles != nullptr && !desc.Triangles->Empty())
                proxy.Triangles = BuildMesh(*desc.Triangles, w.MeshScale, collider);
            if (proxy.Triangles) {
                proxy.Shape = std::make_unique<btScaledBvhTriangleMeshShape>(proxy.Triangles->Shape.get(),
                                                                              btVector3(1.f, 1.f, 1.f));
                if (rider != nullptr)
                    Log::Warning(Format("[PHYSICS] Mesh collider |{0}| cannot be part of a moving body; it is left out "
                                        "of the body's shape",
                                        collider.GetGameObject().Path()));
            }
            break;
    }
    if (!proxy.Shape) return;  // nothing to hit until the mesh has triangles

    proxy.Object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *proxy.Object;
    object.setCollisionShape(proxy.Shape.get());
    object.setUserPointer(&proxy);
    object.setUserIndex(kProxyTag);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (proxy.Part != Role::Free) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    object.setWorldTransform(ToBt(w.Position, w.Rotation));
    object.forceActivationState(ISLAND_SLEEPING);
    proxy.InWorld = true;
    if (proxy.Part == Role::Riding && proxy.Kind != ShapeKind::Mesh) return;  // part of its body's shape
    const int group = proxy.Part == Role::Free ? kFreeGroup : proxy.Part == Role::Riding ? kRidingGroup : kTriggerGroup;
    const int mask = proxy.Part == Role::Free ? kBodyGroup : 0;
    _dynamics->addCollisionObject(&object, group, mask);
    proxy.Listed = true;
}

void World::Place(Proxy& proxy, const Placement& where) {
    proxy.Where = where;
    if (!proxy.InWorld) return;
    proxy.Object->setWorldTransform(ToBt(where.Position, where.Rotation));
    if (proxy.Listed) _dynamics->updateSingleAabb(proxy.Object.get());
}

void World::Sync() {
    if (_dirty) {
        _dirty = false;
        for (auto& proxy : _proxies)
            if (proxy->Dirty) Rebuild(*proxy);
    }
    for (Proxy* proxy : _meshes) {
        const ShapeDesc desc = proxy->Owner->Describe();
        const uint64_t version = desc.Triangles != nullptr ? desc.Triangles->Version : 0;
        if (desc.Triangles != proxy->MeshSource || version != proxy->MeshVersion) Rebuild(*proxy);
    }
    // Every query starts here, so the passes below are kept to a pointer and a matrix per
    // collider and body, and skipped altogether while no transform anywhere has moved: every
    // watched Transform is read by the pass, so the next change to any of them moves the count.
    const uint64_t changes = Transform::ChangeCount();
    const bool moved = changes != _syncedChanges || _watchedAdded;
    _syncedChanges = changes;
    _watchedAdded = false;
    if (moved) {
        for (Watched& watched : _watched) {
            const Matrix4x4& matrix = watched.Follows->LocalToWorldMatrix();
            if (std::memcmp(&matrix, &watched.Synced, sizeof(Matrix4x4)) == 0) continue;
            watched.Synced = matrix;
            if (watched.Carrier != nullptr) Follow(_watchedBodies[watched.Carrier->Watch], matrix);
            Proxy& proxy = *watched.Owner;
            const Placement where = Detail::Place(*proxy.Follows, proxy.Owner->Describe());
            if (where.SameSize(proxy.Where)) Place(proxy, where);
            else Rebuild(proxy);
        }
    }
    SyncBodies(moved);
}

void World::Follow(WatchedBody& watched, const Matrix4x4& matrix) {
    if (std::memcmp(&matrix, &watched.Written, sizeof(Matrix4x4)) == 0) return;
    watched.Written = matrix;
    Body& body = *watched.Owner;
    if (!body.Simulated) return;
    // Game code moved the object: the body jumps there and keeps its velocity.
    const Transform& transform = *body.Follows;
    body.Simulated->setWorldTransform(ToBt(transform.Position(), transform.Rotation()));
    body.Simulated->activate(true);
    _dynamics->updateSingleAabb(body.Simulated.get());
}

void World::SyncBodies(bool moved) {
    if (_bodiesDirty) {
        _bodiesDirty = false;
        for (auto& body : _bodies)
            if (body->Dirty) RebuildBody(*body);
    }
    if (!moved) return;
    for (WatchedBody& watched : _watchedBodies)
        if (!watched.Covered) Follow(watched, watched.Follows->LocalToWorldMatrix());
}

void World::DropBody(Body& body) {
    if (body.Simulated) {
        body.Owner->_velocity = LinearVelocity(body);
        body.Owner->_angularVelocity = glm::degrees(AngularVelocity(body));
        _dynamics->removeRigidBody(body.Simulated.get());
        body.Simulated.reset();
    }
    if (!body.Shapes.empty()) {
        _watched[body.Shapes.front()->Watch].Carrier = nullptr;
        _watchedBodies[body.Watch].Covered = false;
    }
    body.Compound.reset();
    body.Placeholder.reset();
    body.Shapes.clear();
    body.Dirty = true;
    _bodiesDirty = true;
}

void World::RebuildBody(Body& body) {
    DropBody(body);
    body.Dirty = false;
    Rigidbody& owner = *body.Owner;
    if (owner.isKinematic) return;
    body.Group = GroupOf(owner.GetGameObject());

    const Transform& transform = *body.Follows;
    const btTransform frame = ToBt(transform.Position(), transform.Rotation());
    const btTransform toBody = frame.inverse();
    // Its shapes are the colliders riding it, on its own object, in the order they joined the world.
    _riding.clear();
    for (const Collider* collider : owner.GetGameObject().GetComponents<Collider>()) {
        Proxy* proxy = collider->_proxy;
        if (proxy != nullptr && proxy->Rider == &body && proxy->InWorld && proxy->Kind != ShapeKind::Mesh)
            _riding.push_back(proxy);
    }
    std::sort(_riding.begin(), _riding.end(), [](const Proxy* a, const Proxy* b) { return a->Joined < b->Joined; });
    const size_t parts = _riding.size();

    const float mass = std::max(owner.mass, 1e-7f);
    btCollisionShape* shape = nullptr;
    if (parts == 1 && AtOrigin(toBody * ToBt(_riding[0]->Where.Position, _riding[0]->Where.Rotation))) {
        shape = _riding[0]->Shape.get();
    } else if (parts > 0) {
        body.Compound = std::make_unique<btCompoundShape>();
        for (Proxy* proxy : _riding)
            body.Compound->addChildShape(toBody * ToBt(proxy->Where.Position, proxy->Where.Rotation),
                                         proxy->Shape.get());
        shape = body.Compound.get();
    } else {
        body.Placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = body.Placeholder.get();
    }
    const bool solid = parts > 0;
    btVector3 inertia(0.f, 0.f, 0.f);
    // Solid bodies turn like the box around their shapes, whether it is one shape or several, so a
    // body spins the same when a collider is added at its origin.
    if (solid) inertia = BoxInertia(*shape, mass);
    else shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = frame;
    // Per-second drag d keeps exp(-d) of the velocity each second, as the step applies (1 - damping)^dt.
    info.m_linearDamping = std::clamp(1.f - std::exp(-std::max(0.f, owner.drag)), 0.f, 1.f);
    info.m_angularDamping = std::clamp(1.f - std::exp(-std::max(0.f, owner.angularDrag)), 0.f, 1.f);
    // Bullet's own thresholds would put a slowly sliding body to sleep mid-slide.
    info.m_linearSleepingThreshold = 0.05f;
    info.m_angularSleepingThreshold = 0.05f;
    body.Simulated = std::make_unique<btRigidBody>(info);
    btRigidBody& simulated = *body.Simulated;
    simulated.setUserPointer(&body);
    simulated.setUserIndex(kBodyTag);
    simulated.setFlags(simulated.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    simulated.setGravity(owner.useGravity ? ToBt(_gravity) : btVector3(0.f, 0.f, 0.f));
    simulated.setLinearVelocity(ToBt(owner._velocity));
    simulated.setAngularVelocity(ToBt(glm::radians(owner._angularVelocity)));
    body.Shapes = _riding;
    // Its colliders share its Transform: the first one's entry watches the body too.
    if (!_riding.empty()) {
        _watched[_riding.front()->Watch].Carrier = &body;
        _watchedBodies[body.Watch].Covered = true;
    }
    _dynamics->addRigidBody(&simulated, kBodyGroup, solid ? (kFreeGroup | kBodyGroup) : 0);
    _watchedBodies[body.Watch].Written = transform.LocalToWorldMatrix();
}

void World::WriteBack() {
    for (auto& owned : _bodies) {
        Body& body = *owned;
        if (!body.Simulated || !body.Simulated->isActive()) continue;
        const btTransform& placed = body.Simulated->getWorldTransform();
        Transform& transform = *body.Follows;
        transform.SetPositionAndRotation(FromBt(placed.getOrigin()), glm::normalize(FromBt(placed.getRotation())));
        _watchedBodies[body.Watch].Written = transform.LocalToWorldMatrix();
    }
}

void World::Step(float dt) {
    Sync();
    if (!_bodies.empty()) {
        const Vector3 gravity = Physics::Gravity();
        if (gravity != _gravity) {
            _gravity = gravity;
            _dynamics->setGravity(ToBt(gravity));
            for (auto& body : _bodies)
                if (body->Simulated)
                    body->Simulated->setGravity(body->Owner->useGravity ? ToBt(gravity) : btVector3(0.f, 0.f, 0.f));
        }
        for (auto& body : _bodies) {
            Rigidbody& owner = *body->Owner;
            if (body->Simulated) {
                if (owner._force != Vector3(0.f) || owner._torque != Vector3(0.f)) {
                    body->Simulated->applyCentralForce(ToBt(owner._force));
                    body->Simulated->applyTorque(ToBt(owner._torque));
                    body->Simulated->activate(true);
                }
            }
            owner._force = Vector3(0.f);
            owner._torque = Vector3(0.f);
        }
        if (dt > 0.f) _dynamics->stepSimulation(dt, 0);
        WriteBack();
        Sync();
    }
    UpdateTriggers();
}

// ---------------------------------------------------------------- triggers

bool World::Touching(const Proxy& a, const Proxy& b) {
    AnyContact contact;
    _dynamics->contactPairTest(a.Object.get(), b.Object.get(), contact);
    return contact.Hit;
}

void World::UpdateTriggers() {
    _touching.clear();
    for (auto& owned : _proxies) {
        Proxy& trigger = *owned;
        if (trigger.Part != Role::Trigger || !trigger.InWorld) continue;
        btVector3 lo, hi;
        trigger.Shape->getAabb(trigger.Object->getWorldTransform(), lo, hi);
        GatherBox(FromBt(lo), FromBt(hi));
        const GameObject& self = trigger.Owner->GetGameObject();
        for (Proxy* other : _candidates) {
            if (other == &trigger || !other->InWorld) continue;
            if (other->Part == Role::Trigger && other->Id < trigger.Id) continue;  // that trigger's turn
            const GameObject& otherObject = *other->Host;
            if (&otherObject == &self) continue;
            if (!Meets(self.Layer(), trigger.Group, otherObject.Layer(), other->Group)) continue;
            if (!Touching(trigger, *other)) continue;
            if (trigger.Id < other->Id) _touching.push_back({trigger.Id, other->Id, trigger.Owner, other->Owner});
            else _touching.push_back({other->Id, trigger.Id, other->Owner, trigger.Owner});
        }
    }
    std::sort(_touching.begin(), _touching.end());

    _exits.clear();
    std::set_difference(_pairs.begin(), _pairs.end(), _touching.begin(), _touching.end(), std::back_inserter(_exits));
    _enters.clear();
    for (const Pair& pair : _touching)
        if (!std::binary_search(_pairs.begin(), _pairs.end(), pair))
            _enters.push_back({pair, Ref<Collider>(pair.ColliderA), Ref<Collider>(pair.ColliderB)});

    // Exits, then enters, each in pair order; a handler may enable, disable or destroy anything.
    for (const Pair& exit : _exits) {
        auto it = std::lower_bound(_pairs.begin(), _pairs.end(), exit);
        if (it == _pairs.end() || !it->SameAs(exit)) continue;
        const Pair pair = *it;
        _pairs.erase(it);
        Dispatch(pair, false);
    }
    for (const PendingEnter& enter : _enters) {
        if (!enter.RefA || !enter.RefB) continue;
        if (!Live(enter.Key.A, enter.Key.ColliderA) || !Live(enter.Key.B, enter.Key.ColliderB)) continue;
        auto it = std::lower_bound(_pairs.begin(), _pairs.end(), enter.Key);
        if (it != _pairs.end() && it->SameAs(enter.Key)) continue;
        _pairs.insert(it, enter.Key);
        Dispatch(enter.Key, true);
    }
}

void World::Dispatch(const Pair& pair, bool enter) {
    DispatchSide(*pair.ColliderA, pair.A, *pair.ColliderB, pair.B, enter);
    if (!Live(pair.A, pair.ColliderA) || !Live(pair.B, pair.ColliderB)) return;
    // An enter whose pair was undone by the first side's handlers is not told to the second.
    if (enter && !std::binary_search(_pairs.begin(), _pairs.end(), pair)) return;
    DispatchSide(*pair.ColliderB, pair.B, *pair.ColliderA, pair.A, enter);
}

void World::DispatchSide(Collider& self, uint64_t selfId, Collider& other, uint64_t otherId, bool enter) {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) return;
    // An object going inactive or away hears nothing: only the side that stays is told.
    if (!self.GetGameObject().ActiveInHierarchy()) return;
    std::vector<Ref<Component>> receivers;
    for (const auto& component : self.GetGameObject().Components()) receivers.emplace_back(component.get());
    for (const Ref<Component>& receiver : receivers) {
        if (!Live(selfId, &self) || !Live(otherId, &other)) return;
        if (!self.GetGameObject().ActiveInHierarchy()) return;
        Component* component = receiver.Get();
        if (component == nullptr || !component->IsActiveAndEnabled()) continue;
        if (enter) engine->Guard(*component, "OnTriggerEnter", [&] { component->OnTriggerEnter(other); });
        else engine->Guard(*component, "OnTriggerExit", [&] { component->OnTriggerExit(other); });
    }
}

// ---------------------------------------------------------------- queries

void World::GatherRay(const Vector3& from, const Vector3& direction, float length, float inflate, uint32_t mask,
                      bool triggers) {
    _candidates.clear();
    const Vector3 to = from + direction * length;
    RayGather gather(from, to, direction);
    gather.Out = &_candidates;
    gather.Filter = {mask, triggers};
    _broadphase->rayTest(ToBt(from), ToBt(to), gather, btVector3(-inflate, -inflate, -inflate),
                         btVector3(inflate, inflate, inflate));
}

void World::GatherBox(const Vector3& min, const Vector3& max, uint32_t mask, bool triggers) {
    _candidates.clear();
    BoxGather gather;
    gather.Out = &_candidates;
    gather.Filter = {mask, triggers};
    _broadphase->aabbTest(ToBt(min), ToBt(max), gather);
}

namespace {
int32_t Emit(std::vector<RaycastHit>& hits, std::span<RaycastHit> results) {
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.Distance != b.Distance) return a.Distance < b.Distance;
        return a.Collider->InstanceId() < b.Collider->InstanceId();
    });
    const size_t count = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), count, results.begin());
    return static_cast<int32_t>(count);
}
}  // namespace

int32_t World::Raycast(const Vector3& origin, const Vector3& direction, float length, uint32_t mask, bool triggers,
                       std::span<RaycastHit> results) {
    Sync();
    GatherRay(origin, direction, length, 0.f, mask, triggers);
    _hits.clear();
    for (const Proxy* proxy : _candidates) {
        if (auto hit = RayProxy(*proxy, origin, direction, length))
            _hits.push_back({origin + direction * hit->Distance, hit->Normal, hit->Distance, proxy->Owner});
    }
    return Emit(_hits, results);
}

int32_t World::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float length, uint32_t mask,
                          bool triggers, std::span<RaycastHit> results) {
    Sync();
    GatherRay(origin, direction, length, radius, mask, triggers);
    _hits.clear();
    for (const Proxy* proxy : _candidates) {
        if (DistanceTo(*proxy, origin, radius) < radius) {
            _hits.push_back({ClosestPoint(*proxy, origin), -direction, 0.f, proxy->Owner});
            continue;
        }
        auto t = SweepProxy(*proxy, origin, radius, direction, length);
        if (!t) continue;
        const Vector3 centre = origin + direction * *t;
        Vector3 point = ClosestPoint(*proxy, centre);
        if (proxy->Kind == ShapeKind::Mesh) {
            float distance = 0.f;
            if (!MeshClosest(*proxy, centre, radius * 1.01f + 1e-3f, point, distance)) point = centre - direction * radius;
        }
        const Vector3 towards = centre - point;
        const Vector3 normal = glm::length2(towards) > 1e-12f ? glm::normalize(towards) : -direction;
        _hits.push_back({point, normal, *t, proxy->Owner});
    }
    return Emit(_hits, results);
}

int32_t World::OverlapSphere(const Vector3& center, float radius, uint32_t mask, bool triggers,
                             std::span<Collider*> results) {
    Sync();
    GatherBox(center - Vector3(radius), center + Vector3(radius), mask, triggers);
    _found.clear();
    for (Proxy* proxy : _candidates) {
        if (DistanceTo(*proxy, center, radius) <= radius) _found.push_back(proxy);
    }
    std::sort(_found.begin(), _found.end(), [](const Proxy* a, const Proxy* b) { return a->Id < b->Id; });
    const size_t count = std::min(_found.size(), results.size());
    for (size_t i = 0; i < count; ++i) results[i] = _found[i]->Owner;
    return static_cast<int32_t>(count);
}

Vector3 World::ClosestPoint(const Proxy& p, const Vector3& x) const {
    switch (p.Kind) {
        case ShapeKind::Sphere: {
            const Vector3 v = x - p.Where.Position;
            const float len = glm::length(v);
            return len <= p.Where.Radius ? x : p.Where.Position + v * (p.Where.Radius / len);
        }
        case ShapeKind::Capsule: {
            const Vector3& a = p.Where.SegmentA;
            const Vector3& b = p.Where.SegmentB;
            const Vector3 s = ClosestPointOnSegment(x, a, b);
            const Vector3 v = x - s;
            const float len = glm::length(v);
            return len <= p.Where.Radius ? x : s + v * (p.Where.Radius / len);
        }
        case ShapeKind::Box: {
            const Vector3 local = glm::conjugate(p.Where.Rotation) * (x - p.Where.Position);
            return p.Where.Position + p.Where.Rotation * ClosestPointOnBox(local, p.Where.HalfExtents);
        }
        case ShapeKind::Mesh: {
            if (!p.Triangles) return x;
            Vector3 nearest = x;
            float distance = 0.f;
            btVector3 lo, hi;
            p.Triangles->Shape->getAabb(btTransform::getIdentity(), lo, hi);
            const float reach = glm::length(FromBt(hi) - FromBt(lo)) + glm::length(x - p.Where.Position);
            return MeshClosest(p, x, reach, nearest, distance) ? nearest : x;
        }
    }
    return x;
}

// ---------------------------------------------------------------- bodies

Vector3 World::LinearVelocity(const Body& body) {
    return body.Simulated ? FromBt(body.Simulated->getLinearVelocity()) : body.Owner->_velocity;
}

Vector3 World::AngularVelocity(const Body& body) {
    return body.Simulated ? FromBt(body.Simulated->getAngularVelocity()) : glm::radians(body.Owner->_angularVelocity);
}

void World::SetLinearVelocity(Body& body, const Vector3& velocity) {
    if (!body.Simulated) return;
    body.Simulated->setLinearVelocity(ToBt(velocity));
    body.Simulated->activate(true);
}

void World::SetAngularVelocity(Body& body, const Vector3& radians) {
    if (!body.Simulated) return;
    body.Simulated->setAngularVelocity(ToBt(radians));
    body.Simulated->activate(true);
}

void World::ApplyImpulse(Body& body, const Vector3& impulse, const Vector3& worldPoint) {
    if (!body.Simulated) return;
    const Vector3 centre = FromBt(body.Simulated->getCenterOfMassPosition());
    body.Simulated->applyImpulse(ToBt(impulse), ToBt(worldPoint - centre));
    body.Simulated->activate(true);
}

size_t World::AwakeBodyCount() const {
    size_t awake = 0;
    for (const auto& body : _bodies)
        if (body->Simulated && body->Simulated->isActive()) ++awake;
    return awake;
}

bool World::IsSleeping(const Body& body) {
    return body.Simulated && body.Simulated->getActivationState() == ISLAND_SLEEPING;
}

void World::WakeUp(Body& body) {
    if (body.Simulated) body.Simulated->activate(true);
}

}  // namespace Platform::Physics::Detail
