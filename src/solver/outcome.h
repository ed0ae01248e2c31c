#pragma once
// What a played candidate shows, read from its sim trace: the result, the rounds played, who died
// in each round, the damage done to the enemy, and the game time of the result.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Ironvale::Solver {

enum class Result : int32_t {
    Win = 0,        // the level was won
    Lose = 1,       // the level was lost: no later round can follow
    Undecided = 2,  // the last round finished with both sides standing
    Broken = 3,     // no trace, or one without a summary: the run itself failed
};

struct RoundOutcome {
    int32_t EnemiesDead = 0;
    int32_t PlayersDead = 0;
    int32_t EnemyDamage = 0;  // health the enemies lost
    std::string Deaths;       // ids of the dead, in order, e.g. "3,5": tells rounds apart
};

struct Outcome {
    Result Kind = Result::Broken;
    int32_t Rounds = 0;            // rounds that ran
    double FinishSeconds = 0.0;    // game time of the result (the win or the loss)
    std::vector<RoundOutcome> PerRound;
    std::string Error;             // for Broken: why

    [[nodiscard]] bool Won() const { return Kind == Result::Win; }
};

// Reads a trace (one JSON object a line). A skip counts as undecided, never as a win.
[[nodiscard]] Outcome OutcomeFromTrace(std::string_view trace);

}  // namespace Ironvale::Solver
