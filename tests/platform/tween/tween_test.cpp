/*
 * Runs tweens inside a real Engine for set numbers of frames and compares transforms, values and
 * callback logs with results worked out by hand. The numbers rest on a frame of 1/60 s and a fixed
 * step of 0.02 s, so 60 frames at time scale 1 make one second. The tests build an Engine before
 * they create objects and tweens, then step it, since a tween moves on with the engine's updates.
 * Table-driven suites cover clocks, endings, turns, jumps and look-ats; plain tests cover values,
 * sequences, repeatability and refused requests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tweens.h"

namespace Tw = Platform::Tween;
using Platform::Engine;
using Platform::GameObject;
using Platform::Vector3;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---------------------------------------------------------------- clocks

struct ClockCase {
    float TimeScale;
    // Frame in which each 1-second tween completes (0: not within 120 frames).
    int ScaledFrame;
    int FixedFrame;
    int UnscaledFrame;
    const char* Order;  // completion order
};
void PrintTo(const ClockCase& c, std::ostream* out) { *out << "time scale " << c.TimeScale; }

// The fixed clock gets five 0.02 s steps in six frames at scale 1, so its 50 steps also end in
// frame 60. At scale 2 the scaled and fixed tweens need 30 frames while the unscaled one still
// needs 60.
const ClockCase kClockCases[] = {
    // Fixed steps run before the frame's module update, so a tie goes to the fixed tween.
    {1.f, 60, 60, 60, "fixed scaled unscaled "},
    {2.f, 30, 30, 60, "fixed scaled unscaled "},
    {0.f, 0, 0, 60, "unscaled "},
};

class TweenClocks : public testing::TestWithParam<ClockCase> {};

TEST_P(TweenClocks, EachModeFollowsItsClockAndLandsOnItsEnd) {
    const ClockCase& c = GetParam();
    Engine engine;
    Platform::Time::SetTimeScale(c.TimeScale);

    struct Runner {
        const char* Name;
        Tw::UpdateMode Mode;
        Platform::Transform* Transform = nullptr;
        int CompletedFrame = 0;
    };
    // The scaled tween is created before the fixed one, yet the fixed one is expected to finish
    // first, so the order checked comes from the update phase and not from creation.
    Runner runners[] = {{"scaled", Tw::UpdateMode::Scaled}, {"fixed", Tw::UpdateMode::Fixed},
                        {"unscaled", Tw::UpdateMode::Unscaled}};
    std::string order;
    const Vector3 start(1.f, 0.f, 0.f);
    const Vector3 end(0.1f, 2.3f, -7.7f);
    // The loop variable must be a reference: the callback keeps &r and writes through it during
    // RunFrames, after this iteration has ended, so it has to refer to the array element.
    for (Runner& r : runners) {
        r.Transform = &GameObject::Create(r.Name).GetTransform();
        r.Transform->SetPosition(start);
        Tw::Move(*r.Transform, end, 1.f).SetEase(Tw::Ease::Linear).SetUpdate(r.Mode).OnComplete([&r, &order, &engine] {
            r.CompletedFrame = static_cast<int>(engine.FrameCount());
            order += std::string(r.Name) + " ";
        });
    }

    engine.RunFrames(120);

    EXPECT_EQ(runners[0].CompletedFrame, c.ScaledFrame);
    EXPECT_EQ(runners[1].CompletedFrame, c.FixedFrame);
    EXPECT_EQ(runners[2].CompletedFrame, c.UnscaledFrame);
    EXPECT_EQ(order, c.Order);
    for (const Runner& r : runners) {
        // Completed tweens sit exactly on their end; frozen ones never left the start.
        const Vector3 expected = r.CompletedFrame > 0 ? end : start;
        EXPECT_EQ(r.Transform->Position(), expected) << r.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenClocks, testing::ValuesIn(kClockCases));

TEST(TweenClocks, DefaultIsScaledOutQuadAndStartValuesAreReadWhenPlayStarts) {
    Engine engine;
    auto& t = GameObject::Create("Mover").GetTransform();
    // With the start read at play time, half way gives 2 + 8 · 0.75 = 8; a start of 0 read here
    // would give 10 · 0.75 = 7.5 and fail the check.
    Tw::Move(t, Vector3(10.f, 0.f, 0.f), 1.f);
    t.SetPosition(Vector3(2.f, 0.f, 0.f));  // after making it: still counts as the start
    engine.RunFrames(30);
    // Out-quad at half time is three quarters of the way.
    EXPECT_NEAR(t.Position().x, 2.f + 8.f * 0.75f, 1e-3f);
}

// ---------------------------------------------------------------- kill and links

enum class Ending { KillKeep, KillComplete, DestroyTarget, DestroyOwner, KillAfterEnd };

struct KillCase {
    const char* Name;
    Ending How;
    float ExpectedValue;  // of the value tween after 2 s
    int ExpectedCallbacks;
};
void PrintTo(const KillCase& c, std::ostream* out) { *out << c.Name; }

const KillCase kKillCases[] = {
    {"kill keeps the value reached", Ending::KillKeep, 5.f, 0},
    {"kill with completing jumps to the end", Ending::KillComplete, 10.f, 1},
    {"a tween of a transform dies with it", Ending::DestroyTarget, 5.f, 0},
    {"a value tween dies with its owner", Ending::DestroyOwner, 5.f, 0},
    {"killing an ended tween changes nothing", Ending::KillAfterEnd, 10.f, 1},
};

class TweenEnding : public testing::TestWithParam<KillCase> {};

TEST_P(TweenEnding, Semantics) {
    const KillCase& c = GetParam();
    Engine engine;
    auto& owner = GameObject::Create("Owner");
    float value = 0.f;
    int callbacks = 0;
    auto count = [&] { ++callbacks; };
    // A linear 0 → 10 tween over 1 s: a value tween tied to `owner`, or a move of its transform.
    Tw::TweenHandle tween =
        c.How == Ending::DestroyTarget
            ? Tw::Move(owner.GetTransform(), Vector3(10.f, 0.f, 0.f), 1.f)
            : Tw::To<float>(&owner, [&] { return value; }, [&](float v) { value = v; }, 10.f, 1.f);
    tween.SetEase(Tw::Ease::Linear).OnComplete(count);

    engine.RunFrames(30);  // half way
    switch (c.How) {
        case Ending::KillKeep: tween.Kill(); break;
        case Ending::KillComplete: tween.Kill(true); break;
        case Ending::DestroyTarget:
        // The same call serves two cases: the object holds the moved transform in one and is the
        // owner passed to To in the other. Nothing below touches the object again.
        case Ending::DestroyOwner: Platform::Object::Destroy(owner); break;
        case Ending::KillAfterEnd: break;
    }
    engine.RunFrames(90);  // well past the end
    if (c.How == Ending::KillAfterEnd) tween.Kill(true);

    // A move writes to the transform and leaves the local value at 0, so the table's 5 says
    // nothing in that case.
    if (c.How != Ending::DestroyTarget) {
        EXPECT_NEAR(value, c.ExpectedValue, 1e-4f) << c.Name;
    }
    EXPECT_FALSE(tween.IsActive()) << c.Name;
    EXPECT_EQ(callbacks, c.ExpectedCallbacks) << c.Name;
    EXPECT_EQ(Tw::TweenModule::Ensure()->ActiveCount(), 0u) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenEnding, testing::ValuesIn(kKillCases));

// ---------------------------------------------------------------- rotation, jump, look-at

// Yaw of a transform's forward, in degrees.
float Yaw(const Platform::Transform& t) {
    // Forward (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90. The result lies between -180 and
    // 180, so it jumps by 360 when the turn passes straight back.
    const Vector3 f = t.LocalRotation() * Platform::Math::Forward;
    return std::atan2(f.x, f.z) * Platform::Math::Rad2Deg;
}

struct TurnCase {
    Tw::RotateMode Mode;
    float StartYaw;
    float ExpectedTurn;  // degrees turned in total, signed
};
void PrintTo(const TurnCase& c, std::ostream* out) {
    *out << (c.Mode == Tw::RotateMode::KeepTurns ? "keep turns" : "shortest") << " from " << c.StartYaw;
}

const TurnCase kTurnCases[] = {
    {Tw::RotateMode::KeepTurns, 0.f, 1800.f},   // five spins are five spins
    {Tw::RotateMode::KeepTurns, 135.f, 1800.f},
    {Tw::RotateMode::Shortest, 135.f, 0.f},      // same end orientation: no turn at all
};

class LocalTurns : public testing::TestWithParam<TurnCase> {};

TEST_P(LocalTurns, CountEveryTurnAndEndOnTheAngle) {
    const TurnCase& c = GetParam();
    Engine engine;
    auto& parent = GameObject::Create("Unit");
    parent.GetTransform().SetEulerAngles(Vector3(0.f, 40.f, 0.f));  // local, not world, is tweened
    auto& body = GameObject::Create("Body", &parent.GetTransform()).GetTransform();
    body.SetLocalEulerAngles(Vector3(0.f, c.StartYaw, 0.f));

    // The target is built on the yaw the transform reports, so both modes get a goal five turns
    // further on, such as 135 + 1800 = 1935.
    const float yaw = body.LocalEulerAngles().y;
    Tw::LocalRotate(body, Vector3(0.f, yaw + 1800.f, 0.f), 1.f, c.Mode).SetEase(Tw::Ease::Linear);
    float turned = 0.f;
    float previous = Yaw(body);
    for (int frame = 0; frame < 70; ++frame) {
        engine.Step();
        const float now = Yaw(body);
        // Bringing the difference into -180 to 180 undoes the jump in Yaw: from 165 to -165 the
        // raw difference is -330 and the remainder is 30.
        turned += std::remainder(now - previous, 360.f);  // 30° a frame, well under half a turn
        previous = now;
    }
    EXPECT_NEAR(turned, c.ExpectedTurn, 0.05f);
    EXPECT_NEAR(Platform::Math::Angle(body.LocalRotation(), Platform::Math::Euler(0.f, c.StartYaw, 0.f)), 0.f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Tween, LocalTurns, testing::ValuesIn(kTurnCases));

struct JumpCase {
    int32_t Jumps;
    float Progress;
    float ExpectedHeight;  // above the straight line from start to end
};
void PrintTo(const JumpCase& c, std::ostream* out) { *out << c.Jumps << " jumps at " << c.Progress; }

const JumpCase kJumpCases[] = {
    {1, 0.5f, 2.f}, {1, 0.25f, 1.5f}, {2, 0.25f, 2.f}, {2, 0.5f, 0.f}, {3, 1.f / 6.f, 2.f},
};

class JumpArcs : public testing::TestWithParam<JumpCase> {};

TEST_P(JumpArcs, HopsRiseToTheirHeightAndLandOnTheLine) {
    const JumpCase& c = GetParam();
    Engine engine;
    auto& t = GameObject::Create("Fireball").GetTransform();
    t.SetPosition(Vector3(0.f, 1.f, 0.f));
    const Vector3 end(6.f, 0.f, 12.f);
    Tw::Jump(t, end, 2.f, c.Jumps, 1.2f).SetEase(Tw::Ease::Linear).SetUpdate(Tw::UpdateMode::Fixed);
    // 1.2 s is 60 fixed steps of 0.02 s, five steps every six frames.
    const int steps = static_cast<int>(std::lround(c.Progress * 60.f));
    // The table's progress values give 30, 15 or 10 steps, which are multiples of five, so the
    // integer division loses nothing: 15 steps take 18 frames. A step count off that grid would be
    // rounded down to too few frames.
    engine.RunFrames(static_cast<uint64_t>(steps * 6 / 5));
    const Vector3 onLine = Vector3(0.f, 1.f, 0.f) + (end - Vector3(0.f, 1.f, 0.f)) * c.Progress;
    ExpectNear(t.Position(), onLine + Vector3(0.f, c.ExpectedHeight, 0.f), 1e-3f);
    engine.RunFrames(80);
    EXPECT_EQ(t.Position(), end);
}

INSTANTIATE_TEST_SUITE_P(Tween, JumpArcs, testing::ValuesIn(kJumpCases));

struct LookCase {
    Tw::AxisConstraint Constraint;
    Vector3 Target;
    Vector3 ExpectedForward;
};
void PrintTo(const LookCase& c, std::ostream* out) { *out << "axis " << static_cast<int>(c.Constraint) << " to " << c.Target; }

// The archer is looked at from the origin, so (3, 4, 0) divided by its length 5 gives the first
// forward. Under the Y constraint the height is dropped, which leaves (1, 0, 0); for a point
// straight above nothing is left and the starting forward stays.
const LookCase kLookCases[] = {
    {Tw::AxisConstraint::None, Vector3(3.f, 4.f, 0.f), Vector3(0.6f, 0.8f, 0.f)},
    {Tw::AxisConstraint::Y, Vector3(3.f, 4.f, 0.f), Vector3(1.f, 0.f, 0.f)},     // yaw only: stays level
    {Tw::AxisConstraint::Y, Vector3(0.f, 5.f, 0.f), Vector3(0.f, 0.f, 1.f)},     // straight up: no yaw to take
    {Tw::AxisConstraint::None, Vector3(-2.f, 0.f, -2.f), Vector3(-0.70710678f, 0.f, -0.70710678f)},
};

class LookAts : public testing::TestWithParam<LookCase> {};

TEST_P(LookAts, EndFacingThePointWithinTheConstraint) {
    const LookCase& c = GetParam();
    Engine engine;
    auto& t = GameObject::Create("Archer").GetTransform();
    Tw::LookAt(t, c.Target, 0.2f, c.Constraint, Platform::Math::Up);
    engine.RunFrames(12);  // 0.2 s
    ExpectNear(t.Forward(), c.ExpectedForward, 1e-4f);
    EXPECT_GT(t.Up().y, 0.f);  // the world up axis is kept up
}

INSTANTIATE_TEST_SUITE_P(Tween, LookAts, testing::ValuesIn(kLookCases));

// ---------------------------------------------------------------- values and sequences

TEST(ValueTweens, IntegersRoundAndAlphaKeepsTheColour) {
    Engine engine;
    int32_t coins = 100;
    Platform::Color colour(0.2f, 0.4f, 0.6f, 0.f);
    std::vector<int32_t> seen;
    // A null owner ties the tween to no object. The values are 100 plus 3 times 1/3, 2/3 and 1,
    // and rounding keeps a float a hair below 101 from becoming 100.
    Tw::To<int32_t>(nullptr, [&] { return coins; }, [&](int32_t v) { coins = v; seen.push_back(v); }, 103, 0.05f)
        .SetEase(Tw::Ease::Linear);
    Tw::ToAlpha(nullptr, [&] { return colour; }, [&](Platform::Color c) { colour = c; }, 1.f, 0.3f);
    engine.RunFrames(30);
    // 0.05 s is three frames: 101, 102, 103.
    EXPECT_EQ(seen, (std::vector<int32_t>{101, 102, 103}));
    EXPECT_EQ(colour, Platform::Color(0.2f, 0.4f, 0.6f, 1.f));
}

TEST(Sequences, AppendChainsJoinRunsAlongsideAndCallbacksComeInOrder) {
    Engine engine;
    auto& t = GameObject::Create("Spinner").GetTransform();
    std::string order;
    auto note = [&order](const char* what) { return [&order, what] { order += what; }; };
    Tw::Sequence sequence = Tw::NewSequence();
    sequence.Append(Tw::Move(t, Vector3(1.f, 0.f, 0.f), 0.5f).SetEase(Tw::Ease::Linear).OnComplete(note("a")))
        .Append(Tw::Move(t, Vector3(1.f, 0.f, 2.f), 0.5f).SetEase(Tw::Ease::Linear).OnComplete(note("b")))
        .Join(Tw::LocalScale(t, Vector3(3.f), 0.25f).SetEase(Tw::Ease::Linear).OnComplete(note("c")));
    sequence.OnComplete(note("S"));
    // The join starts with the second move at 0.5 s and ends at 0.75 s, so it does not lengthen
    // the two half seconds in a row.
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.f);

    engine.RunFrames(45);  // 0.75 s: a done, b half way (it starts where a ended), c done
    ExpectNear(t.Position(), Vector3(1.f, 0.f, 1.f), 1e-3f);
    EXPECT_EQ(t.LocalScale(), Vector3(3.f));
    EXPECT_EQ(order, "ac");
    // Frame 60 ends both the second move and the sequence; the child's callback must come before
    // the sequence's own.
    engine.RunFrames(15);
    EXPECT_EQ(order, "acbS");
    EXPECT_EQ(t.Position(), Vector3(1.f, 0.f, 2.f));
}

TEST(Sequences, KillingASequenceStopsItsChildrenAndCompletingFinishesThemInOrder) {
    for (bool complete : {false, true}) {
        Engine engine;
        auto& t = GameObject::Create("Body").GetTransform();
        std::string order;
        Tw::Sequence sequence = Tw::NewSequence();
        Tw::TweenHandle first = Tw::Move(t, Vector3(1.f, 0.f, 0.f), 1.f).OnComplete([&] { order += "1"; });
        Tw::TweenHandle second = Tw::Move(t, Vector3(2.f, 0.f, 0.f), 1.f).OnComplete([&] { order += "2"; });
        sequence.Append(first).Append(second).OnComplete([&] { order += "S"; });
        // Half of the first one-second move: with the default out-quad ease x is near 0.75, and
        // the second move has not begun.
        engine.RunFrames(30);
        sequence.Kill(complete);
        engine.RunFrames(200);
        EXPECT_EQ(order, complete ? "12S" : "") << complete;
        EXPECT_FALSE(first.IsActive());
        EXPECT_FALSE(second.IsActive());
        if (complete) {
            EXPECT_EQ(t.Position().x, 2.f);
        } else {
            EXPECT_LT(t.Position().x, 1.f);  // left where the first move was
        }
    }
}

// ---------------------------------------------------------------- determinism and refusals

std::vector<float> RunScenario() {
    Engine engine;
    // At 0.7 a frame brings about 0.0117 s, less than a fixed step, so some frames run no step and
    // the rest one. The 90 frames come to 1.05 s, past the 0.9 s jump.
    Platform::Time::SetTimeScale(0.7f);
    auto& t = GameObject::Create("Deterministic").GetTransform();
    Tw::Sequence s = Tw::NewSequence();
    s.Append(Tw::Jump(t, Vector3(3.f, 0.f, 5.f), 1.5f, 2, 0.9f).SetEase(Tw::Ease::InOutBack))
        .Join(Tw::Rotate(t, Vector3(10.f, 720.f, 0.f), 0.7f, Tw::RotateMode::KeepTurns).SetEase(Tw::Ease::OutElastic))
        .SetUpdate(Tw::UpdateMode::Fixed);
    std::vector<float> samples;
    for (int i = 0; i < 90; ++i) {
        engine.Step();
        const Vector3 p = t.Position();
        const Platform::Quaternion q = t.Rotation();
        samples.insert(samples.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return samples;
}

TEST(TweenDeterminism, SameStepsGiveBitIdenticalValues) {
    const std::vector<float> first = RunScenario();
    const std::vector<float> second = RunScenario();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "sample " << i;
}

TEST(TweenRefusals, BadRequestsLogAndGiveInactiveHandles) {
    // Made before the engine so that it is already there when the engine starts, and destroyed
    // after it. Its counts add up over the whole test.
    Platform::LogCapture log;
    Engine engine;
    auto& t = GameObject::Create("T").GetTransform();
    EXPECT_FALSE(Tw::Move(t, Vector3(1.f), -1.f).IsActive());
    EXPECT_FALSE(Tw::Move(t, Vector3(1.f), std::nanf("")).IsActive());
    EXPECT_FALSE(Tw::Jump(t, Vector3(1.f), 1.f, 0, 1.f).IsActive());
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 3u);

    // A tween that already plays cannot join a sequence; a started sequence takes nothing more.
    Tw::TweenHandle playing = Tw::Move(t, Vector3(1.f), 1.f);
    // This step turns the fresh tween into a playing one; without it Append would take the tween,
    // as it does in the sequence tests.
    engine.Step();
    Tw::Sequence sequence = Tw::NewSequence();
    sequence.Append(playing);
    EXPECT_FLOAT_EQ(sequence.Duration(), 0.f);
    Tw::Sequence started = Tw::NewSequence();
    started.AppendInterval(1.f);
    engine.Step();
    started.Append(Tw::Move(t, Vector3(2.f), 1.f));
    EXPECT_FLOAT_EQ(started.Duration(), 1.f);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 5u);

    // Calls on an empty handle do nothing.
    Tw::TweenHandle none;
    // The FAIL callback is a trap: Kill(true) on a live tween would run it. The chained calls
    // still have to return something that can be called.
    none.SetEase(Tw::Ease::InCubic).OnComplete([] { FAIL(); }).Kill(true);
    EXPECT_FALSE(none.IsActive());
}

// Zero is a valid duration, unlike a negative one: after a single step the end is in place and the
// callback has run once.
TEST(TweenRefusals, ZeroDurationCompletesOnTheFirstUpdate) {
    Engine engine;
    auto& t = GameObject::Create("T").GetTransform();
    int done = 0;
    Tw::Move(t, Vector3(4.f, 0.f, 0.f), 0.f).OnComplete([&] { ++done; });
    engine.Step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.Position(), Vector3(4.f, 0.f, 0.f));
}

}  // namespace
