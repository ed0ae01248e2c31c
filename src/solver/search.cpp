/*
 * Finds a winning plan by playing candidate drags, first alone and then as ever longer sequences,
 * and afterwards measures how often plans of each length win. `Solve` clamps the options and hands
 * them to a `Search`, whose `Run` goes through the round counts: `Queue` orders the plans,
 * `PlayAll` plays them in batches, and `Score` rates each result, which in turn orders the next,
 * longer queue. Plans travel as lists of indexes into `_drags` and become real drags only for
 * playing and for the report. `SamplePassRates` has to follow the loop, because it builds on the
 * loop's exact counts and on the outcomes kept in `_played`.
 */
#include "solver/search.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <numeric>
#include <random>
#include <set>

#include "platform/assets/json.h"
#include "solver/field_planner.h"

namespace Ironvale::Solver {

namespace {

using Clock = std::chrono::steady_clock;

// The share of the budget the search may take; the rest is kept for the pass-rate sampling.
constexpr double SearchShare = 0.75;

// `Drags` holds indexes into `Search::_drags`, one per round in playing order. `Score` and
// `Signature` are filled by `Search::Score` and serve to order later plans; they do not decide
// whether a plan won.
struct Node {
    std::vector<int32_t> Drags;
    Outcome Result;
    double Score = 0.0;
    std::string Signature;
};

// One object serves one `Run`: the clock starts in the constructor, and the report, the cache and
// the cut flag fill up from there. The layout and the playthroughs are held by reference, so both
// must outlive the object.
class Search {
public:
    Search(const LevelLayout& layout, Playthroughs& plays, const SolveOptions& options)
        : _layout(layout), _plays(plays), _o(options), _start(Clock::now()) {
        _drags = CandidateDrags(layout);
        _report.Level = layout.Level;
        _report.CandidateDrags = static_cast<int32_t>(_drags.size());
        _report.Seed = options.Seed;
        _report.Jobs = plays.Options().Jobs;
        // With no bound given, a level with 4 player units is searched up to 4 rounds.
        _report.MaxRounds = options.MaxRounds > 0 ? options.MaxRounds : static_cast<int32_t>(layout.Players.size());
    }

    SolveReport Run() {
        std::map<int32_t, std::pair<int64_t, int64_t>> exact;  // rounds -> (plans, won) when searched through
        std::vector<Node> parents;
        for (int32_t rounds = 1; rounds <= _report.MaxRounds; ++rounds) {
            std::vector<std::vector<int32_t>> queue = Queue(rounds, parents);
            // Nothing can be played at this length: there are no candidate drags, no shorter plan
            // ended undecided, or the undecided ones have used up their spawns. `parents` stays as
            // it is, so longer lengths come out empty too and are ruled out the same way, with 0
            // plans on record.
            if (queue.empty()) {
                _report.RuledOut.push_back(rounds);
                exact[rounds] = {0, 0};
                continue;
            }
            std::vector<Node> played;
            std::optional<size_t> winner;
            bool cut = false;
            // The budget is looked at before each slice, and the slice that holds a win is still
            // stored in full. With a batch of 24, a queue of 60 plans is played as 0 to 24, 24 to
            // 48 and 48 to 60.
            for (size_t at = 0; at < queue.size() && !winner; at += static_cast<size_t>(_o.Batch)) {
                if (OutOfBudget(SearchShare)) {
                    cut = true;
                    break;
                }
                const size_t end = std::min(queue.size(), at + static_cast<size_t>(_o.Batch));
                std::vector<Node> batch = PlayAll({queue.begin() + static_cast<std::ptrdiff_t>(at), queue.begin() + static_cast<std::ptrdiff_t>(end)});
                for (Node& n : batch) {
                    // `played.size()` is read before the push, so it is the index this node is
                    // about to get. The `!winner` test keeps the first win in queue order when a
                    // batch holds several.
                    if (n.Result.Won() && !winner) winner = played.size();
                    played.push_back(std::move(n));
                }
            }
            if (winner) {
                const Node& w = played[*winner];
                _report.Won = true;
                // The outcome tells how many rounds the win took, and drags beyond that are left
                // off the reported plan. The lower bound of 1 keeps the first drag even if the
                // outcome counts 0 rounds.
                _report.FewestRounds = std::max(1, w.Result.Rounds);
                for (int32_t i = 0; i < _report.FewestRounds && i < static_cast<int32_t>(w.Drags.size()); ++i)
                    _report.Winner.Rounds.push_back(_drags[static_cast<size_t>(w.Drags[static_cast<size_t>(i)])]);
                _report.WinSeconds = w.Result.FinishSeconds;
                _report.StoppedBy = "win";
                break;
            }
            // A length that was cut goes into neither `RuledOut` nor `exact`, because part of its
            // queue was not played. `SamplePassRates` then finds it missing from `exact` and
            // measures it itself.
            if (cut) {
                _report.StoppedBy = _evaluationsCut ? "evaluations" : "budget";
                break;
            }
            _report.RuledOut.push_back(rounds);
            exact[rounds] = {static_cast<int64_t>(played.size()), 0};
            // Single drags are ranked once, for the order of later rounds.
            if (rounds == 1) RankDrags(played);
            // Each played node carries its full drag list, so the previous parents can go. The
            // undecided nodes are moved out of `played`, which must not be read for their contents
            // afterwards; its size already went into `exact`.
            parents.clear();
            for (Node& n : played)
                if (n.Result.Kind == Result::Undecided) parents.push_back(std::move(n));
        }
        if (_report.StoppedBy.empty()) _report.StoppedBy = "searched";
        // Without a win `FewestRounds` is 0, the loop does nothing and the flag stays false. A win
        // in 3 rounds needs both 1 and 2 in `RuledOut`.
        _report.FewerRuledOut = _report.Won;
        for (int32_t r = 1; r < _report.FewestRounds; ++r)
            if (std::ranges::find(_report.RuledOut, r) == _report.RuledOut.end()) _report.FewerRuledOut = false;
        SamplePassRates(exact);
        // Read after the sampling, so that both figures cover the search and the sampling
        // together.
        _report.Evaluations = _plays.Played();
        _report.WallSeconds = Seconds();
        return _report;
    }

private:
    [[nodiscard]] double Seconds() const { return std::chrono::duration<double>(Clock::now() - _start).count(); }

    // The evaluation bound is tested first, so it is the one reported when both are reached. With
    // 200 evaluations, 60 seconds and a share of 0.75, the search stops at 150 playthroughs or 45
    // seconds. The sampling passes 1.0 and can use what the search left over.
    bool OutOfBudget(double share) {
        if (_o.MaxEvaluations > 0 && _plays.Played() >= static_cast<int64_t>(static_cast<double>(_o.MaxEvaluations) * share)) {
            _evaluationsCut = true;
            return true;
        }
        return Seconds() >= _o.BudgetSeconds * share;
    }

    // Plans already played are not played again (the sampling often draws what the search played).
    std::vector<Node> PlayAll(const std::vector<std::vector<int32_t>>& plans) {
        // The result has one node per plan in the order given, repeats included; `SamplePassRates`
        // relies on this to match nodes with `drawRounds`. Just the plans new to both the cache
        // and this call are handed to `Play`.
        std::vector<Plan> scripts;
        std::vector<size_t> fresh;
        for (size_t i = 0; i < plans.size(); ++i)
            if (!_played.contains(plans[i]) && std::ranges::find(fresh, i) == fresh.end() &&
                std::ranges::none_of(fresh, [&](size_t f) { return plans[f] == plans[i]; })) {
                fresh.push_back(i);
                scripts.push_back(ToPlan(plans[i]));
            }
        std::vector<Outcome> outcomes = _plays.Play(scripts);
        // `scripts` and `fresh` grow together, so outcome k belongs to plan `fresh[k]`. This needs
        // `Play` to return one outcome per script, in the same order.
        for (size_t k = 0; k < fresh.size(); ++k) _played[plans[fresh[k]]] = outcomes[k];
        std::vector<Node> nodes;
        for (size_t i = 0; i < plans.size(); ++i) {
            Node n;
            n.Drags = plans[i];
            n.Result = _played[plans[i]];
            if (n.Result.Kind == Result::Broken && _report.Broken.size() < 5) _report.Broken.push_back(n.Result.Error);
            Score(n);
            nodes.push_back(std::move(n));
        }
        return nodes;
    }

    [[nodiscard]] Plan ToPlan(const std::vector<int32_t>& drags) const {
        Plan plan;
        for (const int32_t d : drags) plan.Rounds.push_back(_drags[static_cast<size_t>(d)]);
        return plan;
    }

    // How much the plan's last round did, and what tells it apart from another.
    void Score(Node& n) const {
        // A playthrough with no round on record is rated with a default `RoundOutcome`, since
        // `back()` must not be called on an empty list.
        const RoundOutcome last = n.Result.PerRound.empty() ? RoundOutcome{} : n.Result.PerRound.back();
        std::set<std::string> uses;
        for (const int32_t d : n.Drags) uses.insert(_drags[static_cast<size_t>(d)].Uses.begin(), _drags[static_cast<size_t>(d)].Uses.end());
        bool holdsButton = false;
        for (const Place& p : _layout.Places)
            if (p.Kind == PlaceKind::Button && uses.contains(p.Name)) holdsButton = true;
        // Two enemies dead, 30 damage, one player unit dead, a button held and 3 different objects
        // used give 200 + 30 - 20 + 60 + 15 = 285. Kills and damage come from the last round
        // alone, while `uses` gathers the objects of the whole plan.
        n.Score = 100.0 * last.EnemiesDead + last.EnemyDamage - 20.0 * last.PlayersDead + (holdsButton ? 60.0 : 0.0) +
                  5.0 * static_cast<double>(uses.size());
        // Equal signatures mean the same deaths and damage in the last round and the same objects
        // over the whole plan. The set lists names in sorted order, so the order in which the
        // drags used them makes no difference.
        n.Signature = last.Deaths + "|" + std::to_string(last.EnemyDamage) + "|";
        for (const std::string& u : uses) n.Signature += u + ",";
    }

    // Turns the one-round results into a rank per drag: if drag 5 scored highest, `_dragRank[5]`
    // becomes 0. The stable sort leaves equal scores in candidate order, which keeps the ranking
    // repeatable. `Run` calls this once all single drags were played without a win.
    void RankDrags(const std::vector<Node>& singles) {
        std::vector<size_t> order(singles.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::ranges::stable_sort(order, [&](size_t a, size_t b) { return singles[a].Score > singles[b].Score; });
        _dragRank.assign(_drags.size(), static_cast<int32_t>(_drags.size()));
        for (size_t r = 0; r < order.size(); ++r) _dragRank[static_cast<size_t>(singles[order[r]].Drags.front())] = static_cast<int32_t>(r);
    }

    // Every plan of `rounds` rounds, best first.
    [[nodiscard]] std::vector<std::vector<int32_t>> Queue(int32_t rounds, std::vector<Node>& parents) const {
        std::vector<std::vector<int32_t>> queue;
        if (rounds == 1) {
            for (size_t d = 0; d < _drags.size(); ++d) queue.push_back({static_cast<int32_t>(d)});
            return queue;
        }
        // Parents best first; one that ran exactly like a better one goes to the back.
        std::ranges::stable_sort(parents, [](const Node& a, const Node& b) { return a.Score > b.Score; });
        // The parents are sorted by now, so the first one with a given signature is also the best
        // scored. Repeats are moved back rather than dropped, because the length counts as ruled
        // out only when its whole queue was played.
        std::set<std::string> seen;
        std::vector<size_t> firsts, repeats;
        for (size_t i = 0; i < parents.size(); ++i) (seen.insert(parents[i].Signature).second ? firsts : repeats).push_back(i);
        firsts.insert(firsts.end(), repeats.begin(), repeats.end());
        struct Entry {
            int64_t Key;
            size_t Parent;
            int32_t Drag;
        };
        std::vector<Entry> entries;
        for (size_t rank = 0; rank < firsts.size(); ++rank) {
            const Node& p = parents[firsts[rank]];
            std::set<std::string> used;
            for (const int32_t d : p.Drags) used.insert(_drags[static_cast<size_t>(d)].From);
            for (size_t d = 0; d < _drags.size(); ++d) {
                if (used.contains(_drags[d].From)) continue;
                // Adding the two ranks mixes good parents with good drags instead of exhausting
                // one parent first. Parent 0 with drag rank 2 and parent 2 with drag rank 0 both
                // get key 2, and the sort below then puts parent 0 first.
                entries.push_back({static_cast<int64_t>(rank) + _dragRank[d], rank, static_cast<int32_t>(d)});
            }
        }
        std::ranges::stable_sort(entries, [](const Entry& a, const Entry& b) { return std::tie(a.Key, a.Parent) < std::tie(b.Key, b.Parent); });
        for (const Entry& e : entries) {
            std::vector<int32_t> plan = parents[firsts[e.Parent]].Drags;
            plan.push_back(e.Drag);
            queue.push_back(std::move(plan));
        }
        return queue;
    }

    // Every plan of `rounds` rounds with distinct spawns, in order, stopping past `limit`.
    void Enumerate(int32_t rounds, std::vector<int32_t> prefix, std::vector<std::vector<int32_t>>& out, size_t limit) const {
        // The limit lets a caller ask whether there are too many plans without listing them all.
        // With 16 samples `SamplePassRates` passes 17, so 17 results mean more than 16 exist.
        if (out.size() >= limit) return;
        if (static_cast<int32_t>(prefix.size()) == rounds) {
            out.push_back(prefix);
            return;
        }
        for (size_t d = 0; d < _drags.size() && out.size() < limit; ++d) {
            if (std::ranges::any_of(prefix, [&](int32_t p) { return _drags[static_cast<size_t>(p)].From == _drags[d].From; })) continue;
            prefix.push_back(static_cast<int32_t>(d));
            Enumerate(rounds, prefix, out, limit);
            prefix.pop_back();
        }
    }

    // A random plan of `rounds` rounds: each round a drag of a spawn not used yet.
    [[nodiscard]] std::vector<int32_t> RandomPlan(int32_t rounds, std::mt19937_64& random) const {
        std::vector<int32_t> plan;
        std::set<std::string> used;
        for (int32_t r = 0; r < rounds; ++r) {
            std::vector<int32_t> open;
            for (size_t d = 0; d < _drags.size(); ++d)
                if (!used.contains(_drags[d].From)) open.push_back(static_cast<int32_t>(d));
            if (open.empty()) break;
            // The raw generator output is reduced by hand because the sequence of
            // `std::mt19937_64` is fixed by the standard, while the results of the library's
            // distributions may differ between implementations. `open` is not empty here, so the
            // remainder is defined.
            const int32_t pick = open[static_cast<size_t>(random() % open.size())];
            plan.push_back(pick);
            used.insert(_drags[static_cast<size_t>(pick)].From);
        }
        return plan;
    }

    // Works in three steps: collect the plans for each length missing from `exact`, play them in
    // batches, then write one `PassRate` per length up to `top`. Short lengths are played first,
    // so a spent budget leaves the longest ones with few plans or none.
    void SamplePassRates(const std::map<int32_t, std::pair<int64_t, int64_t>>& exact) {
        std::mt19937_64 random(_o.Seed * 0x9E3779B97F4A7C15ull + 1);
        const int32_t top = _report.Won ? std::max(_report.FewestRounds, _report.MaxRounds) : _report.MaxRounds;
        // Every draw first, so that the numbers drawn do not depend on what the budget cut.
        std::vector<std::vector<int32_t>> draws;
        std::vector<int32_t> drawRounds;
        std::set<int32_t> enumerated;
        for (int32_t rounds = 1; rounds <= top; ++rounds) {
            if (exact.contains(rounds)) continue;
            // No more plans than samples: all of them, and the figure is exact.
            std::vector<std::vector<int32_t>> all;
            Enumerate(rounds, {}, all, static_cast<size_t>(_o.Samples) + 1);
            // One round: the candidate drags themselves, always all of them.
            if (rounds == 1) all.clear(), Enumerate(rounds, {}, all, _drags.size() + 1);
            if (rounds == 1 || all.size() <= static_cast<size_t>(_o.Samples)) {
                enumerated.insert(rounds);
                for (auto& plan : all) {
                    draws.push_back(std::move(plan));
                    drawRounds.push_back(rounds);
                }
                continue;
            }
            // The same plan may be drawn more than once. Each draw counts in the rate, but
            // `PlayAll` takes the repeats from the cache, so they cost no further playthrough.
            for (int32_t i = 0; i < _o.Samples; ++i) {
                draws.push_back(RandomPlan(rounds, random));
                drawRounds.push_back(rounds);
            }
        }
        std::map<int32_t, PassRate> rates;
        for (const auto& [rounds, counts] : exact) rates[rounds] = {rounds, counts.first, counts.second, true};
        for (size_t at = 0; at < draws.size(); at += static_cast<size_t>(_o.Batch)) {
            if (OutOfBudget(1.0)) break;
            const size_t end = std::min(draws.size(), at + static_cast<size_t>(_o.Batch));
            std::vector<std::vector<int32_t>> batch(draws.begin() + static_cast<std::ptrdiff_t>(at), draws.begin() + static_cast<std::ptrdiff_t>(end));
            const std::vector<Node> nodes = PlayAll(batch);
            for (size_t i = 0; i < nodes.size(); ++i) {
                // The record is created at the first played draw of its length. A length the
                // budget never reached has none, and the last loop gives it 0 plans.
                PassRate& rate = rates[drawRounds[at + i]];
                rate.Rounds = drawRounds[at + i];
                ++rate.Plans;
                if (nodes[i].Result.Won()) ++rate.Won;
            }
        }
        for (int32_t rounds = 1; rounds <= top; ++rounds) {
            PassRate rate = rates.contains(rounds) ? rates[rounds] : PassRate{rounds, 0, 0, false};
            rate.Rounds = rounds;
            if (enumerated.contains(rounds)) {
                // All plans of this length were lined up, but the figure is exact only if the
                // budget let each of them be played: with 12 lined up and 8 played, `Exact` is
                // false.
                const int64_t all = std::ranges::count(drawRounds, rounds);
                rate.Exact = rate.Plans == all;
            }
            _report.PassRates.push_back(rate);
        }
    }

    const LevelLayout& _layout;
    Playthroughs& _plays;
    SolveOptions _o;
    Clock::time_point _start;
    std::vector<Drag> _drags;
    // Indexed like `_drags`, with 0 as the best rank. It is empty until `RankDrags` has run, and
    // `Queue` reads it only when there are parents, which come from a finished first round.
    std::vector<int32_t> _dragRank;
    SolveReport _report;
    bool _evaluationsCut = false;
    // The key is the ordered index list, so {1, 2} and {2, 1} are separate plans. The indexes stay
    // valid because `_drags` does not change after the constructor.
    std::map<std::vector<int32_t>, Outcome> _played;
};

// Coordinates and seconds are rounded to three decimals, so 1.23456 is written as 1.235. Each
// point of the path becomes an [x, y] pair.
void WriteDrag(Platform::JsonOut o, const Drag& d) {
    o.Member("from").SetString(d.From);
    o.Member("label").SetString(d.Label);
    Platform::JsonOut uses = o.Member("uses");
    uses.MakeArray();
    for (const std::string& u : d.Uses) uses.Append().SetString(u);
    Platform::JsonOut to = o.Member("to");
    to.MakeArray();
    for (const Platform::Vector2& p : d.To) {
        Platform::JsonOut point = to.Append();
        point.Append().SetNumber(std::round(p.x * 1000.0) / 1000.0);
        point.Append().SetNumber(std::round(p.y * 1000.0) / 1000.0);
    }
    o.Member("seconds").SetNumber(std::round(d.Seconds * 1000.0) / 1000.0);
}

}  // namespace

// A batch of 0 would keep the batch loops from moving forward, and a negative sample count would
// turn into a huge limit when cast to `size_t`. Both are raised on a copy before `Search` sees
// them.
SolveReport Solve(const LevelLayout& layout, Playthroughs& plays, const SolveOptions& options) {
    SolveOptions o = options;
    o.Batch = std::max(1, o.Batch);
    o.Samples = std::max(0, o.Samples);
    return Search(layout, plays, o).Run();
}

// Figures that mean nothing without a win are written as null rather than 0, so a reader cannot
// take them for measurements.
std::string ReportJson(const SolveReport& r, bool timing) {
    Platform::JsonDocument doc;
    Platform::JsonOut root = doc.RootOut();
    root.Member("level").SetString(r.Level);
    root.Member("won").SetBool(r.Won);
    if (r.Won) root.Member("fewest_rounds").SetInteger(r.FewestRounds);
    else root.Member("fewest_rounds").SetNull();
    root.Member("fewer_ruled_out").SetBool(r.FewerRuledOut);
    Platform::JsonOut ruled = root.Member("ruled_out_rounds");
    ruled.MakeArray();
    for (const int32_t n : r.RuledOut) ruled.Append().SetInteger(n);
    root.Member("verified").SetBool(r.Verified);
    if (r.Won) root.Member("win_seconds").SetNumber(std::round(r.WinSeconds * 1000.0) / 1000.0);
    else root.Member("win_seconds").SetNull();
    root.Member("evaluations").SetInteger(r.Evaluations);
    root.Member("candidate_drags").SetInteger(r.CandidateDrags);
    root.Member("max_rounds").SetInteger(r.MaxRounds);
    root.Member("stopped_by").SetString(r.StoppedBy);
    Platform::JsonOut plan = root.Member("plan");
    plan.MakeArray();
    for (const Drag& d : r.Winner.Rounds) WriteDrag(plan.Append(), d);
    Platform::JsonOut rates = root.Member("pass_rate");
    rates.MakeArray();
    for (const PassRate& p : r.PassRates) {
        Platform::JsonOut o = rates.Append();
        o.Member("rounds").SetInteger(p.Rounds);
        o.Member("plans").SetInteger(p.Plans);
        o.Member("won").SetInteger(p.Won);
        // One win in 3 plans is written as 0.3333. With no plans played the rate is null, which
        // also avoids dividing by zero.
        if (p.Plans > 0) o.Member("rate").SetNumber(std::round(static_cast<double>(p.Won) / static_cast<double>(p.Plans) * 10000.0) / 10000.0);
        else o.Member("rate").SetNull();
        o.Member("exact").SetBool(p.Exact);
    }
    Platform::JsonOut broken = root.Member("broken_runs");
    broken.MakeArray();
    for (const std::string& b : r.Broken) broken.Append().SetString(b);
    // The value is written as a signed 64-bit integer. Seeds from the command line are parsed as
    // non-negative `int64_t`, so they come out unchanged.
    root.Member("seed").SetInteger(static_cast<int64_t>(r.Seed));
    if (timing) {
        root.Member("wall_seconds").SetNumber(std::round(r.WallSeconds * 100.0) / 100.0);
        root.Member("jobs").SetInteger(r.Jobs);
    }
    return doc.Text(true) + "\n";
}

}  // namespace Ironvale::Solver
