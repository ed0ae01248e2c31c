/*
 * Runs particle systems for a fixed number of engine frames and compares the particles alive, the
 * playing state and the motion with values worked out by hand. Each test creates an Engine first,
 * then takes a system from MakeSystem, adjusts it, clears it and starts it again before running
 * frames. The emission table covers births alone by using lifetimes too long for a particle to
 * die; the other tests cover endings, looping, time scale, movement and reuse.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/render/particle_system.h"

namespace {

using Platform::Engine;
using Platform::GameObject;
using namespace Platform::Render;

// The object is created inactive so the settings are in place before the system first wakes. With
// an emission rate of zero, a test sees only the particles it asks for.
ParticleSystem& MakeSystem(bool looping) {
    auto& go = GameObject::CreateInactive("Effect");
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.SetLooping(looping);
    ps.SetDuration(1.f);
    ps.SetStartLifetime(0.5f);
    ps.SetEmissionRate(0.f);
    go.SetActive(true);
    return ps;
}

// Frames of 1/60 s; 60 frames are one second of scaled time.
struct EmissionCase {
    const char* Name;
    float Rate;
    std::vector<ParticleBurst> Bursts;
    float StartDelay;
    int Frames;
    size_t Emitted;  // particles born by then (lifetime long enough that none died)
};

const EmissionCase kEmission[] = {
    {"rate over one second", 30.f, {}, 0.f, 60, 30},
    {"rate over half a second", 30.f, {}, 0.f, 30, 15},
    {"burst at the start", 0.f, {{0.f, 12}}, 0.f, 1, 12},
    {"burst not yet due", 0.f, {{0.5f, 12}}, 0.f, 20, 0},
    {"two bursts", 0.f, {{0.f, 5}, {0.25f, 7}}, 0.f, 20, 12},
    {"delay holds everything back", 30.f, {{0.f, 5}}, 0.5f, 29, 0},
    {"after the delay", 0.f, {{0.f, 5}}, 0.5f, 31, 5},
};

class ParticleEmission : public testing::TestWithParam<EmissionCase> {};

TEST_P(ParticleEmission, CountsBornParticles) {
    const EmissionCase& c = GetParam();
    Engine engine;
    ParticleSystem& ps = MakeSystem(false);
    ps.SetStartLifetime(100.f);
    ps.SetEmissionRate(c.Rate);
    ps.SetBursts(c.Bursts);
    ps.SetStartDelay(c.StartDelay);
    // MakeSystem already switched the system on with its own settings, so it is cleared and played
    // again to start from time zero with the case's values.
    ps.Stop(StopBehavior::StopEmittingAndClear);
    ps.Play();
    engine.RunFrames(static_cast<uint64_t>(c.Frames));
    EXPECT_EQ(ps.ParticleCount(), c.Emitted) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Render, ParticleEmission, testing::ValuesIn(kEmission));

TEST(ParticleLife, OneShotEffectEndsAfterDelayDurationAndLifetime) {
    Engine engine;
    ParticleSystem& ps = MakeSystem(false);
    ps.SetBursts({{0.f, 10}});
    ps.SetStartLifetime(0.8f);
    ps.SetStartDelay(0.5f);
    ps.Stop(StopBehavior::StopEmittingAndClear);
    ps.Play();
    engine.RunFrames(60);  // 1.0 s: emitted at 0.5, still alive
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_EQ(ps.ParticleCount(), 10u);
    engine.RunFrames(35);  // 1.58 s: particles (0.8 s of life) died at 1.3 s, emission ran to 1.5 s
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_FALSE(ps.IsEmitting());
    // Playing ends only once emission is over and no particle is left.
    EXPECT_FALSE(ps.IsPlaying());
}

TEST(ParticleLife, LoopingRestartsItsBurstsEveryCycle) {
    Engine engine;
    ParticleSystem& ps = MakeSystem(true);
    ps.SetStartLifetime(100.f);
    ps.SetBursts({{0.f, 3}});
    ps.Stop(StopBehavior::StopEmittingAndClear);
    ps.Play();
    engine.RunFrames(150);  // 2.5 s: bursts at 0, 1 and 2
    EXPECT_EQ(ps.ParticleCount(), 9u);
    EXPECT_TRUE(ps.IsPlaying());
    // Playback time wraps at the one-second duration, so 2.5 s reads as 0.5.
    EXPECT_NEAR(ps.PlaybackTime(), 0.5f, 1e-3f);
    ps.Stop();
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying());  // until the last particle dies
}

TEST(ParticleLife, RunsOnTheScaledClock) {
    Engine engine;
    ParticleSystem& ps = MakeSystem(false);
    ps.SetEmissionRate(60.f);
    ps.SetStartLifetime(100.f);
    ps.Stop(StopBehavior::StopEmittingAndClear);
    ps.Play();
    Platform::Time::SetTimeScale(0.f);
    engine.RunFrames(30);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    // 15 frames at double speed are 0.5 s, and 60 particles per second then give 30.
    Platform::Time::SetTimeScale(2.f);
    engine.RunFrames(15);  // half a second of game time (within a frame's rounding)
    EXPECT_NEAR(static_cast<double>(ps.ParticleCount()), 30.0, 1.0);
}

TEST(ParticleLife, GravityAndShapeMoveParticles) {
    Engine engine;
    ParticleSystem& ps = MakeSystem(false);
    // With no radius and no angle the cone is a single line, so 2 units per second for 0.5 s puts
    // the particle at z = 1.
    ps.SetShape(ParticleShape::Cone);
    ps.SetShapeRadius(0.f);
    ps.SetShapeAngle(0.f);
    ps.SetStartSpeed(2.f);
    ps.SetGravityModifier(1.f);
    ps.SetStartLifetime(10.f);
    ps.Stop(StopBehavior::StopEmittingAndClear);
    ps.Emit(1);
    engine.RunFrames(30);
    ASSERT_EQ(ps.ParticleCount(), 1u);
    const Particle& p = ps.Particles().front();
    EXPECT_NEAR(p.Position.z, 1.f, 0.05f);   // straight along the cone's axis
    EXPECT_LT(p.Position.y, -1.f);           // and falling: about g t² / 2
    EXPECT_NEAR(ps.SizeOf(p), ps.StartSize(), 1e-5f);
    // The particle has lived 0.5 s of its 10, so a size falling from 1 to 0 is already slightly
    // below the start size.
    ps.SetSizeOverLifetime({1.f, 0.f});
    EXPECT_LT(ps.SizeOf(p), ps.StartSize());
}

TEST(ParticleLife, PooledEffectReplaysWhenSwitchedOnAgain) {
    Engine engine;
    ParticleSystem& ps = MakeSystem(false);
    ps.SetBursts({{0.f, 4}});
    ps.Stop(StopBehavior::StopEmittingAndClear);
    ps.Play();
    engine.RunFrames(2);
    EXPECT_EQ(ps.ParticleCount(), 4u);
    ps.GetGameObject().SetActive(false);
    // Switching the object off drops its particles at once, so the four counted later come from a
    // fresh burst.
    EXPECT_EQ(ps.ParticleCount(), 0u);
    ps.GetGameObject().SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(ps.ParticleCount(), 4u);
}

}  // namespace
