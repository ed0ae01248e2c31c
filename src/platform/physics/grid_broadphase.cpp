/*
 * Adds a flat x/z grid on top of Bullet's dynamic tree broadphase. The tree stays the source of
 * each box; an entry per proxy files a copy of its leaf box in the list of one cell, or in the
 * wide list when it is too large or off the grid. Creating, moving and destroying a proxy update
 * both, and calculateOverlappingPairs catches the boxes the tree changed by itself. _version rises
 * with each change to the lists.
 */
#include "platform/physics/internal/grid_broadphase.h"

#include <algorithm>
#include <cmath>

namespace Platform::Physics::Detail {

namespace {

// The grid is centred on the origin, so adding this shifts its lowest edge to cell 0.
constexpr float kHalfSpan = 0.5f * GridBroadphase::kCellSize * static_cast<float>(GridBroadphase::kCellsPerSide);

// The cell of coordinate `v`, cut to the grid; false for a non-number.
bool ClampedCell(float v, int& cell) {
    const float at = (v + kHalfSpan) / GridBroadphase::kCellSize;
    if (std::isnan(at)) return false;
    // The limits are compared as floats before the cast, because converting a float outside the
    // range of int is undefined.
    cell = at < 0.f ? 0 : at >= static_cast<float>(GridBroadphase::kCellsPerSide - 1) ? GridBroadphase::kCellsPerSide - 1
                                                                                      : static_cast<int>(at);
    return true;
}

// The cell of coordinate `v`; false off the grid or for a non-number.
bool CellOf(float v, int& cell) {
    const float at = (v + kHalfSpan) / GridBroadphase::kCellSize;
    // Written as negated comparisons so that a non-number, which fails both, is rejected as well.
    if (!(at >= 0.f) || !(at < static_cast<float>(GridBroadphase::kCellsPerSide))) return false;
    cell = static_cast<int>(at);
    return true;
}

bool SameVolume(const btDbvtVolume& a, const btDbvtVolume& b) { return a.Mins() == b.Mins() && a.Maxs() == b.Maxs(); }

}  // namespace

bool GridBroadphase::RangeOf(float x0, float z0, float x1, float z1, CellRange& range) {
    // Corners off the grid are moved to the border cells. A range whose ends are swapped fails
    // unless both fall in the same cell.
    return ClampedCell(x0, range.X0) && ClampedCell(z0, range.Z0) && ClampedCell(x1, range.X1) &&
           ClampedCell(z1, range.Z1) && range.X0 <= range.X1 && range.Z0 <= range.Z1;
}

const btDbvtVolume& GridBroadphase::LeafOf(const btBroadphaseProxy* proxy) {
    return static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
}

bool GridBroadphase::BoxMeetsRay(const btDbvtVolume& box, const btVector3& from, const btBroadphaseRayCallback& ray,
                                 const btVector3& inflateMin, const btVector3& inflateMax) {
    // Growing the box by the cast shape lets the shape be treated as a point: one that spans -0.5
    // to 0.5 widens the box by 0.5 on each side.
    btVector3 bounds[2] = {box.Mins() - inflateMax, box.Maxs() - inflateMin};
    btScalar tmin = 1.f;
    return btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0.f, ray.m_lambda_max);
}

std::vector<GridBroadphase::Filed>& GridBroadphase::ListOf(int32_t cell) {
    return cell == kWideCell ? _wide : _cells[static_cast<size_t>(cell)];
}

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                               void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                               btDispatcher* dispatcher) {
    // destroyProxy takes this back with the same group test, so a proxy's filter group must not
    // change in between.
    if ((collisionFilterGroup & _pairingGroup) != 0) ++_pairingEntries;
    // While set, this flag makes Bullet skip the overlap search it otherwise runs during the
    // insert. It is cleared right after the call so that it affects nothing else.
    m_deferedcollide = !Pairing();
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr,
                                                             collisionFilterGroup, collisionFilterMask, dispatcher);
    m_deferedcollide = false;
    Entry& entry = _entries[proxy];
    entry = Entry{};
    entry.Proxy = proxy;
    const auto* object = static_cast<const btCollisionObject*>(userPtr);
    // userPtr must be a btCollisionObject. Its user pointer and index are copied before File,
    // which puts them in the list; later changes to them are not picked up here.
    entry.What = {object->getUserPointer(), object->getUserIndex()};
    File(entry);
    return proxy;
}

void GridBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (auto it = _entries.find(proxy); it != _entries.end()) {
        // Must come before the base call, which frees the proxy whose filter group is read below.
        Unfile(it->second);
        _entries.erase(it);
        if ((proxy->m_collisionFilterGroup & _pairingGroup) != 0 && _pairingEntries > 0) --_pairingEntries;
    }
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void GridBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* dispatcher) {
    const auto* tracked = static_cast<const btDbvtProxy*>(proxy);
    const btDbvtNode* leaf = tracked->leaf;
    // A copy, because the base call can change the leaf's volume in place.
    const btDbvtVolume before = leaf->volume;
    m_deferedcollide = !Pairing();
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = false;
    // The tree keeps a box a little larger than the entry's while it moves inside it.
    if (tracked->leaf == leaf && SameVolume(tracked->leaf->volume, before)) return;
    if (auto it = _entries.find(proxy); it != _entries.end()) Refile(it->second);
}

void GridBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    // Bullet's own step can move a resting proxy to its other tree with a tighter box and a new
    // leaf, without any setAabb call, so each filed copy is compared with its leaf.
    for (auto& [proxy, entry] : _entries) {
        const std::vector<Filed>& list = ListOf(entry.Cell);
        if (entry.Index >= list.size() || !SameVolume(list[entry.Index].Box, LeafOf(proxy))) Refile(entry);
    }
}

void GridBroadphase::Refile(Entry& entry) {
    const btDbvtVolume& now = LeafOf(entry.Proxy);
    const btVector3 centre = now.Center();
    const btVector3 half = now.Extents();
    int x = 0;
    int z = 0;
    const bool small = half.x() <= kCellSize && half.z() <= kCellSize && CellOf(centre.x(), x) && CellOf(centre.z(), z);
    const int32_t cell = small ? z * kCellsPerSide + x : kWideCell;
    if (cell != entry.Cell) {
        // Unfile needs the old Cell and Index, which File overwrites.
        Unfile(entry);
        File(entry);
        return;
    }
    ListOf(entry.Cell)[entry.Index].Box = now;
    ++_version;
    if (small) _reach = std::max({_reach, half.x(), half.z()});
}

void GridBroadphase::File(Entry& entry) {
    ++_version;
    const btDbvtVolume& leaf = LeafOf(entry.Proxy);
    const btVector3 centre = leaf.Center();
    const btVector3 half = leaf.Extents();
    int x = 0;
    int z = 0;
    // Only the centre picks the cell: x = 3, z = 2 gives 2 * kCellsPerSide + 3. A box can
    // therefore stick out of its cell by up to _reach, which only grows here and stays within
    // kCellSize.
    const bool small = half.x() <= kCellSize && half.z() <= kCellSize && CellOf(centre.x(), x) && CellOf(centre.z(), z);
    entry.Cell = small ? z * kCellsPerSide + x : kWideCell;
    if (small) _reach = std::max({_reach, half.x(), half.z()});
    std::vector<Filed>& list = ListOf(entry.Cell);
    entry.Index = list.size();
    // The list keeps the entry's address, so entries must stay where they are in memory while
    // filed.
    list.push_back({leaf, &entry, entry.What});
}

void GridBroadphase::Unfile(Entry& entry) {
    std::vector<Filed>& list = ListOf(entry.Cell);
    // An entry that is not in the list is left alone.
    if (entry.Index >= list.size() || list[entry.Index].Owner != &entry) return;
    ++_version;
    // The last item fills the gap and its owner learns the new place: removing index 1 of 4 moves
    // item 3 to 1. This avoids shifting the rest, but the order in a list is not kept.
    if (entry.Index + 1 != list.size()) {
        list[entry.Index] = list.back();
        list[entry.Index].Owner->Index = entry.Index;
    }
    list.pop_back();
}

}  // namespace Platform::Physics::Detail
