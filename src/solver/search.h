#pragma once
// The search for the win with the fewest rounds.
//
// Rounds are searched in order: every candidate drag alone first, then two-round plans, and so on.
// A plan of n rounds extends an n-1 round plan that ended undecided; one that lost is never
// extended (the level is over, whatever comes next), and one that won needs nothing more. Within a
// number of rounds, the plans whose earlier rounds did the most (enemies killed, damage dealt, a
// button held) come first, plans whose earlier rounds ran exactly like a better one's go last, and
// a drag that did well alone comes before one that did not. Plans are played in batches of a fixed
// size and looked at in their order, so the result depends on the seed, never on the number of
// jobs; the budget is only looked at between batches.
//
// Once the fewest rounds are known, a pass rate is measured for every number of rounds up to the
// largest searched: the share of plans drawn at random from the candidates that win (all of them
// when that number of rounds was searched through).

#include <cstdint>
#include <string>
#include <vector>

#include "solver/level_layout.h"
#include "solver/outcome.h"
#include "solver/plan.h"
#include "solver/playthroughs.h"

namespace Ironvale::Solver {

struct SolveOptions {
    int32_t MaxRounds = 0;          // 0: one round per player unit
    double BudgetSeconds = 60.0;    // wall time: three quarters for the search, the rest (and what it
                                    // left over) for the pass-rate sampling
    int64_t MaxEvaluations = 0;     // 0: no bound but the time
    int32_t Batch = 24;             // plans played between two looks at the budget
    int32_t Samples = 16;           // random plans per number of rounds for the pass rate
    uint64_t Seed = 0;
};

struct PassRate {
    int32_t Rounds = 0;
    int64_t Plans = 0;  // plans played for this figure
    int64_t Won = 0;
    bool Exact = false;  // every candidate plan of this many rounds was played
};

struct SolveReport {
    std::string Level;
    bool Won = false;
    int32_t FewestRounds = 0;
    bool FewerRuledOut = false;         // every plan with fewer rounds was played and none won
    std::vector<int32_t> RuledOut;      // numbers of rounds searched through without a win
    Plan Winner;                        // trimmed to the rounds it took
    double WinSeconds = 0.0;            // game time from the start to the win
    bool Verified = false;              // its script replayed to the same win on its own
    int64_t Evaluations = 0;
    int32_t CandidateDrags = 0;
    int32_t MaxRounds = 0;
    std::string StoppedBy;              // "win", "searched", "budget", "evaluations"
    std::vector<PassRate> PassRates;
    std::vector<std::string> Broken;    // runs that failed, with why (at most a few)
    double WallSeconds = 0.0;
    int32_t Jobs = 1;
    uint64_t Seed = 0;
};

[[nodiscard]] SolveReport Solve(const LevelLayout& layout, Playthroughs& plays, const SolveOptions& options);

// `timing`: also the wall seconds and the job count (which vary from run to run).
[[nodiscard]] std::string ReportJson(const SolveReport& report, bool timing = true);

}  // namespace Ironvale::Solver
