/*
 * Walks agents across a small field with a wall and checks where they end up, how they move on the
 * way and when they let go of their path. A path that is gone is the sign of arrival, so the tests
 * either run until then, under a limit, or run a fixed number of frames at 60 a second. The scene
 * and the engine come from the NavField fixture; the determinism test builds its own, because it
 * needs the same scene twice from scratch.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "nav_field.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_mesh_agent.h"

using Platform::Engine;
using Platform::GameObject;
using Platform::Vector3;
using Platform::Navigation::NavMesh;
using Platform::Navigation::NavMeshAgent;
using Platform::Navigation::NavMeshPath;
using Platform::Navigation::NavMeshPathStatus;
using namespace Testing;

namespace {

NavMeshAgent& Walker(const char* name, const Vector3& at, float speed = 5.f) {
    GameObject& go = Placed(name, at, kUnits);
    auto& agent = go.AddComponent<NavMeshAgent>();
    agent.SetSpeed(speed);
    return agent;
}

// Runs frames until `done` holds, at most `limit`; the frames it took.
int RunUntil(Engine& engine, const std::function<bool()>& done, int limit) {
    // The frame runs before the question, so `done` is called once per frame, and some callers
    // also use it to track an extreme along the way. A result of limit + 1 means it never held,
    // which is why callers assert against the limit.
    for (int frame = 1; frame <= limit; ++frame) {
        engine.Step();
        if (done()) return frame;
    }
    return limit + 1;
}

class Agents : public NavField {};

TEST_F(Agents, WalkRoundTheWallArriveAndDropThePath) {
    NavMeshAgent& agent = Walker("Walker", {-4.f, 0.f, -5.f});
    // Start and target share x = -4, so the straight line between them runs into the wall; only
    // the detour past x = 3 gets there.
    const Vector3 target(-4.f, 0.f, 5.f);
    ASSERT_TRUE(agent.SetDestination(target));
    EXPECT_TRUE(agent.HasPath());
    // Below the field's left edge at x = -6, so the first frame already replaces it.
    float widest = -10.f;
    const int frames = RunUntil(
        _engine,
        [&] {
            widest = std::max(widest, agent.GetTransform().Position().x);
            return !agent.HasPath();
        },
        60 * 20);
    ASSERT_LE(frames, 60 * 20) << "never arrived";
    EXPECT_LT(Flat(agent.GetTransform().Position(), target), 0.1f);
    EXPECT_GE(widest, 3.f);  // it went through the gap
    // Exact zeros, not near ones: arriving clears the velocity and the remaining distance along
    // with the path.
    EXPECT_EQ(agent.Velocity(), Vector3(0.f));
    EXPECT_EQ(agent.RemainingDistance(), 0.f);
    // Standing still from then on.
    const Vector3 rest = agent.GetTransform().Position();
    _engine.RunFrames(30);
    EXPECT_EQ(agent.GetTransform().Position(), rest);
}

TEST_F(Agents, FaceWhereTheyGo) {
    NavMeshAgent& agent = Walker("Walker", {-4.f, 0.f, -5.f});
    ASSERT_TRUE(agent.SetDestination(Vector3(4.f, 0.f, -5.f)));
    _engine.RunFrames(60);
    const Vector3 forward = agent.GetTransform().Forward();
    // The target lies along +x; 0.95 allows about 18 degrees off that direction.
    EXPECT_GT(forward.x, 0.95f);
}

TEST_F(Agents, StoppedAgentKeepsItsPathAndStandsUntilResumed) {
    NavMeshAgent& agent = Walker("Walker", {-4.f, 0.f, -5.f});
    ASSERT_TRUE(agent.SetDestination(Vector3(4.f, 0.f, -5.f)));
    _engine.RunFrames(20);
    agent.Stop();
    // Read after Stop and compared exactly below: a stopped agent does not coast.
    const Vector3 held = agent.GetTransform().Position();
    _engine.RunFrames(60);
    EXPECT_EQ(agent.GetTransform().Position(), held);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_TRUE(agent.IsStopped());
    agent.Resume();
    _engine.RunFrames(40);  // from a standstill: up to speed in 0.6 s
    // With a steady gain, 0.6 s up to speed 5 covers 1.5 units, and the remaining 0.07 s about 0.3
    // more, so 1 leaves room to spare.
    EXPECT_GT(agent.GetTransform().Position().x, held.x + 1.f);
}

TEST_F(Agents, SpeedZeroStandsOnItsPath) {
    NavMeshAgent& agent = Walker("Walker", {-4.f, 0.f, -5.f}, 0.f);
    ASSERT_TRUE(agent.SetDestination(Vector3(4.f, 0.f, -5.f)));
    _engine.RunFrames(60);
    EXPECT_LT(Flat(agent.GetTransform().Position(), Vector3(-4.f, 0.f, -5.f)), 1e-3f);
    // Making no headway is not taken for arriving.
    EXPECT_TRUE(agent.HasPath());
}

TEST_F(Agents, MoveOnTheScaledFrameClock) {
    NavMeshAgent& slow = Walker("Walker", {-5.f, 0.f, -8.f}, 2.f);
    ASSERT_TRUE(slow.SetDestination(Vector3(5.f, 0.f, -8.f)));
    // Set before the first frame runs, so x must still be exactly the starting value afterwards.
    Platform::Time::SetTimeScale(0.f);
    _engine.RunFrames(30);
    EXPECT_EQ(slow.GetTransform().Position().x, -5.f);
    Platform::Time::SetTimeScale(1.f);
    _engine.RunFrames(60);  // up to speed
    const float before = slow.GetTransform().Position().x;
    _engine.RunFrames(30);
    const float atOne = slow.GetTransform().Position().x - before;
    Platform::Time::SetTimeScale(2.f);
    _engine.RunFrames(30);
    // Both stretches last 30 frames. Taking off the start and the first stretch leaves 0.5 s × 2
    // units × scale 2 = 2. The whole way is 10 units, so the agent is still well short of its
    // target and not yet slowing for it.
    const float atTwo = slow.GetTransform().Position().x - before - atOne;
    EXPECT_NEAR(atOne, 1.f, 0.05f);  // 2 units per second for half a second
    EXPECT_NEAR(atTwo, 2.f, 0.05f);
}

TEST_F(Agents, TwoAgentsPassEachOtherWithoutTouching) {
    // The two routes cross at (0, -8 + 3), the middle of both, and the speeds are equal: without
    // avoidance the agents would meet there.
    NavMeshAgent& a = Walker("A", {-0.1f, 0.f, -8.f}, 3.f);
    NavMeshAgent& b = Walker("B", {0.1f, 0.f, -2.f}, 3.f);
    ASSERT_TRUE(a.SetDestination(Vector3(0.1f, 0.f, -2.f)));
    ASSERT_TRUE(b.SetDestination(Vector3(-0.1f, 0.f, -8.f)));
    float closest = 100.f;
    const int frames = RunUntil(
        _engine,
        [&] {
            closest = std::min(closest, Flat(a.GetTransform().Position(), b.GetTransform().Position()));
            return !a.HasPath() && !b.HasPath();
        },
        60 * 15);
    ASSERT_LE(frames, 60 * 15) << "they did not both arrive";
    EXPECT_LT(Flat(a.GetTransform().Position(), Vector3(0.1f, 0.f, -2.f)), 0.15f);
    EXPECT_LT(Flat(b.GetTransform().Position(), Vector3(-0.1f, 0.f, -8.f)), 0.15f);
    EXPECT_GT(closest, 0.5f);  // two radii are 0.7; avoidance keeps them apart
}

TEST_F(Agents, PartialPathEndsAtTheEdgeNearestTheIsland) {
    NavMeshAgent& agent = Walker("Walker", {0.f, 0.f, 6.f});
    NavMeshPath path;
    // The ground ends at z = 10 and the island begins at z = 11.5, so the path can only lead part
    // of the way.
    ASSERT_TRUE(agent.CalculatePath(Vector3(0.f, 0.f, 13.f), path));
    ASSERT_EQ(path.Status(), NavMeshPathStatus::Partial);
    ASSERT_TRUE(agent.SetPath(path));
    ASSERT_LE(RunUntil(_engine, [&] { return !agent.HasPath(); }, 60 * 5), 60 * 5);
    // Measured against the path's own last corner, since the point asked for is out of reach.
    EXPECT_LT(Flat(agent.GetTransform().Position(), path.Corners().back()), 0.1f);
}

TEST_F(Agents, MovedByGameCodeTheyStartFromThere) {
    NavMeshAgent& agent = Walker("Walker", {-4.f, 0.f, -5.f});
    _engine.RunFrames(2);
    agent.GetTransform().SetPosition(Vector3(4.f, 0.f, 5.f));  // across the wall
    _engine.RunFrames(1);
    // The agent takes over the object's new position instead of pulling it back to where it last
    // stood.
    EXPECT_LT(Flat(agent.GetTransform().Position(), Vector3(4.f, 0.f, 5.f)), 1e-3f);
    NavMeshPath path;
    ASSERT_TRUE(agent.CalculatePath(Vector3(4.f, 0.f, 8.f), path));
    EXPECT_LT(Flat(path.Corners().front(), Vector3(4.f, 0.f, 5.f)), 0.05f);
    EXPECT_EQ(path.Corners().size(), 2u);  // straight: no wall between

    // A path taken, then the object moved mid-way: the agent carries on from its new place.
    ASSERT_TRUE(agent.SetPath(path));
    // At most 0.42 of the 3 units at speed 5, so the path is still being walked when the object is
    // moved.
    _engine.RunFrames(5);
    agent.GetTransform().SetPosition(Vector3(2.f, 0.f, 5.f));
    ASSERT_LE(RunUntil(_engine, [&] { return !agent.HasPath(); }, 60 * 5), 60 * 5);
    EXPECT_LT(Flat(agent.GetTransform().Position(), Vector3(4.f, 0.f, 8.f)), 0.1f);
}

TEST_F(Agents, RefusedPathsChangeNothing) {
    Platform::LogCapture log;
    NavMeshAgent& agent = Walker("Walker", {-4.f, 0.f, -5.f});
    NavMeshPath invalid;
    EXPECT_FALSE(agent.SetPath(invalid));

    NavMeshPath stale;
    ASSERT_TRUE(agent.CalculatePath(Vector3(-4.f, 0.f, -8.f), stale));
    // The field has not changed, yet a new bake is enough to make paths from the earlier mesh
    // unusable.
    ASSERT_TRUE(NavMesh::Bake());
    EXPECT_FALSE(agent.SetPath(stale));
    EXPECT_FALSE(agent.HasPath());

    NavMeshPath fresh;
    ASSERT_TRUE(agent.CalculatePath(Vector3(-4.f, 0.f, -8.f), fresh));
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.SetPath(fresh));
    agent.SetEnabled(true);
    ASSERT_TRUE(agent.SetPath(fresh));
    agent.SetEnabled(false);  // disabling drops the path
    agent.SetEnabled(true);
    EXPECT_FALSE(agent.HasPath());
    // One for each refusal: the invalid path, the stale one, and the one given to a disabled
    // agent. Dropping a path by disabling adds none.
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 3u);
}

// Eight agents crossing the field in both directions; their positions after four seconds.
std::vector<uint32_t> CrossTheField() {
    Engine engine;
    NameFieldLayers();
    BuildField();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 8; ++i) {
        // The agents stand one unit apart from x = -4 to 3, even ones at z = -8 and odd ones at z
        // = 8. Each target is the start mirrored through the origin, so (-4, -8) heads for (4, 8)
        // and all of them need the same gap.
        const float x = -4.f + static_cast<float>(i);
        const float z = (i % 2 == 0) ? -8.f : 8.f;
        agents.push_back(&Walker("Walker", {x, 0.f, z}, 3.f + 0.25f * static_cast<float>(i)));
        agents.back()->SetDestination(Vector3(-x, 0.f, -z));
    }
    engine.RunFrames(240);
    std::vector<uint32_t> bits;
    for (const NavMeshAgent* agent : agents) {
        const Vector3 p = agent->GetTransform().Position();
        uint32_t raw[3];
        // Compares bits rather than floats: 0 and -0 would pass as equal floats, and a NaN would
        // differ even from itself.
        std::memcpy(raw, &p, sizeof(raw));
        bits.insert(bits.end(), raw, raw + 3);
    }
    // The second run must not inherit globals from the first, or the two would not start alike.
    ResetGlobals();
    return bits;
}

TEST(AgentsDeterminism, SameSceneSameCallsSameBits) {
    Platform::LogCapture quiet;
    const auto first = CrossTheField();
    EXPECT_EQ(first, CrossTheField());
}

}  // namespace
