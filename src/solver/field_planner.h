#pragma once
// The candidate drags of a level: for every player spawn, paths around the obstacles to each place
// that matters (enemies, pickups, buttons, gates, speed pads), through one such place on the way to
// another, and through every pickup before each enemy; a mage also gets paths that stop where its
// fire just reaches an enemy, to burn it from behind whoever holds it. Paths keep clear of obstacles by more than
// the path builder's own margin, so the finger's drawing is never cut short, and steer clear of
// traps unless a trap is all there is in the way.

#include <vector>

#include "solver/level_layout.h"
#include "solver/plan.h"

namespace Ironvale::Solver {

struct PlannerOptions {
    float Cell = 0.25f;         // grid step (world units)
    float Clearance = 0.85f;    // from an obstacle's box to a path point
    float EdgeMargin = 0.5f;    // from the field's edge
    float FingerSpeed = 7.0f;   // world units per second of drawing
    float StandOff = 2.5f;      // a second path to each enemy stops this much short of it
    float MageStandOff = 3.2f;  // and a mage's third, just inside the reach of its fire
};

// Every candidate drag, in a fixed order (spawns by name, then by target).
[[nodiscard]] std::vector<Drag> CandidateDrags(const LevelLayout& layout, const PlannerOptions& options = {});

// The shortest polyline from `from` to `to` that keeps the clearance (empty when there is none);
// the first point is `from`.
[[nodiscard]] std::vector<Platform::Vector2> FieldPath(const LevelLayout& layout, Platform::Vector2 from,
                                                       Platform::Vector2 to, const PlannerOptions& options = {});

}  // namespace Ironvale::Solver
