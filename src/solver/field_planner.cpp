/*
 * Finds ways across a level's ground plan and turns them into candidate drags. A Grid marks which
 * points of the field are far enough from the blocks and which lie near a trap; Route snaps both
 * ends to free cells, searches between them and straightens the result. CandidateDrags builds one
 * Grid, chains routes through chosen stops, adds variants that end early or run on past a gate,
 * and filters them all through one lambda that drops short and repeated drags. Vector2 holds
 * ground positions here, so its y is the world's z.
 */
#include "solver/field_planner.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <set>
#include <string>

namespace Ironvale::Solver {

namespace {

using Platform::Vector2;

float Distance(Vector2 a, Vector2 b) { return Platform::Math::Length(a - b); }

float DistanceToBox(Vector2 p, const Block& b) {
    // On each axis at most one difference is positive, and both are negative between the sides, so
    // a point inside the box gets distance 0. For a box from (0, 0) to (2, 2) and the point (5,
    // 6), dx is 3, dz is 4 and the result 5.
    const float dx = std::max({b.Min.x - p.x, 0.f, p.x - b.Max.x});
    const float dz = std::max({b.Min.y - p.y, 0.f, p.y - b.Max.y});
    return std::sqrt(dx * dx + dz * dz);
}

float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = Platform::Math::Dot(ab, ab);
    // The clamp keeps the nearest point on the segment itself. A segment of zero length would
    // divide by zero, so it takes t = 0 and measures to `a`.
    const float t = len2 > 0.f ? std::clamp(Platform::Math::Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return Distance(p, a + ab * t);
}

// A raster of points over the field, stored row by row, with a free flag and an entry cost for
// each. It is filled once in the constructor and only read afterwards. It keeps a reference to the
// layout, which therefore has to outlive it.
class Grid {
public:
    Grid(const LevelLayout& layout, const PlannerOptions& o) : _layout(layout), _o(o) {
        _origin = layout.Field.Min + Vector2(o.EdgeMargin);
        const Vector2 size = layout.Field.Max - layout.Field.Min - Vector2(2.f * o.EdgeMargin);
        // One more point than steps, because both ends carry one: a field 11 wide, less two
        // margins of 0.5, leaves 10, which at a cell of 0.25 makes 41 points. A field narrower
        // than its margins still gets one cell.
        _w = std::max(1, static_cast<int>(std::floor(size.x / o.Cell)) + 1);
        _h = std::max(1, static_cast<int>(std::floor(size.y / o.Cell)) + 1);
        _free.resize(static_cast<size_t>(_w * _h));
        _cost.resize(_free.size(), 1.f);
        for (int z = 0; z < _h; ++z)
            for (int x = 0; x < _w; ++x) {
                const Vector2 p = Point(x, z);
                const size_t i = Index(x, z);
                _free[i] = std::ranges::all_of(layout.Blocks, [&](const Block& b) { return DistanceToBox(p, b) > o.Clearance; });
                // Trap cells stay passable but cost six times as much to enter, so the search
                // accepts a long detour first and crosses a trap only when the other ways cost
                // more or do not exist.
                for (const Place& place : layout.Places)
                    if (place.Kind == PlaceKind::Trap && Distance(p, place.At) < 1.6f) _cost[i] = 6.f;
            }
    }

    [[nodiscard]] Vector2 Point(int x, int z) const { return _origin + Vector2(static_cast<float>(x), static_cast<float>(z)) * _o.Cell; }
    [[nodiscard]] size_t Index(int x, int z) const { return static_cast<size_t>(z * _w + x); }
    [[nodiscard]] std::pair<int, int> CellOf(Vector2 p) const {
        // Rounds to the nearest grid point and clamps, so a position off the grid is answered by
        // the closest edge cell and the index is valid for the arrays.
        const int x = std::clamp(static_cast<int>(std::lround((p.x - _origin.x) / _o.Cell)), 0, _w - 1);
        const int z = std::clamp(static_cast<int>(std::lround((p.y - _origin.y) / _o.Cell)), 0, _h - 1);
        return {x, z};
    }
    // The free cell nearest to `p` (by rings), or none.
    [[nodiscard]] std::optional<std::pair<int, int>> NearestFree(Vector2 p) const {
        const auto [cx, cz] = CellOf(p);
        for (int r = 0; r < std::max(_w, _h); ++r) {
            std::optional<std::pair<int, int>> best;
            float bestD = 1e9f;
            for (int z = cz - r; z <= cz + r; ++z)
                for (int x = cx - r; x <= cx + r; ++x) {
                    if (x < 0 || z < 0 || x >= _w || z >= _h) continue;
                    // Only the rim of the square counts; its inside was covered by smaller r.
                    // Within one rim the smallest straight distance wins, and the first rim with a
                    // free cell ends the search.
                    if (std::max(std::abs(x - cx), std::abs(z - cz)) != r || !_free[Index(x, z)]) continue;
                    const float d = Distance(Point(x, z), p);
                    if (d < bestD) best = std::pair{x, z}, bestD = d;
                }
            if (best) return best;
        }
        return std::nullopt;
    }

    // A* over the 8-neighbour grid; the cells from start to goal.
    [[nodiscard]] std::vector<std::pair<int, int>> Search(std::pair<int, int> start, std::pair<int, int> goal) const {
        const size_t n = _free.size();
        std::vector<float> g(n, 1e30f);
        std::vector<int64_t> parent(n, -1);
        using Item = std::pair<float, int64_t>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        // The straight distance in cells never exceeds the real cost, since a step costs at least
        // its own length. That is what allows the search to stop as soon as the goal is taken from
        // the queue; cell costs below 1 would break it.
        const auto h = [&](int x, int z) { return std::hypot(static_cast<float>(x - goal.first), static_cast<float>(z - goal.second)); };
        g[Index(start.first, start.second)] = 0.f;
        open.emplace(h(start.first, start.second), static_cast<int64_t>(Index(start.first, start.second)));
        const size_t target = Index(goal.first, goal.second);
        while (!open.empty()) {
            const auto [f, at] = open.top();
            open.pop();
            const int x = static_cast<int>(at % _w);
            const int z = static_cast<int>(at / _w);
            if (static_cast<size_t>(at) == target) break;
            // A cell is queued again whenever a cheaper way to it is found, and the old entry
            // stays in the queue. Such an entry is recognised by its higher estimate and skipped;
            // the small margin absorbs float rounding.
            if (f > g[static_cast<size_t>(at)] + h(x, z) + 1e-4f) continue;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dz == 0) continue;
                    const int nx = x + dx, nz = z + dz;
                    if (nx < 0 || nz < 0 || nx >= _w || nz >= _h) continue;
                    const size_t ni = Index(nx, nz);
                    // A diagonal step also needs both cells beside it free, otherwise the path
                    // would cut across a block's corner.
                    if (!_free[ni] || (dx != 0 && dz != 0 && (!_free[Index(x + dx, z)] || !_free[Index(x, z + dz)]))) continue;
                    const float step = (dx != 0 && dz != 0 ? 1.41421356f : 1.f) * _cost[ni];
                    if (g[static_cast<size_t>(at)] + step < g[ni]) {
                        g[ni] = g[static_cast<size_t>(at)] + step;
                        parent[ni] = at;
                        open.emplace(g[ni] + h(nx, nz), static_cast<int64_t>(ni));
                    }
                }
        }
        std::vector<std::pair<int, int>> cells;
        // A goal without a parent was not reached, except when it is the start itself, which gives
        // a path of one cell.
        if (parent[target] < 0 && target != Index(start.first, start.second)) return cells;
        for (int64_t at = static_cast<int64_t>(target); at >= 0; at = parent[static_cast<size_t>(at)])
            cells.emplace_back(static_cast<int>(at % _w), static_cast<int>(at / _w));
        std::ranges::reverse(cells);
        return cells;
    }

    // Whether the straight line a–b keeps the clearance and passes no trap the grid avoids.
    [[nodiscard]] bool Clear(Vector2 a, Vector2 b) const {
        const float len = Distance(a, b);
        // Samples lie at most half a cell apart: a line of length 1 with a cell of 0.25 is tested
        // at 9 points. The minimum of one step avoids a division by zero when both ends coincide.
        const int steps = std::max(1, static_cast<int>(std::ceil(len / (_o.Cell * 0.5f))));
        for (int i = 0; i <= steps; ++i) {
            const auto [x, z] = CellOf(Platform::Math::Mix(a, b, static_cast<float>(i) / static_cast<float>(steps)));
            // Costly cells count as blocked here, or straightening would pull the path back over a
            // trap the search had gone around.
            if (!_free[Index(x, z)] || _cost[Index(x, z)] > 1.f) return false;
        }
        return true;
    }
    [[nodiscard]] bool FreeAt(Vector2 p) const {
        const auto [x, z] = CellOf(p);
        return _free[Index(x, z)];
    }

private:
    const LevelLayout& _layout;
    PlannerOptions _o;
    Vector2 _origin{0.f};
    int _w = 1, _h = 1;
    std::vector<bool> _free;
    std::vector<float> _cost;
};

std::vector<Vector2> Route(const Grid& grid, Vector2 from, Vector2 to) {
    const auto start = grid.NearestFree(from);
    const auto goal = grid.NearestFree(to);
    if (!start || !goal) return {};
    const auto cells = grid.Search(*start, *goal);
    if (cells.empty()) return {};
    std::vector<Vector2> raw;
    raw.push_back(from);
    for (const auto& [x, z] : cells) raw.push_back(grid.Point(x, z));
    // When the target's own cell is blocked, the path ends at the nearest free cell instead of the
    // target.
    if (grid.FreeAt(to)) raw.push_back(to);
    // Pull the string: keep a point only where the straight way past it is blocked.
    std::vector<Vector2> out{raw.front()};
    size_t i = 0;
    while (i + 1 < raw.size()) {
        // Tries the farthest point first and steps back. The direct neighbour is accepted
        // untested, which guarantees progress even inside a trap's costly cells, where Clear
        // fails.
        size_t j = raw.size() - 1;
        while (j > i + 1 && !grid.Clear(raw[i], raw[j])) --j;
        out.push_back(raw[j]);
        i = j;
    }
    return out;
}

float Length(const std::vector<Vector2>& points) {
    float total = 0.f;
    for (size_t i = 1; i < points.size(); ++i) total += Distance(points[i - 1], points[i]);
    return total;
}

// The polyline cut `shorter` units before its end.
std::vector<Vector2> CutShort(std::vector<Vector2> points, float shorter) {
    float left = Length(points) - shorter;
    // Too little would remain to be worth a drag. An empty path has length 0 and, with a positive
    // `shorter`, also leaves here, before front() is read.
    if (left <= 0.5f) return {};
    std::vector<Vector2> out{points.front()};
    for (size_t i = 1; i < points.size(); ++i) {
        const float piece = Distance(points[i - 1], points[i]);
        // The cut falls in this piece. With pieces of 2 and 4 and `shorter` 2.5, 3.5 units remain;
        // the first piece uses 2, and the second is cut at 1.5 / 4 = 0.375 of its length.
        if (piece >= left) {
            out.push_back(Platform::Math::Mix(points[i - 1], points[i], left / piece));
            return out;
        }
        left -= piece;
        out.push_back(points[i]);
    }
    return out;
}

}  // namespace

std::vector<Vector2> FieldPath(const LevelLayout& layout, Vector2 from, Vector2 to, const PlannerOptions& options) {
    const Grid grid(layout, options);
    return Route(grid, from, to);
}

std::vector<Drag> CandidateDrags(const LevelLayout& layout, const PlannerOptions& options) {
    const Grid grid(layout, options);
    // These lists point into layout.Places and need it to stay unchanged during the call.
    std::vector<const Place*> targets;  // every place a path may head for
    std::vector<const Place*> via;      // places worth passing on the way
    std::vector<const Place*> pickups;
    for (const Place& p : layout.Places) {
        if (p.Kind == PlaceKind::Trap) continue;
        targets.push_back(&p);
        if (p.Kind != PlaceKind::Enemy) via.push_back(&p);
        if (p.Kind == PlaceKind::Pickup || p.Kind == PlaceKind::SpeedPad) pickups.push_back(&p);
    }

    std::vector<Drag> drags;
    std::set<std::pair<std::string, std::vector<std::pair<long, long>>>> seen;
    const auto add = [&](const PlayerStart& start, std::vector<Vector2> points, std::string label) {
        if (points.size() < 2 || Length(points) < 0.6f) return;
        std::vector<std::pair<long, long>> key;
        for (const Vector2& p : points) key.emplace_back(std::lround(p.x * 10), std::lround(p.y * 10));
        // Points are compared in tenths of a unit, so 1.19 and 1.23 count as equal. The first drag
        // of its kind keeps its label, which makes the order of the add calls matter.
        if (!seen.emplace(start.Name, key).second) return;
        Drag d;
        d.From = start.Name;
        d.Label = std::move(label);
        // What the path passes over, in the layout's order.
        for (const Place* p : via) {
            for (size_t i = 1; i < points.size(); ++i)
                if (DistanceToSegment(p->At, points[i - 1], points[i]) < 0.7f) {
                    d.Uses.push_back(p->Name);
                    break;
                }
        }
        // At 7 units per second a path of 14 takes 2 seconds; one of 2 units would take 0.29 and
        // is raised to 0.6.
        d.Seconds = std::clamp(static_cast<double>(Length(points) / options.FingerSpeed), 0.6, 5.0);
        // The finger goes down on the spawn point: the drag's first point is where it leaves it.
        d.To.assign(points.begin() + 1, points.end());
        drags.push_back(std::move(d));
    };
    const auto through = [&](const PlayerStart& start, const std::vector<const Place*>& stops) {
        std::vector<Vector2> points{start.At};
        for (const Place* stop : stops) {
            // Each leg starts where the last one really ended, which may be beside a blocked stop.
            // Its first point repeats that end and is left out below; one unreachable stop
            // discards the whole path.
            const auto leg = Route(grid, points.back(), stop->At);
            if (leg.empty()) return std::vector<Vector2>{};
            points.insert(points.end(), leg.begin() + 1, leg.end());
        }
        return points;
    };

    std::vector<PlayerStart> players = layout.Players;
    for (const PlayerStart& start : players) {
        for (const Place* t : targets) {
            const auto points = through(start, {t});
            add(start, points, t->Name);
            // For an enemy 8 units away along the path this drag is 5.5 long, and the mage's extra
            // one 4.8. A path too short to cut comes back empty and add drops it.
            if (t->Kind == PlaceKind::Enemy) add(start, CutShort(points, options.StandOff), "short of " + t->Name);
            if (t->Kind == PlaceKind::Enemy && start.Unit == "Mage")
                add(start, CutShort(points, options.MageStandOff), "in reach of " + t->Name);
            // Through a gate: on past it, away from the side the unit comes from.
            if (t->Kind == PlaceKind::Gate && points.size() >= 2) {
                // The direction is that of the last stretch before the gate. The tiny offset keeps
                // Normalize from getting a zero vector when that stretch has no length.
                const Vector2 dir = Platform::Math::Normalize(t->At - points[points.size() - 2] + Vector2(0.f, 1e-3f));
                auto beyond = points;
                const Vector2 past = t->At + dir * 2.5f;
                if (grid.FreeAt(past)) {
                    beyond.push_back(past);
                    add(start, beyond, "through " + t->Name);
                }
            }
        }
        for (const Place* a : via)
            for (const Place* b : targets)
                if (a != b) add(start, through(start, {a, b}), a->Name + " > " + b->Name);
        // Every pickup, nearest first, then each enemy.
        if (pickups.size() > 1) {
            std::vector<const Place*> order;
            std::vector<const Place*> left = pickups;
            Vector2 at = start.At;
            while (!left.empty()) {
                // Greedy choice by straight distance from the last pickup, not by route length:
                // from 0, pickups at 3, 5 and -4 on one line are taken as 3, 5, -4.
                auto next = std::ranges::min_element(left, [&](const Place* x, const Place* y) { return Distance(x->At, at) < Distance(y->At, at); });
                order.push_back(*next);
                at = (*next)->At;
                left.erase(next);
            }
            for (const Place* t : targets) {
                if (t->Kind != PlaceKind::Enemy) continue;
                auto stops = order;
                stops.push_back(t);
                std::string label;
                for (const Place* s : stops) label += (label.empty() ? "" : " > ") + s->Name;
                add(start, through(start, stops), label);
            }
        }
    }
    return drags;
}

}  // namespace Ironvale::Solver
