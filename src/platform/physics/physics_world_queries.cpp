// Ray, sphere-cast and overlap queries: the grid (or, for a big query, the tree walk) finds
// candidates, the exact tests decide.
#include <algorithm>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/physics/internal/physics_world_internal.h"

namespace Platform::Physics::Detail {

namespace {

// What a query wants of a candidate, checked while the tree is walked so that the exact tests
// never see the rest (a "Units" query passes over the dead bodies' pieces here).
struct Wants {
    // One bit for each layer, bit n standing for layer n. Mask 5 is binary 101, so layer 2 passes
    // ((5 >> 2) & 1 is 1) and layer 1 does not.
    uint32_t Mask = ~0u;
    bool Triggers = true;
    [[nodiscard]] bool Accepts(const Proxy& proxy) const {
        if (!proxy.InWorld) return false;
        if (proxy.Part == Role::Trigger && !Triggers) return false;
        return ((Mask >> proxy.Host->Layer()) & 1u) != 0;
    }
};

// A tree entry's colliders: a proxy's own, or those a simulated body is made of.
void Collect(void* user, int index, const Wants& filter, std::vector<Proxy*>& out) {
    // The index tells what the untyped pointer really is, so it has to be read before the cast:
    // kProxyTag means a Proxy, anything else is treated as a Body.
    if (index == kProxyTag) {
        Proxy* proxy = static_cast<Proxy*>(user);
        if (filter.Accepts(*proxy)) out.push_back(proxy);
        return;
    }
    // A body's colliders are all on its own object, never triggers: one look at its layer does.
    const Body& body = *static_cast<const Body*>(user);
    if (body.Shapes.empty() || ((filter.Mask >> body.Host->Layer()) & 1u) == 0) return;
    out.insert(out.end(), body.Shapes.begin(), body.Shapes.end());
}

// The tree stores Bullet collision objects, whose user pointer and user index hold the same pair
// that the grid keeps as Client.User and Client.Index. Unpacking them here lets both searches
// share one filter.
void Collect(const btBroadphaseProxy* handle, const Wants& filter, std::vector<Proxy*>& out) {
    const auto* object = static_cast<const btCollisionObject*>(handle->m_clientObject);
    Collect(object->getUserPointer(), object->getUserIndex(), filter, out);
}

struct BoxGather final : btBroadphaseAabbCallback {
    std::vector<Proxy*>* Out = nullptr;
    Wants Filter;
    bool process(const btBroadphaseProxy* handle) override {
        Collect(handle, Filter, *Out);
        return true;
    }
};

// Bullet's ray walk calls process for the boxes the ray meets, after reading three base-class
// fields that the constructor must fill in. The grid path borrows the same fields for its own box
// test.
struct RayGather final : btBroadphaseRayCallback {
    std::vector<Proxy*>* Out = nullptr;
    Wants Filter;
    RayGather(const Vector3& from, const Vector3& to, const Vector3& direction) {
        for (int i = 0; i < 3; ++i) {
            // The box test multiplies by the inverse direction, so a zero component gets a huge
            // value instead of a division by zero. Direction (0, 0, -1) gives a z inverse of -1
            // and signs (0, 0, 1); the sign picks which face of a box the ray enters first.
            m_rayDirectionInverse[i] = direction[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.f ? 1u : 0u;
        }
        // Equals the ray's length only when direction has unit length: a unit direction and a
        // length of 5 give 5. A shorter direction would shrink the limit and lose boxes near the
        // end.
        m_lambda_max = glm::dot(direction, to - from);
    }
    bool process(const btBroadphaseProxy* handle) override {
        Collect(handle, Filter, *Out);
        return true;
    }
};

// Sorts the hits in place and copies out as many as fit. Sorting before the cut keeps the nearest
// ones: five hits and room for two give the two closest, and the return value is 2, the number
// written, not the number found.
int32_t Emit(std::vector<RaycastHit>& hits, std::span<RaycastHit> results) {
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.Distance != b.Distance) return a.Distance < b.Distance;
        // Equal distances fall back to the instance id, so the order does not depend on whether
        // the grid or the tree supplied the candidates.
        return a.Collider->InstanceId() < b.Collider->InstanceId();
    });
    const size_t count = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), count, results.begin());
    return static_cast<int32_t>(count);
}

}  // namespace

// Leaves in _candidates the colliders whose boxes the ray meets, for the caller to test exactly.
// The list is shared by the queries of this World and is overwritten by the next gather, so it has
// to be used up before another one starts.
void World::GatherRay(const Vector3& from, const Vector3& direction, float length, float inflate, uint32_t mask,
                      bool triggers) {
    _candidates.clear();
    const Vector3 to = from + direction * length;
    const Wants filter{mask, triggers};
    RayGather gather(from, to, direction);
    gather.Out = &_candidates;
    gather.Filter = filter;
    // A sphere moving along a line touches a box only if its centre meets that box grown by the
    // radius. Growing by a cube takes in a little too much at the corners, which the exact sweep
    // then rejects.
    const btVector3 inflateMin(-inflate, -inflate, -inflate);
    const btVector3 inflateMax(inflate, inflate, inflate);
    // The grid hands out boxes that meet the ray's own, a little widened: the ray test below
    // rounds as the tree walk does, and may take a box that only just misses it.
    constexpr float kSlack = 0.01f;
    // The smaller and larger ends are taken per axis because the ray may run towards negative
    // coordinates. From the origin along +x for 10 with inflate 0.5, x spans -0.51 to 10.51 while
    // y and z span -0.51 to 0.51.
    const btVector3 lo = ToBt(glm::min(from, to) - Vector3(inflate + kSlack));
    const btVector3 hi = ToBt(glm::max(from, to) + Vector3(inflate + kSlack));
    const btVector3 origin = ToBt(from);
    // The box around a slanted ray covers much more than the ray itself, so each entry must also
    // meet the ray before its colliders are collected. When Gather returns true the candidates are
    // complete and the tree is not walked.
    if (_broadphase->Gather(lo, hi, [&](const GridBroadphase::Client& client, const btDbvtVolume& box) {
            if (GridBroadphase::BoxMeetsRay(box, origin, gather, inflateMin, inflateMax))
                Collect(client.User, client.Index, filter, _candidates);
        }))
        return;
    _broadphase->rayTest(origin, ToBt(to), gather, inflateMin, inflateMax);
}

// Finds colliders by their boxes only, so a candidate may still lie outside a round query; the
// caller's distance test settles it.
void World::GatherBox(const Vector3& min, const Vector3& max, uint32_t mask, bool triggers) {
    _candidates.clear();
    const Wants filter{mask, triggers};
    const btVector3 lo = ToBt(min);
    const btVector3 hi = ToBt(max);
    if (_broadphase->Gather(lo, hi, [&](const GridBroadphase::Client& client, const btDbvtVolume&) {
            Collect(client.User, client.Index, filter, _candidates);
        }))
        return;
    BoxGather gather;
    gather.Out = &_candidates;
    gather.Filter = filter;
    _broadphase->aabbTest(ToBt(min), ToBt(max), gather);
}

// Direction is expected to have unit length, so that the distances reported and compared are world
// distances. A collider yields at most one hit, its nearest.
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
        // A sphere that overlaps a shape before moving is reported at distance 0 with a normal
        // facing back along the cast. The comparison is strict, so one that merely touches goes on
        // to the sweep.
        if (DistanceTo(*proxy, origin, radius) < radius) {
            _hits.push_back({ClosestPoint(*proxy, origin), -direction, 0.f, proxy->Owner});
            continue;
        }
        auto t = SweepProxy(*proxy, origin, radius, direction, length);
        if (!t) continue;
        const Vector3 centre = origin + direction * *t;
        // The contact is the shape's nearest point to the sphere's centre at the moment of touch.
        // With radius 0.5 moving along +x towards a box face at x = 3, t is 2.5, the centre is at
        // x = 2.5, the point at x = 3 and the normal (-1, 0, 0).
        Vector3 point = ClosestPoint(*proxy, centre);
        // At contact the surface lies about one radius away, so a short search is enough for a
        // mesh. The margin absorbs rounding: radius 0.5 searches out to 0.506.
        if (proxy->Kind == ShapeKind::Mesh) {
            float distance = 0.f;
            if (!MeshClosest(*proxy, centre, radius * 1.01f + 1e-3f, point, distance)) point = centre - direction * radius;
        }
        const Vector3 towards = centre - point;
        // The limit is on the squared length, so a point within a millionth of a unit of the
        // centre counts as coincident. Normalizing so short a vector would give a meaningless
        // direction.
        const Vector3 normal = glm::length2(towards) > 1e-12f ? glm::normalize(towards) : -direction;
        _hits.push_back({point, normal, *t, proxy->Owner});
    }
    return Emit(_hits, results);
}

int32_t World::OverlapSphere(const Vector3& center, float radius, uint32_t mask, bool triggers,
                             std::span<Collider*> results, const std::function<bool(const Collider&)>* keep) {
    Sync();
    return OverlapSphereSynced(center, radius, mask, triggers, results, keep);
}

// Does the work without calling Sync, for callers such as OverlapSphereTagged that have already
// done so.
int32_t World::OverlapSphereSynced(const Vector3& center, float radius, uint32_t mask, bool triggers,
                                   std::span<Collider*> results, const std::function<bool(const Collider&)>* keep) {
    GatherBox(center - Vector3(radius), center + Vector3(radius), mask, triggers);
    _found.clear();
    for (Proxy* proxy : _candidates) {
        // The caller's filter runs before the costlier distance test. It must not start another
        // query on this World, since that would refill _candidates while this loop is walking it.
        if (keep != nullptr && !(*keep)(*proxy->Owner)) continue;
        // Touching counts as overlapping. Solid shapes give 0 for a centre inside them, but a mesh
        // is only a surface: a sphere wholly inside a closed mesh and clear of its triangles does
        // not find it.
        if (DistanceTo(*proxy, center, radius) <= radius) _found.push_back(proxy);
    }
    // Ordered by Id, not by distance, so when results is too small the lowest Ids are kept rather
    // than the nearest colliders.
    std::sort(_found.begin(), _found.end(), [](const Proxy* a, const Proxy* b) { return a->Id < b->Id; });
    const size_t count = std::min(_found.size(), results.size());
    for (size_t i = 0; i < count; ++i) results[i] = _found[i]->Owner;
    return static_cast<int32_t>(count);
}

// Answers repeated queries from a filed grid holding only the colliders with the tag, and falls
// back to the plain overlap with a tag filter when no such grid is at hand. Both ways give the
// same colliders in the same order.
int32_t World::OverlapSphereTagged(const Vector3& center, float radius, uint32_t mask, bool triggers,
                                   std::string_view tag, std::span<Collider*> results) {
    Sync();
    const btVector3 lo = ToBt(center - Vector3(radius));
    const btVector3 hi = ToBt(center + Vector3(radius));
    const TaggedGrid* grid = nullptr;
    if (_broadphase->Covers(lo, hi)) {
        // The version and the tag-and-layer counter are part of the key, so a grid filed under
        // older values simply stops matching and needs no explicit clearing. That matters because
        // its entries hold copied boxes and proxy pointers.
        TaggedKey key{_broadphase->Version(), GameObject::TagAndLayerChanges(), mask, triggers, std::string(tag)};
        for (const TaggedGrid& filed : _taggedGrids)
            if (filed.Filed == key) grid = &filed;
        if (grid == nullptr) {
            // A lone query costs what it always did; the second one like it files the grid.
            if (std::find(_taggedAsked.begin(), _taggedAsked.end(), key) != _taggedAsked.end()) {
                // Slots are reused in turn, the oldest filing being overwritten first. The key
                // must be moved in before FileTagged runs, as that reads the mask, trigger flag
                // and tag from the slot.
                TaggedGrid& slot = _taggedGrids[_taggedNextGrid];
                _taggedNextGrid = (_taggedNextGrid + 1) % _taggedGrids.size();
                slot.Filed = std::move(key);
                FileTagged(slot);
                grid = &slot;
            } else {
                _taggedAsked[_taggedNextAsked] = std::move(key);
                _taggedNextAsked = (_taggedNextAsked + 1) % _taggedAsked.size();
            }
        }
    }
    if (grid == nullptr) {
        const std::function<bool(const Collider&)> keep = [tag](const Collider& c) {
            return c.GetGameObject().CompareTag(tag);
        };
        return OverlapSphereSynced(center, radius, mask, triggers, results, &keep);
    }

    // The candidates the query grid would hand out (the entries whose box meets the query's),
    // of those only the ones with the tag; then the same exact test and order.
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    _found.clear();
    auto test = [&](const TaggedEntry& entry) {
        if (Intersect(entry.Box, box) && DistanceTo(*entry.Found, center, radius) <= radius)
            _found.push_back(entry.Found);
    };
    // Wide entries belong to no cell, so each query has to test them all, even when RangeOf finds
    // no cells.
    for (size_t i = 0; i < grid->Wide; ++i) test(grid->Entries[i]);
    GridBroadphase::CellRange range;
    // Entries are filed by the centre of their box, so a box may reach into the query from a cell
    // outside it. For a query over x 10 to 12 and a Reach of 3, centres from 7 to 15 are looked
    // at; a box centred at 14.5 with half-width 3 starts at 11.5 and does meet it.
    if (GridBroadphase::RangeOf(lo.x() - grid->Reach, lo.z() - grid->Reach, hi.x() + grid->Reach,
                                hi.z() + grid->Reach, range))
        for (int z = range.Z0; z <= range.Z1; ++z)
            for (int x = range.X0; x <= range.X1; ++x) {
                const auto cell = static_cast<size_t>(z * GridBroadphase::kCellsPerSide + x);
                for (uint32_t i = grid->Starts[cell]; i < grid->Starts[cell + 1]; ++i) test(grid->Entries[i]);
            }
    std::sort(_found.begin(), _found.end(), [](const Proxy* a, const Proxy* b) { return a->Id < b->Id; });
    const size_t count = std::min(_found.size(), results.size());
    for (size_t i = 0; i < count; ++i) results[i] = _found[i]->Owner;
    return static_cast<int32_t>(count);
}

// Fills the grid in two passes over the same entries: the first counts them per cell, the second
// places them, so that a cell's entries end up side by side in one array. Uses _candidates as
// scratch space.
void World::FileTagged(TaggedGrid& grid) {
    constexpr size_t kCells = static_cast<size_t>(GridBroadphase::kCellsPerSide) * GridBroadphase::kCellsPerSide;
    const Wants filter{grid.Filed.Mask, grid.Filed.Triggers};
    const std::string& tag = grid.Filed.Tag;
    grid.Starts.assign(kCells + 1, 0);
    grid.Reach = 0.f;
    // Both passes go through this walk, so they see the same entries; a difference would put
    // entries in the wrong slots. A body with several tagged colliders yields one entry for each,
    // all with the body's box.
    auto each = [&](auto&& take) {
        _broadphase->ForEachFiled([&](int32_t cell, const GridBroadphase::Client& client, const btDbvtVolume& box) {
            _candidates.clear();
            Collect(client.User, client.Index, filter, _candidates);
            for (Proxy* proxy : _candidates)
                if (proxy->Owner->GetGameObject().CompareTag(tag)) take(cell, box, proxy);
        });
    };
    // Counted per cell first, then put in place: the wide ones, then cell by cell.
    size_t wide = 0;
    each([&](int32_t cell, const btDbvtVolume& box, Proxy*) {
        if (cell == GridBroadphase::kWideCell) {
            ++wide;
            return;
        }
        // Counts go one place to the right so that the running sum below turns them into start
        // positions.
        ++grid.Starts[static_cast<size_t>(cell) + 1];
        const btVector3 half = box.Extents();
        // Height is left out because the cells divide only x and z. Wide boxes have returned
        // above, so one huge box does not widen the search for all queries.
        grid.Reach = std::max({grid.Reach, half.x(), half.z()});
    });
    // Counts of 2, 0 and 3 stand as 0, 2, 0, 3 and sum to 0, 2, 2, 5. With one wide entry in front
    // they become 1, 3, 3, 6: the first cell owns entries 1 and 2, the second none, the third 3 to
    // 5.
    for (size_t cell = 0; cell < kCells; ++cell) grid.Starts[cell + 1] += grid.Starts[cell];
    for (auto& start : grid.Starts) start += static_cast<uint32_t>(wide);
    grid.Entries.resize(grid.Starts[kCells]);
    grid.Wide = wide;
    // A separate cursor per cell moves forward as entries are placed, because queries need Starts
    // unchanged. The last start is only an end mark and gets no cursor.
    _taggedNext.assign(grid.Starts.begin(), grid.Starts.end() - 1);
    size_t nextWide = 0;
    each([&](int32_t cell, const btDbvtVolume& box, Proxy* proxy) {
        const size_t at = cell == GridBroadphase::kWideCell ? nextWide++ : _taggedNext[static_cast<size_t>(cell)]++;
        grid.Entries[at] = {box, proxy};
    });
    // A box's centre may round into the cell beside the one the widening reaches: a little more.
    grid.Reach += 0.01f;
}

// A point inside a sphere, capsule or box is its own closest point, while a mesh gives the nearest
// point on its surface. Without triangles, or with none in reach, x comes back unchanged.
Vector3 World::ClosestPoint(const Proxy& p, const Vector3& x) const {
    switch (p.Kind) {
        case ShapeKind::Sphere: {
            const Vector3 v = x - p.Where.Position;
            const float len = glm::length(v);
            // The inside test also keeps the division from meeting a zero length when x is exactly
            // at the centre.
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
            // The conjugate undoes a unit rotation, which puts the box upright around the origin,
            // where the nearest point can be found axis by axis before it is turned back.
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

}  // namespace Platform::Physics::Detail
