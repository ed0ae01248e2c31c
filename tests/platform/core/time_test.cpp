/*
 * Tests that the scaled and fixed clocks follow the time scale while the unscaled and real clocks
 * ignore it. A table pairs each scale with the values expected after 60 frames, and FixedCounter
 * records how often FixedUpdate ran and which delta it saw. Two single tests cover a refused scale
 * and changes of scale during a run.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "probe.h"

using Platform::Engine;
using Platform::GameObject;

namespace {

class FixedCounter : public Platform::Component {
public:
    IRONVALE_COMPONENT(FixedCounter, Platform::Component)
    int Steps = 0;
    float SeenDelta = 0.f;
    void FixedUpdate() override {
        ++Steps;
        SeenDelta = Platform::Time::DeltaTime();
    }
};

// At scale 2 the clock reaches 2.0 s, or 100 steps of 0.02 s. Frame 1 already covers 1/30 s and
// takes the first step before Start, which leaves 99.
struct ClockCase {
    float Scale;
    int Frames;
    double Time;          // scaled clock after the frames
    int FixedSteps;       // FixedUpdate calls; a fixed step in frame 1 comes before Start, so it is not seen
};

// 60 frames of 1/60 s: one second of unscaled and real time whatever the scale.
const ClockCase kClockCases[] = {
    {1.f, 60, 1.0, 50},
    {2.f, 60, 2.0, 99},
    {0.f, 60, 0.0, 0},
    {0.5f, 60, 0.5, 25},
};

class Clocks : public testing::TestWithParam<ClockCase> {};

TEST_P(Clocks, ScaledAndFixedFollowTheScaleOthersDoNot) {
    const ClockCase& c = GetParam();
    Engine engine;
    auto& counter = GameObject::Create("Clock").AddComponent<FixedCounter>();
    Platform::Time::SetTimeScale(c.Scale);
    engine.RunFrames(static_cast<uint64_t>(c.Frames));

    EXPECT_NEAR(engine.GameTime(), c.Time, 1e-9);
    EXPECT_NEAR(Platform::Time::UnscaledTime(), 1.0, 1e-6);
    EXPECT_NEAR(Platform::Time::RealtimeSinceStartup(), 1.0, 1e-6);
    // Between frames DeltaTime is the scaled frame length, even though it read 0.02 inside
    // FixedUpdate.
    EXPECT_FLOAT_EQ(Platform::Time::DeltaTime(), static_cast<float>(c.Scale / 60.0));
    EXPECT_FLOAT_EQ(Platform::Time::UnscaledDeltaTime(), 1.f / 60.f);
    EXPECT_EQ(counter.Steps, c.FixedSteps);
    // At scale 0 no step runs and SeenDelta keeps its initial 0.
    if (c.FixedSteps > 0) {
        EXPECT_FLOAT_EQ(counter.SeenDelta, 0.02f);  // DeltaTime inside FixedUpdate
    }
    EXPECT_EQ(Platform::Time::FrameCount(), static_cast<uint64_t>(c.Frames));
}

INSTANTIATE_TEST_SUITE_P(Core, Clocks, testing::ValuesIn(kClockCases));

TEST(ClockDetails, NegativeScaleIsRefused) {
    Platform::LogCapture log;
    Engine engine;
    Platform::Time::SetTimeScale(2.f);
    // Starting from 2 shows that the old value is kept, not reset to 1 or clamped to 0.
    Platform::Time::SetTimeScale(-1.f);
    EXPECT_EQ(Platform::Time::TimeScale(), 2.f);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "time scale"));
}

TEST(ClockDetails, ScaleChangesMidRunAddUp) {
    Engine engine;
    engine.RunFrames(30);             // 0.5 s
    Platform::Time::SetTimeScale(0.f);
    engine.RunFrames(30);             // frozen
    Platform::Time::SetTimeScale(2.f);
    engine.RunFrames(30);             // 1.0 s
    EXPECT_NEAR(engine.GameTime(), 1.5, 1e-9);
    // 1.5 s is exactly 75 steps of 0.02 s, so the fixed clock meets the scaled one.
    EXPECT_NEAR(engine.FixedTime(), 1.5, 1e-9);
    EXPECT_NEAR(engine.UnscaledTime(), 1.5, 1e-9);
}

}  // namespace
