/*
 * Tests the parts of a level solver without running the game: reading a run's outcome from its
 * trace, writing a plan as a script, planning drags round obstacles, and reading a layout and
 * mapping it to the picture. Traces and faulty layouts are written by hand as text, while plans
 * and sound layouts are written out and read back through the matching parser. The planner tests
 * share a two-lane field whose wall length decides whether the lanes connect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/sim_script.h"
#include "solver/field_planner.h"
#include "solver/level_layout.h"
#include "solver/outcome.h"
#include "solver/plan.h"

namespace Ironvale::Solver {
namespace {

using Platform::Vector2;

// ---------------------------------------------------------------- traces

constexpr const char* Units =
    "{\"f\":1,\"t\":0.0,\"ev\":\"unit\",\"id\":1,\"kind\":\"Melee\",\"side\":\"player\",\"x\":0,\"z\":0,\"path\":0}\n"
    "{\"f\":1,\"t\":0.0,\"ev\":\"unit\",\"id\":2,\"kind\":\"Melee\",\"side\":\"enemy\",\"x\":0,\"z\":0,\"path\":0}\n"
    "{\"f\":1,\"t\":0.0,\"ev\":\"unit\",\"id\":3,\"kind\":\"Melee\",\"side\":\"enemy\",\"x\":0,\"z\":0,\"path\":0}\n"
    "{\"f\":9,\"t\":1.0,\"ev\":\"round\",\"round\":1,\"status\":\"Running\"}\n"
    "{\"f\":20,\"t\":2.0,\"ev\":\"hit\",\"id\":2,\"by\":1,\"damage\":4,\"health\":0}\n"
    "{\"f\":20,\"t\":2.0,\"ev\":\"dead\",\"id\":2}\n";

TEST(SolverOutcome, ReadsTheResultFromTheTrace) {
    struct Case {
        const char* name;
        std::string tail;
        Result kind;
        int32_t rounds;
    };
    // The summary line decides whether a run counts as complete: without a readable one the result
    // is Broken with 0 rounds, even though round 1 is in the shared lines. A summary whose result
    // is null or RewardedSkip gives Undecided.
    const std::vector<Case> cases = {
        {"won", "{\"f\":30,\"t\":7.5,\"ev\":\"level_finish\",\"result\":\"Win\"}\n"
                "{\"f\":40,\"t\":8.5,\"ev\":\"summary\",\"result\":\"Win\",\"rounds\":1}\n", Result::Win, 1},
        {"lost", "{\"f\":30,\"t\":7.5,\"ev\":\"level_finish\",\"result\":\"Lose\"}\n"
                 "{\"f\":40,\"t\":8.5,\"ev\":\"summary\",\"result\":\"Lose\",\"rounds\":1}\n", Result::Lose, 1},
        // A plan that gave up is skipped: the skip finishes the level, but it is no win.
        {"skipped", "{\"f\":30,\"t\":7.5,\"ev\":\"level_finish\",\"result\":\"RewardedSkip\"}\n"
                    "{\"f\":40,\"t\":8.5,\"ev\":\"summary\",\"result\":\"RewardedSkip\",\"rounds\":1}\n", Result::Undecided, 1},
        {"cut by the time bound", "{\"f\":40,\"t\":8.5,\"ev\":\"summary\",\"result\":null,\"rounds\":1}\n", Result::Undecided, 1},
        {"no summary (the run died)", "", Result::Broken, 0},
        {"a torn line", "{\"f\":40,\"t\":8.5,\"ev\":\"summ", Result::Broken, 0},
    };
    for (const Case& c : cases) {
        const Outcome o = OutcomeFromTrace(std::string(Units) + c.tail);
        EXPECT_EQ(o.Kind, c.kind) << c.name;
        EXPECT_EQ(o.Rounds, c.rounds) << c.name;
        EXPECT_EQ(o.Won(), c.kind == Result::Win) << c.name;
        if (c.kind == Result::Broken) {
            EXPECT_FALSE(o.Error.empty()) << c.name;
        }
    }
    // The finish time comes from the level_finish line at 7.5, not from the summary at 8.5.
    EXPECT_DOUBLE_EQ(OutcomeFromTrace(std::string(Units) + cases[0].tail).FinishSeconds, 7.5);
}

// An event counts towards the round announced last before it: the hit and death at frame 20 go to
// round 1, those at frames 55 and 60 to round 2. Sides come from the unit lines, where id 1 is the
// player's and ids 2 and 3 are enemies.
TEST(SolverOutcome, CountsEachRoundsDeadBySide) {
    const std::string trace = std::string(Units) +
                              "{\"f\":50,\"t\":9.0,\"ev\":\"round\",\"round\":2,\"status\":\"Running\"}\n"
                              "{\"f\":55,\"t\":9.5,\"ev\":\"hit\",\"id\":1,\"by\":3,\"damage\":2,\"health\":0}\n"
                              "{\"f\":55,\"t\":9.5,\"ev\":\"dead\",\"id\":1}\n"
                              "{\"f\":60,\"t\":10.0,\"ev\":\"hit\",\"id\":3,\"by\":1,\"damage\":1,\"health\":3}\n"
                              "{\"f\":70,\"t\":11.0,\"ev\":\"summary\",\"result\":null,\"rounds\":2}\n";
    const Outcome o = OutcomeFromTrace(trace);
    ASSERT_EQ(o.PerRound.size(), 2u);
    EXPECT_EQ(o.PerRound[0].EnemiesDead, 1);
    EXPECT_EQ(o.PerRound[0].PlayersDead, 0);
    EXPECT_EQ(o.PerRound[0].EnemyDamage, 4);
    EXPECT_EQ(o.PerRound[1].EnemiesDead, 0);
    EXPECT_EQ(o.PerRound[1].PlayersDead, 1);
    // Damage to the player's units is not damage to the enemy.
    EXPECT_EQ(o.PerRound[1].EnemyDamage, 1);
    EXPECT_EQ(o.PerRound[1].Deaths, "1");
}

// ---------------------------------------------------------------- scripts

TEST(SolverPlan, ScriptReadsBackAsTheSimScriptOfItsDrags) {
    Plan plan;
    plan.Rounds.push_back({"PlayerSpawn_1", {{-1.23456f, 2.0f}, {0.0f, 5.5f}}, 1.5, "a", {}});
    plan.Rounds.push_back({"PlayerSpawn_2", {{3.0f, -1.0f}}, 0.75, "b", {}});
    for (const bool giveUp : {false, true}) {
        std::string error;
        const auto script = App::ParseSimScript(PlanScript(plan, giveUp), error);
        ASSERT_TRUE(script) << error;
        ASSERT_EQ(script->Steps.size(), giveUp ? 3u : 2u);
        const App::SimStep& first = script->Steps[0];
        EXPECT_EQ(first.Action, App::SimAction::Drag);
        EXPECT_EQ(first.Drag.From, "PlayerSpawn_1");
        ASSERT_EQ(first.Drag.To.size(), 2u);
        // Coordinates are written with three decimals, so -1.23456 comes back as -1.235.
        EXPECT_NEAR(first.Drag.To[0].x, -1.235f, 1e-6f);
        EXPECT_DOUBLE_EQ(first.Drag.Seconds, 1.5);
        EXPECT_FALSE(first.OnStatus.has_value());
        // A later drag waits for the round before it to finish (and for that round to begin).
        const App::SimStep& second = script->Steps[1];
        EXPECT_EQ(second.OnStatus, RoundStatus::Finished);
        EXPECT_GT(second.After.value_or(0.0), 0.0);
        EXPECT_EQ(second.Drag.From, "PlayerSpawn_2");
        if (giveUp) {
            EXPECT_EQ(script->Steps[2].Action, App::SimAction::GameEvent);
            EXPECT_EQ(script->Steps[2].GameEvent, "SkipLevel");
            EXPECT_EQ(script->Steps[2].OnStatus, RoundStatus::Finished);
            EXPECT_GT(script->Steps[2].After.value_or(0.0), 0.0);
        }
    }
}

// ---------------------------------------------------------------- paths

LevelLayout TwoLanes(float wallFrom) {
    // Two lanes along z, with a wall from x -0.6 to 0.6 between them that starts at wallFrom and
    // ends at z 10. Warriors stand at z -8 and enemies at z 6: a wall from -4 leaves a way round
    // below it, one from -10.5 separates the lanes. Tests index Players and Places by position, so
    // the order matters.
    LevelLayout l;
    l.Level = "test";
    l.Players = {{"Left", "Melee", {-3.f, -8.f}}, {"Right", "Melee", {3.f, -8.f}}};
    l.Places = {{PlaceKind::Enemy, "EnemyLeft", {-3.f, 6.f}},
                {PlaceKind::Enemy, "EnemyRight", {3.f, 6.f}},
                {PlaceKind::Pickup, "Pickup", {-4.f, 0.f}}};
    l.Blocks = {{{-0.6f, wallFrom}, {0.6f, 10.f}}};
    return l;
}

// The least distance from 201 evenly spaced points on the segment to the nearest block, 0 inside
// one. With no blocks it stays at 1e9.
float Clearance(const LevelLayout& l, Vector2 a, Vector2 b) {
    float least = 1e9f;
    for (int i = 0; i <= 200; ++i) {
        const Vector2 p = Platform::Math::Mix(a, b, static_cast<float>(i) / 200.f);
        for (const Block& k : l.Blocks) {
            // One of the differences is positive when the point lies outside the block on that
            // axis, otherwise 0 wins: x 1.5 against a right edge of 0.6 gives 0.9.
            const float dx = std::max({k.Min.x - p.x, 0.f, p.x - k.Max.x});
            const float dz = std::max({k.Min.y - p.y, 0.f, p.y - k.Max.y});
            least = std::min(least, std::sqrt(dx * dx + dz * dz));
        }
    }
    return least;
}

TEST(SolverPlanner, PathsKeepClearOfObstaclesAndReachTheirTarget) {
    const PlannerOptions options;
    // A wall with a way round below it: the far lane is reached round its end.
    const LevelLayout l = TwoLanes(-4.f);
    const std::vector<Drag> drags = CandidateDrags(l, options);
    ASSERT_FALSE(drags.empty());
    bool leftToRight = false;
    for (const Drag& d : drags) {
        // The path is walked from the unit's own position, so the stretch from the unit to the
        // first point is measured too.
        Vector2 at = d.From == "Left" ? l.Players[0].At : l.Players[1].At;
        for (const Vector2& p : d.To) {
            // The path builder's own margin is 0.6 (the path's width and the obstacle margin).
            EXPECT_GT(Clearance(l, at, p), 0.6f) << d.From << " -> " << d.Label;
            at = p;
        }
        if (d.From == "Left" && d.Label == "EnemyRight") {
            // Records that the crossing path was found; without the flag a missing drag would skip
            // the distance check unnoticed.
            leftToRight = true;
            EXPECT_LT(Platform::Math::Length(d.To.back() - l.Places[1].At), 0.3f);
        }
        EXPECT_GT(d.Seconds, 0.0);
    }
    EXPECT_TRUE(leftToRight);
    // A path over the pickup says it uses it.
    const auto via = std::ranges::find_if(drags, [](const Drag& d) { return d.Label == "Pickup > EnemyLeft"; });
    ASSERT_NE(via, drags.end());
    EXPECT_NE(std::ranges::find(via->Uses, "Pickup"), via->Uses.end());
}

TEST(SolverPlanner, NoDragToAPlaceThatCannotBeReached) {
    // The wall runs the field's whole length: each warrior keeps to its own lane.
    const LevelLayout l = TwoLanes(-10.5f);
    for (const Drag& d : CandidateDrags(l)) {
        const bool left = d.From == "Left";
        for (const Vector2& p : d.To) EXPECT_EQ(p.x < 0.f, left) << d.From << " -> " << d.Label;
    }
    EXPECT_TRUE(FieldPath(l, {-3.f, -8.f}, {3.f, 6.f}).empty());
    // The same start with a target in its own lane has a path, so the empty result above is down
    // to the wall.
    EXPECT_FALSE(FieldPath(l, {-3.f, -8.f}, {-3.f, 6.f}).empty());
}

TEST(SolverPlanner, AMageAlsoStopsWhereItsFireJustReaches) {
    // The same field with a mage on the right: its lane's enemy gets one more path than the
    // warrior's, ending the mage's stand-off short of it; a warrior gets none of those.
    const PlannerOptions options;
    LevelLayout l = TwoLanes(-10.5f);
    l.Players[1].Unit = "Mage";
    const std::vector<Drag> drags = CandidateDrags(l, options);
    int reach = 0;
    for (const Drag& d : drags) {
        if (!d.Label.starts_with("in reach of ")) continue;
        ++reach;
        EXPECT_EQ(d.From, "Right");
        EXPECT_EQ(d.Label, "in reach of EnemyRight");
        // What remains between the path's end and the enemy; it must be close to MageStandOff and
        // longer than StandOff.
        const float left = Platform::Math::Length(d.To.back() - l.Places[1].At);
        EXPECT_NEAR(left, options.MageStandOff, 0.3f);
        EXPECT_GT(left, options.StandOff);
    }
    EXPECT_EQ(reach, 1);
    l.Players[1].Unit = "Melee";
    // Turning the mage back into a warrior must remove that one path and leave the number of
    // others unchanged.
    EXPECT_EQ(CandidateDrags(l, options).size() + 1, drags.size());
}

// ---------------------------------------------------------------- layouts

TEST(SolverLayout, DescriptionReadsBackAndBadOnesAreRefused) {
    LevelLayout l = TwoLanes(-4.f);
    l.ViewProjection[0] = 0.5f;
    std::string error;
    const auto back = LayoutFromJson(LayoutToJson(l), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Players.size(), 2u);
    EXPECT_EQ(back->Players[1].Name, "Right");
    ASSERT_EQ(back->Places.size(), 3u);
    EXPECT_EQ(back->Places[2].Kind, PlaceKind::Pickup);
    EXPECT_EQ(back->Blocks.size(), 1u);
    EXPECT_FLOAT_EQ(back->ViewProjection[0], 0.5f);

    // In order: a player without a position, an unknown place kind, a description without a field,
    // and text that is no JSON.
    const std::vector<std::string> bad = {
        "{\"players\": [{\"name\": \"A\"}], \"field\": {\"min\": [0, 0], \"max\": [1, 1]}}",
        "{\"places\": [{\"kind\": \"dragon\", \"at\": [0, 0]}], \"field\": {\"min\": [0, 0], \"max\": [1, 1]}}",
        "{\"players\": []}",
        "not json",
    };
    for (const std::string& text : bad) {
        // Cleared each time, so an earlier message cannot stand in for a missing one.
        error.clear();
        EXPECT_FALSE(LayoutFromJson(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(SolverLayout, PicturePointsFollowTheCamera) {
    LevelLayout l;
    // A view from straight above: clip x is the ground's x / 10, clip y its z / 10.
    l.ViewProjection = {0.1f, 0, 0, 0, 0, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 0, 1};
    const Vector2 centre = l.PicturePoint({0.f, 0.f}, 200.f, 400.f);
    EXPECT_NEAR(centre.x, 100.f, 1e-3f);
    EXPECT_NEAR(centre.y, 200.f, 1e-3f);
    // Further up the field is higher in the picture (smaller y, the origin is top-left).
    const Vector2 far = l.PicturePoint({5.f, 5.f}, 200.f, 400.f);
    // Clip 0.5 gives x (1 + 0.5) / 2 * 200 = 150 and, with y flipped, (1 - 0.5) / 2 * 400 = 100.
    EXPECT_NEAR(far.x, 150.f, 1e-3f);
    EXPECT_NEAR(far.y, 100.f, 1e-3f);
}

}  // namespace
}  // namespace Ironvale::Solver
