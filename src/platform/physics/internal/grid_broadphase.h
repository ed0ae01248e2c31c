#pragma once
// Bullet's tree broadphase that also files every entry in a flat grid over the ground plane
// (x and z), kept up to date as entries come, go and move. Small queries (a unit looking round
// itself, a short look-ahead ray) read a few cells instead of walking the tree from its root,
// which with hundreds of moving units is most of their cost. Entries are filed by the box the
// tree keeps for them, and a query keeps of a cell's entries those the tree's own box or ray test
// passes, so it finds the very entries the tree walk finds (a ray grazing a box's face is missed
// by both alike); every query sorts what it found, so the order they come in changes nothing.
//
// Private to src/platform/physics/, like physics_world.h.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Platform::Physics::Detail {

class GridBroadphase final : public btDbvtBroadphase {
public:
    // Cells are this wide; an entry over more cells than kMaxCellsPerEntry (the ground, a wall
    // round the field) or reaching past the grid's edge is kept in a list every query reads.
    static constexpr float kCellSize = 2.f;
    static constexpr int kCellsPerSide = 96;  // the grid spans ±96 around the origin
    static constexpr int kMaxCellsPerEntry = 16;
    // A query over more cells than this walks the tree instead.
    static constexpr int kMaxCellsPerQuery = 64;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

    // Hands `process` every entry whose box may touch [min, max], each once; false (and nothing
    // handed out) when the box is too big for the grid: walk the tree then.
    template <typename Process>
    bool Gather(const btVector3& min, const btVector3& max, Process&& process) {
        CellRange range;
        if (!RangeOf(min, max, range) || range.Count() > kMaxCellsPerQuery) return false;
        ++_stamp;
        for (Entry* entry : _wide) Visit(*entry, process);
        for (int z = range.Z0; z <= range.Z1; ++z)
            for (int x = range.X0; x <= range.X1; ++x)
                for (Entry* entry : _cells[static_cast<size_t>(z * kCellsPerSide + x)]) Visit(*entry, process);
        return true;
    }

    [[nodiscard]] size_t WideCount() const { return _wide.size(); }

    // The tree's tests of an entry's box: against a box, and against a ray (swept by an inflate
    // box) as the tree walk tests each node.
    [[nodiscard]] static bool LeafTouchesBox(const btBroadphaseProxy* proxy, const btVector3& min,
                                             const btVector3& max);
    [[nodiscard]] static bool LeafMeetsRay(const btBroadphaseProxy* proxy, const btVector3& from,
                                           const btBroadphaseRayCallback& ray, const btVector3& inflateMin,
                                           const btVector3& inflateMax);

private:
    struct CellRange {
        int X0 = 0, Z0 = 0, X1 = -1, Z1 = -1;
        [[nodiscard]] int Count() const { return (X1 - X0 + 1) * (Z1 - Z0 + 1); }
        friend bool operator==(const CellRange&, const CellRange&) = default;
    };
    struct Entry {
        btBroadphaseProxy* Proxy = nullptr;
        CellRange Range;
        bool Wide = false;
        uint64_t Stamp = 0;
    };

    template <typename Process>
    void Visit(Entry& entry, Process& process) {
        if (entry.Stamp == _stamp) return;
        entry.Stamp = _stamp;
        process(entry.Proxy);
    }

    // The cells a box lies over; false when it reaches past the grid (or is not a box at all).
    [[nodiscard]] static bool RangeOf(const btVector3& min, const btVector3& max, CellRange& range);
    [[nodiscard]] static const btDbvtVolume& LeafOf(const btBroadphaseProxy* proxy);
    void File(Entry& entry, const btVector3& min, const btVector3& max);
    void Unfile(Entry& entry);

    std::vector<std::vector<Entry*>> _cells = std::vector<std::vector<Entry*>>(kCellsPerSide * kCellsPerSide);
    std::vector<Entry*> _wide;
    std::unordered_map<const btBroadphaseProxy*, Entry> _entries;
    uint64_t _stamp = 0;
};

}  // namespace Platform::Physics::Detail
