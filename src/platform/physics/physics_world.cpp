// The physics world: its Bullet objects, and colliders and bodies coming and going.
#include <algorithm>

#include "platform/core/assert.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collision_group.h"
#include "platform/physics/internal/physics_world_internal.h"

namespace Platform::Physics::Detail {

namespace {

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

// Bullet keeps 4096 contact manifolds and 4096 pair algorithms ready in pools of its own, some 4 MB
// a world that a headless battle never touches. Past a pool's end it takes them from the heap
// like anything else, so smaller pools change nothing but where they live.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

// The instance id of the nearest object at or above `object` with an enabled CollisionGroup.
uint64_t GroupOf(const GameObject& object) {
    for (const Transform* at = &object.GetTransform(); at != nullptr; at = at->Parent())
        if (const auto* group = at->GetGameObject().GetComponent<CollisionGroup>())
            if (group->IsActiveAndEnabled()) return at->GetGameObject().InstanceId();
    return 0;
}

// ---------------------------------------------------------------- world

World::World()
    : _configuration(std::make_unique<btDefaultCollisionConfiguration>(SmallPools())),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _broadphase(std::make_unique<GridBroadphase>(kBodyGroup)),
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
    MirrorInto(nullptr);
    // The colliders and their Transforms outlive the world here: they stop being watched.
    for (const auto& [transform, watchers] : _watchers)
        for (size_t i = 0; i < watchers.Proxies.size() + watchers.Bodies.size(); ++i) transform->Unwatch();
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
    proxy.Home = this;
    collider._proxy = &proxy;
    _byId[proxy.Id] = &proxy;
    proxy.Watch = _watched.size();
    _watched.push_back({proxy.Follows, &proxy, Matrix4x4(0.f)});
    _watchedAdded = true;
    WatchTransform(proxy);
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
    Unmirror(*proxy);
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
    Unmirror(*proxy);
    if (proxy->Listed) _dynamics->removeCollisionObject(proxy->Object.get());
    _byId.erase(proxy->Id);
    Unwatch(*proxy);
    collider._proxy = nullptr;
    std::erase_if(_proxies, [&](const std::unique_ptr<Proxy>& p) { return p.get() == proxy; });
}

void World::Unwatch(Proxy& proxy) {
    const size_t index = proxy.Watch;
    IRONVALE_ASSERT(index < _watched.size() && _watched[index].Owner == &proxy, "a proxy's watch entry points elsewhere");
    _watched[index] = _watched.back();
    _watched[index].Owner->Watch = index;
    _watched.pop_back();
    std::erase(_meshes, &proxy);
    UnwatchTransform(*proxy.Follows, &proxy, nullptr);
}

void World::WatchTransform(Proxy& proxy) {
    _watchers[proxy.Follows].Proxies.push_back(&proxy);
    proxy.Follows->Watch();
}

void World::WatchTransform(Body& body) {
    _watchers[body.Follows].Bodies.push_back(&body);
    body.Follows->Watch();
    // Its first placement is read on the next sync, whether or not its Transform moves.
    _watchedAdded = true;
}

void World::UnwatchTransform(const Transform& transform, Proxy* proxy, Body* body) {
    const auto it = _watchers.find(&transform);
    IRONVALE_ASSERT(it != _watchers.end(), "an unwatched Transform is given back");
    if (proxy != nullptr) std::erase(it->second.Proxies, proxy);
    if (body != nullptr) std::erase(it->second.Bodies, body);
    if (it->second.Proxies.empty() && it->second.Bodies.empty()) _watchers.erase(it);
    transform.Unwatch();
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
    owned->Home = this;
    owned->Watch = _watchedBodies.size();
    _watchedBodies.push_back({owned->Follows, owned.get(), Matrix4x4(0.f)});
    body._body = owned.get();
    WatchTransform(*owned);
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
    UnwatchTransform(*record->Follows, nullptr, record);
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

void World::MirrorInto(World* effects) {
    if (effects == _mirror) return;
    for (auto& proxy : _proxies) Unmirror(*proxy);
    _mirror = effects;
    for (auto& proxy : _proxies) MirrorOf(*proxy);
}

void World::MirrorOf(Proxy& proxy) {
    if (_mirror == nullptr || proxy.Part != Role::Free || !proxy.InWorld || proxy.Mirror) return;
    proxy.Mirror = std::make_unique<btCollisionObject>();
    btCollisionObject& copy = *proxy.Mirror;
    copy.setCollisionShape(proxy.Shape.get());
    // The effect world's filter reads the layer and group of the proxy it copies.
    copy.setUserPointer(&proxy);
    copy.setUserIndex(kProxyTag);
    copy.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    copy.setWorldTransform(proxy.Object->getWorldTransform());
    copy.forceActivationState(ISLAND_SLEEPING);
    _mirror->_dynamics->addCollisionObject(&copy, kFreeGroup, kBodyGroup);
}

void World::Unmirror(Proxy& proxy) {
    if (!proxy.Mirror) return;
    _mirror->_dynamics->removeCollisionObject(proxy.Mirror.get());
    proxy.Mirror.reset();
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

}  // namespace Platform::Physics::Detail
