#pragma once
// A plan: one drag per round, in order, each from one of the player's spawn points through
// waypoints on the field. It becomes a sim script, so that every candidate the solver plays goes
// through the same finger, input and path builder as a player's drag.

#include <string>
#include <vector>

#include "platform/math.h"

namespace Ironvale::Solver {

struct Drag {
    std::string From;                   // the spawn point the finger goes down on
    std::vector<Platform::Vector2> To;  // world (x, z) points the finger passes through
    double Seconds = 1.0;               // how long the finger takes
    std::string Label;                  // what the path heads for, e.g. "PickupDamage > EnemySpawn_1"
    std::vector<std::string> Uses;      // pickups, buttons, pads and gates the path passes over
};

struct Plan {
    std::vector<Drag> Rounds;
};

// The sim script of a plan: the first drag half a second after the start, every later one once
// the round before it has finished. `giveUp`: a last step that skips the level once the last round
// has finished undecided, so that a plan that is no win ends at once instead of idling to the time
// bound (a skip is never counted as a win). Scripts written for people leave it out.
[[nodiscard]] std::string PlanScript(const Plan& plan, bool giveUp);

}  // namespace Ironvale::Solver
