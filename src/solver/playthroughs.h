#pragma once
// Plays candidate plans, each in a process of its own: the program itself, run as
// `ironvale sim --level NAME --script FILE --trace FILE`, the very path a designer replays a script
// through. No playthrough shares anything with another (content, statics, stored settings: each
// has a fresh data directory), so an outcome depends on its plan and the seed alone, whatever the
// number of jobs and whichever finishes first. Up to `jobs` run at once.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "solver/outcome.h"
#include "solver/plan.h"

namespace Ironvale::Solver {

struct PlaythroughOptions {
    std::filesystem::path Program;  // the ironvale executable
    std::string Level;
    std::filesystem::path Assets;   // empty: the program's default
    uint64_t Seed = 0;
    int32_t Jobs = 1;
    double SecondsPerRound = 40.0;  // game seconds a round may take before the run is cut
    std::filesystem::path WorkDir;  // scripts, traces and data directories live here while they run
};

class Playthroughs {
public:
    explicit Playthroughs(PlaythroughOptions options);

    // The outcomes, in the plans' order. Candidates play with the give-up step (see PlanScript).
    [[nodiscard]] std::vector<Outcome> Play(const std::vector<Plan>& plans);
    // One script file as written, played as is (a found plan's final check).
    [[nodiscard]] Outcome Replay(const std::filesystem::path& script, int32_t rounds);

    [[nodiscard]] int64_t Played() const { return _played; }
    [[nodiscard]] const PlaythroughOptions& Options() const { return _options; }

private:
    struct Job;
    [[nodiscard]] std::vector<Outcome> Run(const std::vector<std::string>& scripts, const std::vector<int32_t>& rounds);

    PlaythroughOptions _options;
    int64_t _played = 0;
    int64_t _serial = 0;
};

}  // namespace Ironvale::Solver
