// Keeping the proxies and bodies up to date with their Transforms and fields.
#include <algorithm>
#include <cstring>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/internal/physics_world_internal.h"

namespace Platform::Physics::Detail {

// ---------------------------------------------------------------- keeping up with the Transforms

void World::Rebuild(Proxy& proxy) {
    Collider& collider = *proxy.Owner;
    const Transform& transform = collider.GetTransform();
    // One description is used for the whole rebuild, so the kind, placement and mesh version
    // recorded below belong together.
    const ShapeDesc desc = collider.Describe();

    // The old shape may be a child of a body's compound: take the body out before freeing it.
    Body* rider = collider.isTrigger ? nullptr : BodyFor(collider);
    // The old and new body can differ: a collider that just became a trigger has a null rider here
    // while proxy.Rider still names the body it rode on. When both are the same body, DropBody is
    // called for it twice.
    if (proxy.Rider != nullptr) DropBody(*proxy.Rider);
    if (rider != nullptr) DropBody(*rider);
    Unmirror(proxy);
    if (proxy.Listed) _dynamics->removeCollisionObject(proxy.Object.get());
    proxy.Listed = false;
    proxy.InWorld = false;
    // Bullet keeps raw pointers from the object to its shape and from the scaled mesh shape to the
    // triangles, so they are freed in that order, after the object has left the world.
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
    // Remembers the matrix this placement came from, so the next Sync does not place the collider
    // again for the same Transform.
    _watched[proxy.Watch].Synced = transform.LocalToWorldMatrix();
    // Cleared before the early return below, so a mesh without triangles is not rebuilt on every
    // Sync; a new source or version brings it back.
    proxy.Dirty = false;

    const Placement& w = proxy.Where;
    switch (desc.Kind) {
        case ShapeKind::Sphere:
            proxy.Shape = std::make_unique<btSphereShape>(std::max(w.Radius, kMinExtent));
            break;
        case ShapeKind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(w.HalfExtents));
            // The margin is at most half the smallest half extent, so it stays inside a thin box:
            // a half extent of 0.02 allows no more than 0.01.
            box->setMargin(std::min(kBoxMargin, MinComponent(w.HalfExtents) * 0.5f));
            proxy.Shape = std::move(box);
            break;
        }
        case ShapeKind::Capsule: {
            const float radius = std::max(w.Radius, kMinExtent);
            // Bullet's capsule height is the distance between the cap centres, without the caps. A
            // radius of 0.5 and a HalfSegment of 0.5 give a segment of 1 and a total length of 2.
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
                // MeshScale was already handed to BuildMesh, so the wrapper adds only a unit
                // scale.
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
    // Triggers and riding colliders can be tested for overlap but push nothing; for riding ones
    // the body's own shape does the pushing.
    if (proxy.Part != Role::Free) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    object.setWorldTransform(ToBt(w.Position, w.Rotation));
    object.forceActivationState(ISLAND_SLEEPING);
    // InWorld means that Object and Shape exist, Listed that Bullet's world holds the object. A
    // riding sphere, box or capsule is InWorld without being Listed.
    proxy.InWorld = true;
    if (proxy.Part == Role::Riding && proxy.Kind != ShapeKind::Mesh) return;  // part of its body's shape
    const int group = proxy.Part == Role::Free ? kFreeGroup : proxy.Part == Role::Riding ? kRidingGroup : kTriggerGroup;
    // Bullet's default filter needs each side's mask to accept the other's group, so a mask of 0
    // keeps triggers and riding meshes out of the simulation's pairs.
    const int mask = proxy.Part == Role::Free ? kBodyGroup : 0;
    _dynamics->addCollisionObject(&object, group, mask);
    proxy.Listed = true;
    MirrorOf(proxy);
}

// Moves a proxy whose size is unchanged and keeps its shape; a new size has to go through Rebuild.
// The bounds are refreshed at once, for the mirror too, so a query before the next step finds the
// new place.
void World::Place(Proxy& proxy, const Placement& where) {
    proxy.Where = where;
    if (!proxy.InWorld) return;
    proxy.Object->setWorldTransform(ToBt(where.Position, where.Rotation));
    if (proxy.Listed) _dynamics->updateSingleAabb(proxy.Object.get());
    if (proxy.Mirror) {
        proxy.Mirror->setWorldTransform(proxy.Object->getWorldTransform());
        _mirror->_dynamics->updateSingleAabb(proxy.Mirror.get());
    }
}

void World::Sync() {
    // The flag is cleared before the loop, so one raised during a Rebuild is kept for the next
    // Sync.
    if (_dirty) {
        _dirty = false;
        for (auto& proxy : _proxies)
            if (proxy->Dirty) Rebuild(*proxy);
    }
    // Mesh data can change without the collider being marked dirty, so source and version are
    // compared each time. A missing mesh counts as version 0 here and in Rebuild, so it causes no
    // repeated work.
    for (Proxy* proxy : _meshes) {
        const ShapeDesc desc = proxy->Owner->Describe();
        const uint64_t version = desc.Triangles != nullptr ? desc.Triangles->Version : 0;
        if (desc.Triangles != proxy->MeshSource || version != proxy->MeshVersion) Rebuild(*proxy);
    }
    // Every query starts here, so the passes below visit only the watched Transforms that went
    // stale since the last one (a new entry makes it one pass over all), in the order of the
    // lists: a pointer and a matrix per collider and body.
    Transform::TakeStaleWatched(_stale);
    const bool everything = _watchedAdded;
    _watchedAdded = false;
    _staleEntries.clear();
    _staleBodies.clear();
    if (everything) {
        for (size_t i = 0; i < _watched.size(); ++i) _staleEntries.push_back(i);
        for (size_t i = 0; i < _watchedBodies.size(); ++i) _staleBodies.push_back(i);
    } else {
        for (const Transform* transform : _stale) {
            const auto it = _watchers.find(transform);
            if (it == _watchers.end()) continue;
            for (const Proxy* proxy : it->second.Proxies) _staleEntries.push_back(proxy->Watch);
            for (const Body* body : it->second.Bodies) _staleBodies.push_back(body->Watch);
        }
        // Sorting the indices gives the same visiting order as the full pass above, whatever order
        // _stale came in.
        std::sort(_staleEntries.begin(), _staleEntries.end());
        std::sort(_staleBodies.begin(), _staleBodies.end());
    }
    for (const size_t entry : _staleEntries) {
        Watched& watched = _watched[entry];
        const Matrix4x4& matrix = watched.Follows->LocalToWorldMatrix();
        // A stale Transform may still have the same matrix. The comparison is by bytes, so 0 and
        // -0 count as different, which costs only one extra placement.
        if (std::memcmp(&matrix, &watched.Synced, sizeof(Matrix4x4)) == 0) continue;
        watched.Synced = matrix;
        // The collider's entry also moves its carrier body, which is why SyncBodies passes over
        // the Covered ones.
        if (watched.Carrier != nullptr) Follow(_watchedBodies[watched.Carrier->Watch], matrix);
        Proxy& proxy = *watched.Owner;
        const Placement where = Detail::Place(*proxy.Follows, proxy.Owner->Describe());
        // Moving a sphere ends in Place; doubling its object's scale changes the radius and so
        // needs a Rebuild.
        if (where.SameSize(proxy.Where)) Place(proxy, where);
        else Rebuild(proxy);
    }
    // Comes last, once the rebuilds above have taken out the bodies whose shapes they replaced.
    SyncBodies();
}

void World::Follow(WatchedBody& watched, const Matrix4x4& matrix) {
    if (std::memcmp(&matrix, &watched.Written, sizeof(Matrix4x4)) == 0) return;
    // Recorded even when nothing is simulated yet, so the same matrix is not taken for a move
    // later.
    watched.Written = matrix;
    Body& body = *watched.Owner;
    if (!body.Simulated) return;
    // Game code moved the object: the body jumps there and keeps its velocity.
    const Transform& transform = *body.Follows;
    body.Simulated->setWorldTransform(ToBt(transform.Position(), transform.Rotation()));
    // Bullet does not move a sleeping body, so one that was put elsewhere, perhaps into mid-air,
    // must be woken.
    body.Simulated->activate(true);
    _dynamics->updateSingleAabb(body.Simulated.get());
}

// Relies on _staleBodies as Sync has just filled it. Dirty bodies are rebuilt first, so Follow
// works on their current simulated form.
void World::SyncBodies() {
    if (_bodiesDirty) {
        _bodiesDirty = false;
        for (auto& body : _bodies)
            if (body->Dirty) RebuildBody(*body);
    }
    for (const size_t entry : _staleBodies) {
        WatchedBody& watched = _watchedBodies[entry];
        if (!watched.Covered) Follow(watched, watched.Follows->LocalToWorldMatrix());
    }
}

}  // namespace Platform::Physics::Detail
