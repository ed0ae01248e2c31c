// What accompanies drawing: the drag effect of each unit (replaced per unit, kept for the others,
// following the finger at a fixed height) and the tutorial pointer (hidden for its first second,
// fading in at the path's start on every run, gone for good at the first phase change).

#include <gtest/gtest.h>

#include <string>

#include "paths/path_drawer.h"
#include "paths/path_particles.h"
#include "paths/path_tutorial.h"
#include "paths_world.h"
#include "platform/ui/image.h"

namespace PathsTesting {
namespace {

using Ironvale::LevelFieldInput;
using Ironvale::PathDrawer;
using Ironvale::PathParticles;

class DragEffects : public PathsFixture {
protected:
    static PathParticles& Registry() { return *Core().PathParticles()->GetComponent<PathParticles>(); }
    // One whole drag as the field input publishes it.
    static void Drag(int32_t unit, const Vector3& start, const Vector3& point) {
        LevelFieldInput::OnFieldDragBegin.Invoke(start, unit, false);
        LevelFieldInput::OnFieldDrag.Invoke(point);
        LevelFieldInput::OnFieldDragEnd.Invoke();
    }
};

TEST_F(DragEffects, EachUnitKeepsOneEffectAndANewDragReplacesOnlyItsOwn) {
    struct Step {
        const char* What;
        bool UnitA;
        bool LevelDone;
        Vector3 Point;
        bool NewForA;
        bool NewForB;
    };
    const Step steps[] = {
        {"A's first drag", true, false, {-2.f, 0.01f, -4.f}, true, false},
        {"B's first drag", false, false, {2.f, 0.5f, -4.f}, false, true},
        {"A again: A's effect is replaced", true, false, {-1.f, -1.f, -3.f}, true, false},
        // Refused drags: the builder still names the unit of its last drawing, A. A's own drag
        // still gets its effect; B's drag is nobody's: A's effect must not follow B's finger.
        {"after the level, for A", true, true, {-3.f, 0.01f, -2.f}, true, false},
        {"after the level, for B", false, true, {3.f, 0.01f, -2.f}, false, false},
    };
    for (const Step& step : steps) {
        if (step.LevelDone && Core().CurrentRoundStatus() != Ironvale::RoundStatus::LevelComplete)
            Core().CompleteLevel(false);
        const Platform::Ref<GameObject> beforeA = Registry().Find(unitA);
        const Platform::Ref<GameObject> beforeB = Registry().Find(unitB);
        const int32_t unit = step.UnitA ? unitA : unitB;
        Drag(unit, Spawn(step.UnitA ? "SpawnA" : "SpawnB").GetTransform().Position(), step.Point);
        engine->Step();

        for (const bool forA : {true, false}) {
            const std::string what = std::string(step.What) + (forA ? ": A's effect" : ": B's effect");
            const Platform::Ref<GameObject>& before = forA ? beforeA : beforeB;
            GameObject* now = Registry().Find(forA ? unitA : unitB);
            if (!(forA ? step.NewForA : step.NewForB)) {
                EXPECT_EQ(now, before.Get()) << what;
                continue;
            }
            ASSERT_NE(now, nullptr) << what;
            EXPECT_NE(now, before.Get()) << what;
            EXPECT_TRUE(before.IsNull()) << what << ": the old one is destroyed";
            EXPECT_EQ(now->GetTransform().Parent(), &Spawn(forA ? "SpawnA" : "SpawnB").GetTransform()) << what;
            const Vector3 at = now->GetTransform().Position();
            EXPECT_FLOAT_EQ(at.x, step.Point.x) << what;
            EXPECT_FLOAT_EQ(at.y, PathDrawer::EffectHeight) << what;
            EXPECT_FLOAT_EQ(at.z, step.Point.z) << what;
        }
    }
}

TEST_F(DragEffects, TheEffectFollowsTheFingerAtItsOwnHeightAndStaysWhenItLifts) {
    LevelFieldInput::OnFieldDragBegin.Invoke(Spawn("SpawnB").GetTransform().Position(), unitB, false);
    GameObject* effect = Registry().Find(unitB);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(Registry().Find(unitA), nullptr) << "A is not drawn for";
    for (const Vector3& point : {Vector3(2.f, 0.01f, -5.f), Vector3(3.f, 0.5f, -4.f), Vector3(1.f, -2.f, -3.f)}) {
        LevelFieldInput::OnFieldDrag.Invoke(point);
        const Vector3 at = effect->GetTransform().Position();
        EXPECT_FLOAT_EQ(at.x, point.x);
        EXPECT_FLOAT_EQ(at.y, PathDrawer::EffectHeight);
        EXPECT_FLOAT_EQ(at.z, point.z);
    }
    LevelFieldInput::OnFieldDragEnd.Invoke();
    engine->RunFrames(30);
    ASSERT_EQ(Registry().Find(unitB), effect);
    EXPECT_FLOAT_EQ(effect->GetTransform().Position().x, 1.f);
}

TEST_F(DragEffects, TheRegistryRemovesOneOrAll) {
    GameObject& a = GameObject::Create("EffectA");
    GameObject& b = GameObject::Create("EffectB");
    const Platform::Ref<GameObject> refA = &a;
    const Platform::Ref<GameObject> refB = &b;
    PathParticles& registry = Registry();
    registry.Add(7, a);
    registry.Add(8, b);
    registry.Add(8, b);  // the same effect again is kept, not destroyed
    EXPECT_FALSE(refB.IsNull());
    registry.TryRemove(9);
    EXPECT_EQ(registry.Count(), 2u);
    registry.TryRemove(7);
    EXPECT_TRUE(refA.IsNull());
    EXPECT_EQ(registry.Find(7), nullptr);
    registry.RemoveAll();
    EXPECT_TRUE(refB.IsNull());
    EXPECT_EQ(registry.Count(), 0u);
}

// ---------------------------------------------------------------- tutorial pointer

struct TutorialWorld : PathsWorld {
    TutorialWorld() : PathsWorld("Level_PathsTutorial") {
        hand = &Named("Hand");
        image = hand->GetComponent<Platform::UI::Image>();
        tutorial = hand->GetComponent<Ironvale::PathTutorial>();
    }
    [[nodiscard]] float Alpha() const { return image->GetColor().a; }
    // Where the pointer should stand for a point of the preset path: its screen point + (10, -20).
    [[nodiscard]] static Vector2 Expected(const Vector3& world) { return OnScreen(world) + Vector2(10.f, -20.f); }
    [[nodiscard]] Vector2 Pointer() const {
        const Vector3 at = hand->GetTransform().Position();
        return {at.x, at.y};
    }
    // Steps until the pointer starts to fade in; the frames it took (-1 past the limit).
    int StepUntilVisible(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            engine->Step();
            if (Alpha() > 0.f) return frame;
        }
        return -1;
    }

    GameObject* hand = nullptr;
    Platform::UI::Image* image = nullptr;
    Ironvale::PathTutorial* tutorial = nullptr;
};

void ExpectPointerAt(const TutorialWorld& world, const Vector3& pathPoint, const char* what) {
    const Vector2 expected = TutorialWorld::Expected(pathPoint);
    EXPECT_NEAR(world.Pointer().x, expected.x, 0.5f) << what;
    EXPECT_NEAR(world.Pointer().y, expected.y, 0.5f) << what;
}

// The preset path runs from (0, 0, -6) to (0, 0, 0) at speed 3: a run is 12 / 3 = 4 s long, on
// the path for about 3.2 s of it and resting at its end for the rest.
TEST(PathTutorial, RunsAlongThePathOverAndOverFadingInAtItsStart) {
    TutorialWorld world;
    ASSERT_NE(world.image, nullptr);
    ASSERT_NE(world.tutorial, nullptr);
    // Hidden for the first second (60 frames; the first already ran).
    for (int frame = 1; frame < 59; ++frame) {
        world.engine->Step();
        ASSERT_EQ(world.Alpha(), 0.f) << "frame " << frame;
    }
    ASSERT_GT(world.StepUntilVisible(10), 0);
    ExpectPointerAt(world, {0.f, 0.f, -6.f}, "a run starts at the path's start");
    world.engine->RunFrames(18);
    EXPECT_FLOAT_EQ(world.Alpha(), 1.f) << "faded in within 0.3 s";

    world.engine->RunFrames(60 * 3);  // 3.3 s into the run
    ExpectPointerAt(world, {0.f, 0.f, 0.f}, "resting at the path's end");
    EXPECT_FLOAT_EQ(world.Alpha(), 1.f);

    // The next run starts over, invisible again at first.
    bool restarted = false;
    for (int frame = 0; frame < 60 && !restarted; ++frame) {
        world.engine->Step();
        restarted = world.Alpha() < 1.f;
    }
    ASSERT_TRUE(restarted);
    ExpectPointerAt(world, {0.f, 0.f, -6.f}, "the second run starts at the path's start");
    EXPECT_FALSE(world.tutorial->IsHidden());
}

// The player getting going dismisses the hint: a phase change, and already the start of the
// player's own drag, so the running hand never covers the path the finger draws.
TEST(PathTutorial, AnyPhaseChangeOrTheFirstDragHidesItForGood) {
    struct Case {
        const char* What;
        int FramesBefore;
        bool ByDrag;  // the player's drag begins, else a round starts
    };
    const Case cases[] = {{"before the first run", 30, false},
                          {"during a run", 150, false},
                          {"a drag before the first run", 30, true},
                          {"a drag during a run", 150, true}};
    for (const Case& c : cases) {
        TutorialWorld world;
        world.engine->RunFrames(static_cast<uint64_t>(c.FramesBefore));
        if (c.ByDrag) {
            Ironvale::LevelFieldInput::OnFieldDragBegin.Invoke(Vector3(0.f, 0.01f, -6.f), 1, false);
        } else {
            world.Core().RunNewRound();
        }
        EXPECT_TRUE(world.tutorial->IsHidden()) << c.What;
        EXPECT_FALSE(world.hand->ActiveSelf()) << c.What << ": hidden at once";
        const float alpha = world.Alpha();
        world.engine->RunFrames(400);
        world.Core().CompleteLevel(false);
        world.engine->RunFrames(10);
        EXPECT_FALSE(world.hand->ActiveSelf()) << c.What << ": for good";
        EXPECT_EQ(world.Alpha(), alpha) << c.What << ": no run started meanwhile";
    }
}

}  // namespace
}  // namespace PathsTesting
