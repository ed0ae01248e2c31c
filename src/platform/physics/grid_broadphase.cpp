#include "platform/physics/internal/grid_broadphase.h"

#include <algorithm>
#include <cmath>

namespace Platform::Physics::Detail {

namespace {

// Boxes are filed and queried this much larger than they are, so that a shape exactly touching
// a query's edge is never lost to rounding.
constexpr float kSlack = 0.01f;
constexpr float kHalfSpan = 0.5f * GridBroadphase::kCellSize * static_cast<float>(GridBroadphase::kCellsPerSide);

// The cell of coordinate `v`; false outside the grid or for a non-number.
bool CellOf(float v, int& cell) {
    const float at = (v + kHalfSpan) / GridBroadphase::kCellSize;
    if (!(at >= 0.f) || !(at < static_cast<float>(GridBroadphase::kCellsPerSide))) return false;
    cell = static_cast<int>(at);
    return true;
}

}  // namespace

bool GridBroadphase::RangeOf(const btVector3& min, const btVector3& max, CellRange& range) {
    return CellOf(min.x() - kSlack, range.X0) && CellOf(min.z() - kSlack, range.Z0) &&
           CellOf(max.x() + kSlack, range.X1) && CellOf(max.z() + kSlack, range.Z1) && range.X0 <= range.X1 &&
           range.Z0 <= range.Z1;
}

const btDbvtVolume& GridBroadphase::LeafOf(const btBroadphaseProxy* proxy) {
    return static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
}

bool GridBroadphase::LeafTouchesBox(const btBroadphaseProxy* proxy, const btVector3& min, const btVector3& max) {
    return Intersect(LeafOf(proxy), btDbvtVolume::FromMM(min, max));
}

bool GridBroadphase::LeafMeetsRay(const btBroadphaseProxy* proxy, const btVector3& from,
                                  const btBroadphaseRayCallback& ray, const btVector3& inflateMin,
                                  const btVector3& inflateMax) {
    // The tree's own test of a node against a ray, on the entry's node.
    const btDbvtVolume& leaf = LeafOf(proxy);
    btVector3 bounds[2] = {leaf.Mins() - inflateMax, leaf.Maxs() - inflateMin};
    btScalar tmin = 1.f;
    return btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0.f, ray.m_lambda_max);
}

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                               void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                               btDispatcher* dispatcher) {
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr,
                                                             collisionFilterGroup, collisionFilterMask, dispatcher);
    Entry& entry = _entries[proxy];
    entry = Entry{};
    entry.Proxy = proxy;
    const btDbvtVolume& leaf = LeafOf(proxy);
    File(entry, leaf.Mins(), leaf.Maxs());
    return proxy;
}

void GridBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (auto it = _entries.find(proxy); it != _entries.end()) {
        Unfile(it->second);
        _entries.erase(it);
    }
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void GridBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* dispatcher) {
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    auto it = _entries.find(proxy);
    if (it == _entries.end()) return;
    Entry& entry = it->second;
    // The tree keeps a box a little larger than the entry's while it moves inside it.
    const btDbvtVolume& leaf = LeafOf(proxy);
    CellRange range;
    const bool inside = RangeOf(leaf.Mins(), leaf.Maxs(), range);
    const bool wide = !inside || range.Count() > kMaxCellsPerEntry;
    if (wide == entry.Wide && (wide || range == entry.Range)) return;  // still in the same cells
    Unfile(entry);
    File(entry, leaf.Mins(), leaf.Maxs());
}

void GridBroadphase::File(Entry& entry, const btVector3& min, const btVector3& max) {
    CellRange range;
    const bool inside = RangeOf(min, max, range);
    entry.Wide = !inside || range.Count() > kMaxCellsPerEntry;
    if (entry.Wide) {
        _wide.push_back(&entry);
        return;
    }
    entry.Range = range;
    for (int z = range.Z0; z <= range.Z1; ++z)
        for (int x = range.X0; x <= range.X1; ++x) _cells[static_cast<size_t>(z * kCellsPerSide + x)].push_back(&entry);
}

void GridBroadphase::Unfile(Entry& entry) {
    const auto drop = [&](std::vector<Entry*>& list) {
        auto it = std::find(list.begin(), list.end(), &entry);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    };
    if (entry.Wide) {
        drop(_wide);
        return;
    }
    for (int z = entry.Range.Z0; z <= entry.Range.Z1; ++z)
        for (int x = entry.Range.X0; x <= entry.Range.X1; ++x) drop(_cells[static_cast<size_t>(z * kCellsPerSide + x)]);
}

}  // namespace Platform::Physics::Detail
