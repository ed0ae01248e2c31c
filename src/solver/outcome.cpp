/*
 * Turns the event lines of one sim run into an Outcome in a single forward pass. A "round" event
 * with status Running opens a new entry in PerRound, and later hits and deaths go to the newest
 * entry, so the order of the lines matters. The result is settled after the last line, from the
 * first level_finish and the presence of a summary.
 */
#include "solver/outcome.h"

#include <map>

#include "platform/assets/json.h"

namespace Ironvale::Solver {

Outcome OutcomeFromTrace(std::string_view trace) {
    Outcome out;
    // Filled by "unit" events. An id not announced by then is inserted as false by operator[], so
    // it counts as an enemy.
    std::map<int64_t, bool> playerSide;
    bool summary = false;
    std::optional<std::string> finish;
    size_t at = 0;
    while (at < trace.size()) {
        size_t end = trace.find('\n', at);
        if (end == std::string_view::npos) end = trace.size();
        const std::string_view line = trace.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        const auto doc = Platform::JsonDocument::Parse(line);
        if (!doc) {
            // Kind still has its default, Broken, so an early return needs to set only the reason.
            out.Error = "a trace line is no JSON";
            return out;
        }
        const Platform::JsonNode n = doc->Root();
        const std::string ev = n.Get("ev").AsString().value_or("");
        if (ev == "round" && n.Get("status").AsString().value_or("") == "Running") {
            out.PerRound.emplace_back();
        } else if (ev == "unit") {
            playerSide[n.Get("id").AsInteger().value_or(0)] = n.Get("side").AsString().value_or("") == "player";
        } else if (ev == "hit" && !out.PerRound.empty()) {
            if (!playerSide[n.Get("id").AsInteger().value_or(0)])
                out.PerRound.back().EnemyDamage += static_cast<int32_t>(n.Get("damage").AsInteger().value_or(0));
        } else if (ev == "dead" && !out.PerRound.empty()) {
            const int64_t id = n.Get("id").AsInteger().value_or(0);
            RoundOutcome& r = out.PerRound.back();
            ++(playerSide[id] ? r.PlayersDead : r.EnemiesDead);
            r.Deaths += (r.Deaths.empty() ? "" : ",") + std::to_string(id);
        } else if (ev == "level_finish" && !finish) {
            finish = n.Get("result").AsString().value_or("");
            out.FinishSeconds = n.Get("t").AsNumber().value_or(0.0);
        } else if (ev == "summary") {
            summary = true;
            out.Rounds = static_cast<int32_t>(n.Get("rounds").AsInteger().value_or(0));
        }
    }
    if (!summary) {
        out.Error = "the trace has no summary";
        return out;
    }
    // With no finish, or a result that is neither word, the level counts as Undecided.
    out.Kind = finish == "Win" ? Result::Win : finish == "Lose" ? Result::Lose : Result::Undecided;
    return out;
}

}  // namespace Ironvale::Solver
