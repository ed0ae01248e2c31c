/*
 * Checks an effect object that switches itself off or destroys itself when its time is up, counted
 * from each activation. A table row describes the effect, MakeEffect builds it switched off, and
 * the tests switch it on and step the engine by whole frames, looking shortly before and shortly
 * after the expected moment.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "level_objects/destroy_ps_on_finish.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/render/particle_system.h"
#include "pool_world.h"

namespace LevelObjectsTesting {
namespace {

using Ironvale::ActionOnFinish;
using Ironvale::DestroyPsOnFinish;
using Platform::GameObject;

struct FinishCase {
    const char* Name;
    bool WithParticles;
    float StartDelay;
    float Duration;
    float ManualDelay;
    ActionOnFinish Action;
    float Expected;  // seconds after switching on
};

// The 9 s manual delay in the first row must lose to the particle system: 0.5 + 2 gives 2.5 s.
const FinishCase kFinishCases[] = {
    {"particles delay plus duration", true, 0.5f, 2.f, 9.f, ActionOnFinish::SetInactive, 2.5f},
    {"manual delay without particles", false, 0.f, 0.f, 1.25f, ActionOnFinish::SetInactive, 1.25f},
    {"destroys instead", true, 0.f, 0.75f, 0.f, ActionOnFinish::Destroy, 0.75f},
};

class EffectFinish : public testing::TestWithParam<FinishCase>, public PoolWorld {
protected:
    // Frames of the default 1/60 s step until `seconds` have passed (and one more for the call).
    static int FramesFor(float seconds) { return static_cast<int>(std::ceil(seconds * 60.f)) + 1; }

    // Built inactive so that delay, action and particle system are all set before the first
    // activation starts the countdown.
    GameObject& MakeEffect(const FinishCase& c) {
        GameObject& effect = GameObject::CreateInactive("Effect");
        auto& finish = effect.AddComponent<DestroyPsOnFinish>();
        finish.actionOnFinish = c.Action;
        finish.manualDelay = c.ManualDelay;
        if (c.WithParticles) {
            auto& particles = effect.AddComponent<Platform::Render::ParticleSystem>();
            particles.SetStartDelay(c.StartDelay);
            particles.SetDuration(c.Duration);
            finish.mainParticleSystem = &particles;
        }
        return effect;
    }
};

TEST_P(EffectFinish, ActsOnceItsTimeIsUpAfterEachActivation) {
    const FinishCase& c = GetParam();
    GameObject& effect = MakeEffect(c);
    // Reads null once the object is destroyed; it is tested before `effect`, a plain reference
    // that would dangle by then.
    Platform::Ref<GameObject> ref = &effect;
    // Switched on twice: the second time it counts again from the start (a pooled copy reused).
    for (int use = 0; use < (c.Action == ActionOnFinish::Destroy ? 1 : 2); ++use) {
        effect.SetActive(true);
        // For 2.5 s FramesFor gives 151: after 148 frames the effect must still be on, after 4
        // more it must be done.
        engine->RunFrames(static_cast<uint64_t>(FramesFor(c.Expected) - 3));
        ASSERT_TRUE(ref.Get() != nullptr && effect.ActiveSelf()) << "finished early, use " << use;
        engine->RunFrames(4);
        if (c.Action == ActionOnFinish::Destroy) {
            EXPECT_EQ(ref.Get(), nullptr);
        } else {
            ASSERT_NE(ref.Get(), nullptr);
            EXPECT_FALSE(effect.ActiveSelf()) << "use " << use;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LevelObjects, EffectFinish, testing::ValuesIn(kFinishCases),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

// A countdown left over from the first switch-on would end at frame 75, inside the 30 frames run
// after the restart. The fresh one also needs 75 frames, so the effect is on after 30 and off
// after 80. GetParam must not be called here, as a TEST_F has no parameter.
TEST_F(EffectFinish, SwitchedOffEarlyForgetsTheOldCountdown) {
    GameObject& effect = MakeEffect(kFinishCases[1]);  // 1.25 s
    effect.SetActive(true);
    engine->RunFrames(60);   // 1.0 s
    effect.SetActive(false);
    effect.SetActive(true);  // taken again: a fresh 1.25 s
    engine->RunFrames(30);   // 1.5 s after the first switch-on
    EXPECT_TRUE(effect.ActiveSelf());
    engine->RunFrames(50);
    EXPECT_FALSE(effect.ActiveSelf());
}

}  // namespace
}  // namespace LevelObjectsTesting
