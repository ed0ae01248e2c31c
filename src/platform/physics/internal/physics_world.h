#pragma once
// The world behind the physics module, on Bullet. Private to src/platform/physics/: game code and
// public headers never include it.
//
// Every enabled collider has a proxy: its own collision object placed where its Transform puts
// the shape. Queries and triggers work on proxies only (Bullet's tree finds candidates, the exact
// tests are ours). A dynamic Rigidbody is one more object made of the shapes of the solid
// colliders on its object (the shape itself for one collider at its origin, else a compound);
// the dynamics pass pairs bodies with each other and with free proxies. Colliders that make up a
// body are found in Bullet's tree through the body's entry.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/ref.h"
#include "platform/physics/internal/grid_broadphase.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace Platform::Physics::Detail {

struct Body;

enum class Role : uint8_t {
    Free = 0,     // solid, not part of a dynamic body: bodies collide with it
    Riding = 1,   // solid, part of a dynamic body's shape: follows the body
    Trigger = 2,  // reports overlaps, never collides
};

// Where and how big a collider's shape is in the world, from its description and Transform.
struct Placement {
    Vector3 Position{0.f};  // shape centre; a mesh's object origin
    Quaternion Rotation = Math::Identity();
    Vector3 HalfExtents{0.f};  // box
    float Radius = 0.f;        // sphere, capsule
    float HalfSegment = 0.f;   // capsule: centre to a cap's centre
    int32_t Axis = 1;          // capsule
    Vector3 MeshScale{1.f};    // mesh: applied to its vertices
    Vector3 SegmentA{0.f};     // capsule: the ends of its core segment
    Vector3 SegmentB{0.f};

    [[nodiscard]] Vector3 AxisDirection() const;
    [[nodiscard]] bool SameSize(const Placement& other) const;
};
[[nodiscard]] Placement Place(const Transform& transform, const ShapeDesc& desc);

struct MeshShape {
    std::vector<btScalar> Vertices;  // scaled, in the object's rotated frame
    std::vector<int> Indices;
    std::unique_ptr<btTriangleIndexVertexArray> Array;
    std::unique_ptr<btBvhTriangleMeshShape> Shape;
};

struct Proxy {
    Collider* Owner = nullptr;
    const Transform* Follows = nullptr;  // the owner's, cached: Sync reads it for every proxy
    const GameObject* Host = nullptr;    // the owner's object: gathers read its layer for every candidate
    uint64_t Id = 0;  // the collider's instance id: the order of results and trigger pairs
    uint64_t Joined = 0;  // when it joined the world: the order of a body's shapes
    uint64_t Group = 0;   // the CollisionGroup object above it (instance id), 0 for none
    ShapeKind Kind = ShapeKind::Sphere;
    Role Part = Role::Free;
    bool Dirty = true;     // fields, role or mesh changed: rebuild on the next sync
    bool InWorld = false;  // false while the shape is empty (a mesh without triangles)
    // In Bullet's tree under its own box. A collider that is part of a simulated body's shape is
    // not: queries find it through the body's entry, so a debris piece is one box in the tree, and
    // the sync after every step has no second box to refresh.
    bool Listed = false;
    Placement Where;
    const Mesh* MeshSource = nullptr;
    uint64_t MeshVersion = 0;
    size_t Watch = 0;  // its entry in the world's list of watched Transforms
    std::unique_ptr<btCollisionShape> Shape;
    std::unique_ptr<MeshShape> Triangles;
    std::unique_ptr<btCollisionObject> Object;
    Body* Rider = nullptr;
    World* Home = nullptr;  // the world it is in
    // Its copy in the effect world (sharing its shape), while that world mirrors this one.
    std::unique_ptr<btCollisionObject> Mirror;
};

struct Body {
    Rigidbody* Owner = nullptr;
    Transform* Follows = nullptr;       // the owner's, cached like a proxy's
    const GameObject* Host = nullptr;   // the owner's object, which its colliders share
    uint64_t Id = 0;
    bool Dirty = true;  // its shapes or settings changed: rebuild its shape on the next sync
    size_t Watch = 0;   // its entry in the world's list of watched bodies
    uint64_t Group = 0; // as a proxy's
    // Several colliders, or one off the body's origin, make a compound; a single collider at the
    // origin is simulated as its own shape, which Bullet pairs far more cheaply.
    std::unique_ptr<btCompoundShape> Compound;
    std::unique_ptr<btSphereShape> Placeholder;  // for a body without solid colliders
    std::unique_ptr<btRigidBody> Simulated;
    std::vector<Proxy*> Shapes;  // the colliders it is made of while simulated
    World* Home = nullptr;       // the world it is in
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void Add(Collider& collider);
    // Sends trigger exits for every pair the collider was in, then takes it out.
    void Remove(Collider& collider);
    // Takes it out without telling anyone (a collider destroyed while still in the world).
    void Forget(Collider& collider);
    void MarkChanged(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void MarkChanged(Rigidbody& body);
    // A CollisionGroup on `root` came or went: everything at or below it is placed again.
    void MarkGroupChanged(const GameObject& root);

    // Brings every proxy and body up to date with its Transform and fields.
    void Sync();
    // Sync, simulate `dt` seconds, write bodies back, send trigger enters and exits.
    void Step(float dt);

    // From now on `effects` (null: none) holds a static copy of every solid collider of this world
    // that no body carries, kept where it is: the bodies there bounce off this world's ground and
    // walls (and whatever stands on them), while nothing in this world ever meets them.
    void MirrorInto(World* effects);

    // Queries; the caller has checked the input (unit direction, finite length).
    int32_t Raycast(const Vector3& origin, const Vector3& direction, float length, uint32_t mask, bool triggers,
                    std::span<RaycastHit> results);
    int32_t SphereCast(const Vector3& origin, float radius, const Vector3& direction, float length, uint32_t mask,
                       bool triggers, std::span<RaycastHit> results);
    // `keep`, when given, is asked of every candidate before its exact test.
    int32_t OverlapSphere(const Vector3& center, float radius, uint32_t mask, bool triggers,
                          std::span<Collider*> results, const std::function<bool(const Collider&)>* keep);
    // The same keeping only colliders whose object has tag `tag`. Many such queries in a row
    // with nothing moved in between (a round of enemy checks) read a grid of just those
    // colliders, filed once from the query grid; the answers are the same.
    int32_t OverlapSphereTagged(const Vector3& center, float radius, uint32_t mask, bool triggers,
                                std::string_view tag, std::span<Collider*> results);
    [[nodiscard]] Vector3 ClosestPoint(const Proxy& proxy, const Vector3& point) const;

    [[nodiscard]] size_t ProxyCount() const { return _proxies.size(); }
    [[nodiscard]] size_t BodyCount() const { return _bodies.size(); }
    [[nodiscard]] size_t AwakeBodyCount() const;

    // Rigidbody state while simulated.
    [[nodiscard]] static Vector3 LinearVelocity(const Body& body);
    [[nodiscard]] static Vector3 AngularVelocity(const Body& body);  // radians per second
    static void SetLinearVelocity(Body& body, const Vector3& velocity);
    static void SetAngularVelocity(Body& body, const Vector3& radians);
    static void ApplyImpulse(Body& body, const Vector3& impulse, const Vector3& worldPoint);
    [[nodiscard]] static bool IsSleeping(const Body& body);
    static void WakeUp(Body& body);

private:
    struct Pair {
        uint64_t A = 0;  // the lower instance id
        uint64_t B = 0;
        Collider* ColliderA = nullptr;
        Collider* ColliderB = nullptr;
        friend bool operator<(const Pair& l, const Pair& r) { return l.A != r.A ? l.A < r.A : l.B < r.B; }
        [[nodiscard]] bool SameAs(const Pair& o) const { return A == o.A && B == o.B; }
    };
    struct PendingEnter {
        Pair Key;
        Ref<Collider> RefA;
        Ref<Collider> RefB;
    };

    // What Sync compares for every proxy, packed so the pass over them stays in cache.
    struct Watched {
        const Transform* Follows = nullptr;
        Proxy* Owner = nullptr;
        Matrix4x4 Synced{0.f};
        // The body this collider is part of, checked here when the shared Transform moved, so the
        // pass over bodies can pass over it (a dead piece is read once, not twice).
        Body* Carrier = nullptr;
    };
    // The same for every simulated body: where the world last put it (or found it).
    struct WatchedBody {
        const Transform* Follows = nullptr;
        Body* Owner = nullptr;
        Matrix4x4 Written{0.f};
        bool Covered = false;  // one of its colliders' entries checks it
    };

    void Rebuild(Proxy& proxy);
    void MirrorOf(Proxy& proxy);
    void Unmirror(Proxy& proxy);
    void Unwatch(Proxy& proxy);
    void Place(Proxy& proxy, const Placement& where);
    void RebuildBody(Body& body);
    void DropBody(Body& body);
    void SyncBodies();
    // The body's Transform reads `matrix` now: unless the world put it there, game code moved it.
    void Follow(WatchedBody& watched, const Matrix4x4& matrix);
    void WriteBack();
    void UpdateTriggers();
    [[nodiscard]] bool Touching(const Proxy& a, const Proxy& b);
    void Dispatch(const Pair& pair, bool enter);
    void DispatchSide(Collider& self, uint64_t selfId, Collider& other, uint64_t otherId, bool enter);
    [[nodiscard]] bool Live(uint64_t id, const Collider* collider) const;
    [[nodiscard]] Body* BodyFor(const Collider& collider) const;

    // Proxies in the world whose boxes the query touches, on the layers of `mask` (triggers only
    // when asked), into _candidates.
    void GatherRay(const Vector3& from, const Vector3& direction, float length, float inflate, uint32_t mask,
                   bool triggers);
    void GatherBox(const Vector3& min, const Vector3& max, uint32_t mask = ~0u, bool triggers = true);

    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<GridBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btOverlapFilterCallback> _filter;
    std::unique_ptr<btDiscreteDynamicsWorld> _dynamics;

    std::vector<std::unique_ptr<Proxy>> _proxies;  // in the order colliders were enabled
    std::vector<std::unique_ptr<Body>> _bodies;
    std::vector<Watched> _watched;                  // one per proxy, in no particular order
    std::vector<WatchedBody> _watchedBodies;        // one per body, in no particular order
    // Who watches each Transform the world mirrors: the colliders and bodies on it.
    struct Watchers {
        std::vector<Proxy*> Proxies;
        std::vector<Body*> Bodies;
    };
    void WatchTransform(Proxy& proxy);
    void WatchTransform(Body& body);
    void UnwatchTransform(const Transform& transform, Proxy* proxy, Body* body);
    std::unordered_map<const Transform*, Watchers> _watchers;
    std::vector<const Transform*> _stale;  // taken from Transform at each sync
    std::vector<size_t> _staleEntries;      // their _watched entries, in list order
    std::vector<size_t> _staleBodies;       // their uncovered _watchedBodies entries, in list order
    bool _watchedAdded = false;                     // a new entry waits for its first placement
    bool _bodiesDirty = false;                      // some body waits for a rebuild
    std::vector<Proxy*> _meshes;                    // mesh proxies: their triangles may change
    bool _dirty = false;                            // some proxy waits for a rebuild
    std::unordered_map<uint64_t, Proxy*> _byId;    // lookups only, never iterated
    std::vector<const Collider*> _removing;         // colliders whose exits are being sent
    std::vector<Pair> _pairs;                       // trigger pairs touching now, sorted
    Vector3 _gravity{0.f};
    World* _mirror = nullptr;  // see MirrorInto

    // What the tagged grid was filed from; it answers only while all of it is still so.
    struct TaggedKey {
        uint64_t Version = ~0ull;  // the query grid's
        uint64_t Names = ~0ull;    // GameObject::TagAndLayerChanges()
        uint32_t Mask = 0;
        bool Triggers = false;
        std::string Tag;
        [[nodiscard]] bool operator==(const TaggedKey&) const = default;
    };
    int32_t OverlapSphereSynced(const Vector3& center, float radius, uint32_t mask, bool triggers,
                                std::span<Collider*> results, const std::function<bool(const Collider&)>* keep);
    struct TaggedEntry {
        btDbvtVolume Box;
        Proxy* Found = nullptr;
    };
    struct TaggedGrid {
        TaggedKey Filed;
        std::vector<TaggedEntry> Entries;  // by cell; the wide ones first
        std::vector<uint32_t> Starts;      // where each cell's entries begin, and the end
        size_t Wide = 0;
        float Reach = 0.f;
    };
    void FileTagged(TaggedGrid& grid);
    // Two: a round of checks asks for both sides in turn. Each is filed on the second query that
    // finds the world as an earlier one did.
    std::array<TaggedGrid, 2> _taggedGrids;
    std::array<TaggedKey, 2> _taggedAsked;  // the last queries' that found no grid
    size_t _taggedNextAsked = 0;
    size_t _taggedNextGrid = 0;
    std::vector<uint32_t> _taggedNext;  // scratch of the filing

    // Scratch, kept between calls so queries do not allocate.
    std::vector<Proxy*> _candidates;
    std::vector<RaycastHit> _hits;
    std::vector<Proxy*> _found;
    std::vector<Proxy*> _riding;
    uint64_t _joined = 0;
    std::vector<Pair> _touching;
    std::vector<Pair> _exits;
    std::vector<PendingEnter> _enters;
};

}  // namespace Platform::Physics::Detail
