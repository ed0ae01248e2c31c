#pragma once
// Bullet's tree broadphase with a flat grid over the ground plane (x and z) beside it. Small
// queries (a unit looking round itself, a short look-ahead ray) read a few cells instead of
// walking the tree from its root, which with hundreds of moving units is most of their cost.
//
// Every entry is filed once, by the centre of the box the tree keeps for it, with a copy of that
// box, and kept up to date as entries come, go and move (also when the step moves entries at rest
// into the tree of resting ones with their exact boxes). A query reads the cells its box covers
// widened by the largest half size ever filed, and keeps the entries whose box meets its own by
// the tree's own test, so it finds the very entries the tree walk finds (a ray grazing a box's
// face is missed by both alike). Every query sorts what it found, so the order they come in
// changes nothing. Each filed box also carries its collision object's user pointer and index
// (set before the object joins the world and never changed after), so a query reads what an
// entry stands for from the cell itself instead of through the entry, its proxy and its object.
//
// Pairs: only an entry of `pairingGroup` (a simulated body) can make a pair with anything. While
// there is none, moves and new entries skip the tree's search for new pairs, which could only
// come up empty.
//
// Private to src/platform/physics/, like physics_world.h.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Platform::Physics::Detail {

class GridBroadphase final : public btDbvtBroadphase {
public:
    // Cells are this wide; an entry whose box is more than a cell wide on either side of its
    // centre (the ground, a wall round the field), or centred off the grid, is in a list every
    // query reads.
    static constexpr float kCellSize = 2.f;
    static constexpr int kCellsPerSide = 96;  // the grid spans ±96 around the origin
    // A query over more cells than this (its box widened as above) walks the tree instead.
    static constexpr int kMaxCellsPerQuery = 144;

    struct CellRange {
        int X0 = 0, Z0 = 0, X1 = -1, Z1 = -1;
        [[nodiscard]] int Count() const { return (X1 - X0 + 1) * (Z1 - Z0 + 1); }
    };
    // The cells of [x0, x1] × [z0, z1], cut to the grid; false for a non-number.
    [[nodiscard]] static bool RangeOf(float x0, float z0, float x1, float z1, CellRange& range);

    explicit GridBroadphase(int pairingGroup) : _pairingGroup(pairingGroup) {}

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    // The step moves entries that stood still for a while into the tree of resting ones, with
    // their exact boxes: the copies follow.
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    // What an entry stands for: its collision object's user pointer and user index.
    struct Client {
        void* User = nullptr;
        int Index = 0;
    };
    // Hands `process` every entry whose box (as the tree keeps it) touches [min, max], each once,
    // as its client with that box; false (and nothing handed out) when the box is too big for the grid: walk
    // the tree then.
    template <typename Process>
    bool Gather(const btVector3& min, const btVector3& max, Process&& process) {
        CellRange range;
        if (!RangeOf(min.x() - _reach, min.z() - _reach, max.x() + _reach, max.z() + _reach, range) ||
            range.Count() > kMaxCellsPerQuery)
            return false;
        const btDbvtVolume box = btDbvtVolume::FromMM(min, max);
        for (const Filed& filed : _wide)
            if (Intersect(filed.Box, box)) process(filed.What, filed.Box);
        for (int z = range.Z0; z <= range.Z1; ++z)
            for (int x = range.X0; x <= range.X1; ++x)
                for (const Filed& filed : _cells[static_cast<size_t>(z * kCellsPerSide + x)])
                    if (Intersect(filed.Box, box)) process(filed.What, filed.Box);
        return true;
    }

    // Whether Gather would answer a query over [min, max] (and not leave it to the tree walk).
    [[nodiscard]] bool Covers(const btVector3& min, const btVector3& max) const {
        CellRange range;
        return RangeOf(min.x() - _reach, min.z() - _reach, max.x() + _reach, max.z() + _reach, range) &&
               range.Count() <= kMaxCellsPerQuery;
    }
    // Hands `visit` every filed entry, in no particular order: its cell (kWideCell for the list
    // every query reads), its client and its box.
    template <typename Visit>
    void ForEachFiled(Visit&& visit) const {
        for (const auto& [proxy, entry] : _entries) {
            const std::vector<Filed>& list = entry.Cell == kWideCell ? _wide : _cells[static_cast<size_t>(entry.Cell)];
            visit(entry.Cell, entry.What, list[entry.Index].Box);
        }
    }
    // Goes up whenever an entry is filed, unfiled or its box changes.
    [[nodiscard]] uint64_t Version() const { return _version; }
    static constexpr int32_t kWideCell = -1;

    // The tree's test of an entry's box against a ray (swept by an inflate box), as the tree walk
    // tests each node.
    [[nodiscard]] static bool BoxMeetsRay(const btDbvtVolume& box, const btVector3& from,
                                          const btBroadphaseRayCallback& ray, const btVector3& inflateMin,
                                          const btVector3& inflateMax);

private:
    struct Entry;
    // An entry as filed: a copy of the box the tree keeps for it.
    struct Filed {
        btDbvtVolume Box;
        Entry* Owner = nullptr;
        Client What;
    };
    struct Entry {
        btBroadphaseProxy* Proxy = nullptr;
        Client What;
        int32_t Cell = kWideCell;  // or the wide list
        size_t Index = 0;          // in its cell's list
    };

    [[nodiscard]] static const btDbvtVolume& LeafOf(const btBroadphaseProxy* proxy);
    [[nodiscard]] std::vector<Filed>& ListOf(int32_t cell);
    // Whether new pairs need looking for now.
    [[nodiscard]] bool Pairing() const { return _pairingEntries > 0; }
    void File(Entry& entry);
    void Unfile(Entry& entry);
    // Brings the entry's filing up to its box as the tree keeps it now.
    void Refile(Entry& entry);

    int _pairingGroup = 0;
    size_t _pairingEntries = 0;
    std::unordered_map<const btBroadphaseProxy*, Entry> _entries;
    uint64_t _version = 0;
    float _reach = 0.f;  // the largest half size (x or z) of an entry ever filed in a cell
    std::vector<std::vector<Filed>> _cells = std::vector<std::vector<Filed>>(kCellsPerSide * kCellsPerSide);
    std::vector<Filed> _wide;
};

}  // namespace Platform::Physics::Detail
