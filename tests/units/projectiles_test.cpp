/*
 * Flies arrows and fireballs frame by frame through a small units world and checks whom they hurt,
 * where they stop and when they go back to their pool. A frame is a sixtieth of a second, so speed
 * divided by 60 gives the length of one step, and the step counts below follow from that. Arrows
 * are taken from the pool and initialised by hand, or loosed by an archer's attack; fireballs are
 * launched with a callback that stands for the blast. The last test removes the pool manager and
 * checks that attacks carry on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/layers.h"
#include "platform/navigation/nav_mesh_modifier.h"
#include "platform/physics/box_collider.h"
#include "units/bullet.h"
#include "units/fire_ball.h"
#include "units_world.h"

namespace UnitsTesting {
namespace {

using Ironvale::Bullet;
using Ironvale::FireBall;
using Ironvale::UnitBase;
using Ironvale::UnitSettings;
using Platform::GameObject;
using Platform::Vector3;

constexpr float kTolerance = 1e-4f;
constexpr int32_t kOwner = 99;  // no registered unit: arrows need none to fly

// Gives tests an arrow with an exact start, speed and damage, with no archer needed to shoot it.
struct Projectiles : UnitsFixture {
    // A pooled arrow at `from`, loosed along +z by the player's side.
    Bullet& Loose(const Vector3& from, float speed, int32_t damage = 3, const Vector3& direction = {0.f, 0.f, 1.f}) {
        GameObject* arrow = Ironvale::PoolManager::Instance()->GetObject(Pooled::Arrow, from, Platform::Math::Identity());
        EXPECT_NE(arrow, nullptr);
        Bullet& bullet = *arrow->GetComponent<Bullet>();
        const GameObject* mark = Platform::AssetStore::LoadTemplate("effects/arrow_hit");
        bullet.Init(direction, true, speed, damage, kOwner, mark);
        return bullet;
    }

};

// ------------------------------------------------------------------ arrows

TEST_F(Projectiles, OneStepOfAnArrowHurtsEveryEnemyOnIt) {
    // The step covers z 0 to 10: the units at 3 and 6 lie on it, the one at 14 lies past its end.
    // All three stand on the same line, so only distance can spare the last.
    const auto first = Spawn(Calm("enemy_melee"), {0.f, 0.f, 3.f});
    const auto second = Spawn(Calm("enemy_archer"), {0.f, 0.f, 6.f});
    const auto beyond = Spawn(Calm("enemy_archer"), {0.f, 0.f, 14.f});
    Bullet& arrow = Loose({0.f, 1.f, 0.f}, 600.f);  // 10 world units in one frame
    Steps(1);
    EXPECT_EQ(first->Health(), first->MaxHealth() - 3);
    EXPECT_EQ(second->Health(), second->MaxHealth() - 3) << "the same step, the same arrow";
    EXPECT_EQ(beyond->Health(), beyond->MaxHealth());
    EXPECT_FALSE(arrow.GetGameObject().ActiveSelf()) << "spent, back in its pool";

    // Marks sit 0.3 below the arrow's flight height of 1. The z values are checked as a sum, 3 + 6
    // = 9, because the order in which the pool lists its copies is not part of the rule.
    auto marks = UnitsWorld::ActiveCopies(Pooled::ArrowHitEffect);
    ASSERT_EQ(marks.size(), 2u) << "a mark at each unit struck";
    for (const GameObject* mark : marks) EXPECT_NEAR(mark->GetTransform().Position().y, 0.7f, kTolerance);
    EXPECT_NEAR(marks[0]->GetTransform().Position().z + marks[1]->GetTransform().Position().z, 9.f, kTolerance);
}

// One thing standing between the arrow and the enemy, and whether the arrow should get past it.
struct InTheWay {
    const char* Name;
    enum Kind { OwnSide, DeadEnemy, LevelWall, BareObstacle } What;
    bool ReachesTheEnemy;
};

class ArrowPath : public testing::TestWithParam<InTheWay> {};

// The enemy stands at z 8 and the blocker halfway, at z 4, so the arrow must pass the blocker's
// place before it can hurt the enemy.
TEST_P(ArrowPath, OwnSideAndTheDeadAreFlownThroughLevelGeometryStops) {
    const InTheWay& c = GetParam();
    UnitsWorld world;
    const auto enemy = world.Spawn(world.Calm("enemy_melee"), {0.f, 0.f, 8.f});
    std::shared_ptr<UnitBase> blocker;
    switch (c.What) {
        case InTheWay::OwnSide: blocker = world.Spawn(world.Calm("player_melee"), {0.f, 0.f, 4.f}); break;
        case InTheWay::DeadEnemy:
            blocker = world.Spawn(world.Calm("enemy_archer"), {0.f, 0.f, 4.f});
            // Killed before the arrow is loosed; -1 names no attacking unit.
            blocker->TakeDamage(100, -1);
            break;
        case InTheWay::LevelWall:
        case InTheWay::BareObstacle: {
            GameObject& wall = GameObject::Create("Wall");
            wall.SetLayer(Platform::Layers::NameToLayer("Obstacle"));
            wall.GetTransform().SetPosition({0.f, 1.f, 4.f});
            // The box spans y -1 to 3 and z 3.75 to 4.25, so an arrow flying at height 1 cannot
            // miss it.
            wall.AddComponent<Platform::Physics::BoxCollider>().SetSize({4.f, 4.f, 0.5f});
            // The two walls share layer, collider and place. This component alone tells them
            // apart, and it is what makes a wall stop an arrow.
            if (c.What == InTheWay::LevelWall) wall.AddComponent<Platform::Navigation::NavMeshModifier>();
            break;
        }
    }
    // Read after the dead enemy was killed, so its expected value is 0 and any later change would
    // show a hit. The walls leave no unit to compare.
    const int32_t blockerHealth = blocker != nullptr ? blocker->Health() : 0;
    GameObject* arrow = Ironvale::PoolManager::Instance()->GetObject(Pooled::Arrow, {0.f, 1.f, 0.f},
                                                                     Platform::Math::Identity());
    ASSERT_NE(arrow, nullptr);
    arrow->GetComponent<Bullet>()->Init({0.f, 0.f, 1.f}, true, 30.f, 2, kOwner, nullptr);
    // 20 units is well past the enemy at 8 but short of the 40 at which an arrow retires by
    // itself. An inactive arrow at the end has therefore struck something.
    world.Steps(40);  // 20 world units at half a unit a frame

    // Comparing two booleans covers both outcomes: the enemy must be hurt when the arrow gets
    // through and untouched when it does not.
    EXPECT_EQ(enemy->Health() < enemy->MaxHealth(), c.ReachesTheEnemy);
    if (blocker != nullptr) {
        EXPECT_EQ(blocker->Health(), blockerHealth);
    }
    EXPECT_FALSE(arrow->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Arrows, ArrowPath,
    testing::Values(InTheWay{"OwnSide", InTheWay::OwnSide, true}, InTheWay{"DeadEnemy", InTheWay::DeadEnemy, true},
                    InTheWay{"LevelWall", InTheWay::LevelWall, false},
                    InTheWay{"BareObstacle", InTheWay::BareObstacle, true}),
    [](const testing::TestParamInfo<InTheWay>& info) { return std::string(info.param.Name); });

TEST_F(Projectiles, AnArrowThatStartsInsideAnEnemyStillFindsIt) {
    const auto enemy = Spawn(Calm("enemy_melee"), {0.f, 0.f, 3.f});  // capsule radius 0.35 × 1.25
    // Inside the capsule, 0.05 from its front: the forward ray starts inside and sees nothing,
    // the ray cast back from the end of the step meets the front of the capsule.
    Bullet& arrow = Loose({0.f, 1.f, 3.f + 0.4375f - 0.05f}, 6.f);
    // The front of the capsule is at z 3.4375 and the arrow starts at 3.3875. One step of 6 / 60 =
    // 0.1 ends at 3.4875, just outside, so the backward ray has a surface to meet.
    Steps(1);
    EXPECT_EQ(enemy->Health(), enemy->MaxHealth() - 3);
    EXPECT_FALSE(arrow.GetGameObject().ActiveSelf());
}

TEST_F(Projectiles, AnArrowThatHitsNothingRetiresAfterItsFlightDistance) {
    Bullet& arrow = Loose({0.f, 1.f, 0.f}, 30.f);  // half a unit a frame; retires at 40
    // 79 steps of 0.5 make 39.5, one step short of the limit; the next step reaches exactly 40 and
    // retires the arrow.
    Steps(79);
    EXPECT_TRUE(arrow.GetGameObject().ActiveSelf());
    EXPECT_NEAR(arrow.FlownDistance(), 39.5f, 1e-3f);
    Steps(1);
    EXPECT_FALSE(arrow.GetGameObject().ActiveSelf());
    EXPECT_NEAR(arrow.GetTransform().Position().z, 40.f, 1e-3f);

    // The pool hands the same copy out again and it flies afresh.
    Bullet& again = Loose({0.f, 1.f, 0.f}, 30.f);
    // The same address proves reuse, which makes the zero distance below meaningful: a distance
    // left over from the first flight would retire the arrow on its next step.
    EXPECT_EQ(&again, &arrow);
    EXPECT_FLOAT_EQ(again.FlownDistance(), 0.f);
    Steps(1);
    EXPECT_TRUE(again.GetGameObject().ActiveSelf());
}

// Damage from an arrow comes from the settings' bulletDamage, not from the archer's own damage, so
// the boost below must not show in the target's health.
TEST_F(Projectiles, ArchersLooseArrowsLevelAtLaunchHeightWithTheirOwnDamage) {
    const auto archer = Spawn(Calm("player_archer"), {-2.f, 0.f, -4.f});
    const auto target = Spawn(Calm("enemy_melee"), {2.f, 0.f, 4.f});
    archer->ModifyDamage(10.f);  // does not reach arrows
    ASSERT_TRUE(archer->DoAttack(target->Id()));

    // No frame has passed since the attack, so the arrow is still at its launch point: the
    // archer's x and z, at height 2.
    const auto arrows = UnitsWorld::ActiveCopies(Pooled::Arrow);
    ASSERT_EQ(arrows.size(), 1u);
    const Bullet& arrow = *arrows[0]->GetComponent<Bullet>();
    EXPECT_LT(glm::distance(arrow.GetTransform().Position(), Vector3(-2.f, 2.f, -4.f)), kTolerance);
    // From (-2, -4) to (2, 4) in x and z is (4, 8). The y part is 0 although the arrow starts
    // above the target's feet, so it flies level.
    EXPECT_LT(glm::distance(arrow.Direction(), glm::normalize(Vector3(4.f, 0.f, 8.f))), kTolerance);
    EXPECT_LT(glm::distance(arrow.GetTransform().Forward(), arrow.Direction()), 1e-3f) << "it looks where it flies";
    EXPECT_EQ(arrow.OwnerId(), archer->Id());
    EXPECT_EQ(arrow.EnemyTag(), "Enemy");

    Steps(30);
    EXPECT_EQ(target->Health(), target->MaxHealth() - archer->Settings()->bulletDamage);
    EXPECT_EQ(target->TargetId(), archer->Id()) << "the target turns on who shot it";
    // No unit has this id, so the attack is refused.
    EXPECT_FALSE(archer->DoAttack(12345));
}

// An arrow belongs to the round it was shot in. When the next round starts, the units are thrown
// away and re-created where they stood; an arrow of the old round must not strike the new ones
// (it would be a hit no recorded command explains). An archer that dies in its own round is not
// let go of: its arrow still lands.
struct ArrowRoundCase {
    const char* Name;
    bool NewRound;     // a new round starts while the arrow flies, else the archer dies
    // Whether the target standing at the end has lost health.
    bool Lands;
};

const ArrowRoundCase kArrowRounds[] = {
    {"ANewRoundRetiresTheOldRoundsArrow", true, false},
    {"AnArcherKilledMidFlightStillLandsItsArrow", false, true},
};

class ArrowRounds : public testing::TestWithParam<ArrowRoundCase> {
protected:
    // Built anew for each case, so no arrow or unit carries over from the other one.
    UnitsWorld world;
};

TEST_P(ArrowRounds, AnArrowActsOnlyInItsOwnRound) {
    const ArrowRoundCase& c = GetParam();
    auto archer = world.Spawn(world.Calm("player_archer"), {-2.f, 0.f, -4.f});
    auto target = world.Spawn(world.Calm("enemy_melee"), {2.f, 0.f, 4.f});
    ASSERT_TRUE(archer->DoAttack(target->Id()));
    // Two frames take the arrow away from the archer but not across the roughly 9 units to the
    // target. Both asserts below pin that down, since a landed arrow would make either case
    // meaningless.
    world.Steps(2);
    ASSERT_EQ(UnitsWorld::ActiveCopies(Pooled::Arrow).size(), 1u) << "still in flight";
    ASSERT_EQ(target->Health(), target->MaxHealth());

    if (c.NewRound) {
        world.Core().RunNewRound();  // every unit goes; the replay would re-create them
        ASSERT_TRUE(archer->IsDestroyed());
        // The new target takes the old one's place, right in the arrow's path. The variable now
        // names the new unit, so the health check below asks whether the old arrow struck it.
        target = world.Spawn(world.Calm("enemy_melee"), {2.f, 0.f, 4.f});
    } else {
        // Damage equal to the remaining health kills the archer while its arrow is in the air.
        archer->TakeDamage(archer->Health(), target->Id());
    }
    world.Steps(60);
    EXPECT_EQ(target->Health() < target->MaxHealth(), c.Lands);
    EXPECT_TRUE(UnitsWorld::ActiveCopies(Pooled::Arrow).empty()) << "back in its pool either way";
}

INSTANTIATE_TEST_SUITE_P(Units, ArrowRounds, testing::ValuesIn(kArrowRounds),
                         [](const testing::TestParamInfo<ArrowRoundCase>& info) { return info.param.Name; });

// ------------------------------------------------------------------ fireballs

TEST_F(Projectiles, AFireballArcsToItsPointThenExplodesThenCallsBack) {
    GameObject* copy = Ironvale::PoolManager::Instance()->GetObject(Pooled::FireBall, {0.f, 4.f, -4.f},
                                                                    Platform::Math::Identity());
    ASSERT_NE(copy, nullptr);
    FireBall& ball = *copy->GetComponent<FireBall>();
    ASSERT_NE(ball.Explosion(), nullptr);
    int blasts = 0;
    const Vector3 target{0.f, 0.f, 4.f};
    // The callback checks the order from inside: by the time it runs the explosion must already be
    // active. It captures locals by reference, so the ball has to land before the test ends.
    ball.Launch(0.4f, target, [&] {
        ++blasts;
        EXPECT_TRUE(ball.Explosion()->ActiveSelf()) << "the explosion shows before the blast";
    });
    float highest = 0.f;
    // 20 frames are 0.33 s of the 0.4 s flight, so the loop passes the top of the arc and stops
    // before landing.
    for (int frame = 0; frame < 20; ++frame) {  // a third of a second: still in the air
        Steps(1);
        const Vector3 at = ball.GetTransform().Position();
        // The line runs from height 4 at z -4 down to 0 at z 4. At z 0 it gives 4 + 4 / 8 * -4 =
        // 2, and whatever the ball has above that is the hop.
        const float line = 4.f + (at.z + 4.f) / 8.f * (0.f - 4.f);  // height of the straight line there
        highest = std::max(highest, at.y - line);
    }
    EXPECT_EQ(blasts, 0);
    EXPECT_FALSE(ball.Explosion()->ActiveSelf());
    EXPECT_GT(highest, 1.5f) << "one hop of JumpHeight 2 above the line";
    // 30 frames in all are 0.5 s, past the landing; the count of exactly one shows the callback
    // does not repeat in the frames after it.
    Steps(10);
    EXPECT_EQ(blasts, 1);
    EXPECT_LT(glm::distance(ball.GetTransform().Position(), target), kTolerance);
    EXPECT_TRUE(copy->ActiveSelf()) << "the fireball does not hide itself";

    // Something on the effect switches it off; the pool hands it out again.
    copy->SetActive(false);
    GameObject* reused = Ironvale::PoolManager::Instance()->GetObject(Pooled::FireBall, {0.f, 4.f, -4.f},
                                                                      Platform::Math::Identity());
    ASSERT_EQ(reused, copy);
    // The explosion is still active after the pool has handed the copy out, so it is Launch, not
    // the pool, that hides it below.
    ASSERT_TRUE(ball.Explosion()->ActiveSelf()) << "as the last flight left it";
    ball.Launch(0.4f, target, [&] { ++blasts; });
    EXPECT_FALSE(ball.Explosion()->ActiveSelf()) << "a new flight starts without the old explosion";
    Steps(30);
    EXPECT_EQ(blasts, 2);
    EXPECT_TRUE(ball.Explosion()->ActiveSelf());
}

// ------------------------------------------------------------------ without pools

TEST_F(Projectiles, WithoutAPoolManagerAttacksGoOnWithoutTheirEffectsAndSaySoOnce) {
    // Destroyed at once rather than at the end of the frame, so the instance is already gone when
    // the units are made and attack.
    Platform::Object::DestroyImmediate(&Ironvale::PoolManager::Instance()->GetGameObject());
    ASSERT_EQ(Ironvale::PoolManager::Instance(), nullptr);
    const auto archer = Spawn(Calm("player_archer"), {-2.f, 0.f, -2.f});
    const auto mage = Spawn(Calm("player_mage"), {2.f, 0.f, -2.f});
    const auto melee = Spawn(Calm("player_melee"), {0.f, 0.f, 1.f});
    const auto enemy = Spawn(Calm("enemy_melee"), {0.f, 0.f, 2.f});
    // Two rounds make each missing effect come up again, which is what lets the count below tell
    // one warning from one per attack.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(archer->DoAttack(enemy->Id()));
        EXPECT_TRUE(mage->DoAttack(enemy->Id()));
        EXPECT_TRUE(melee->DoAttack(enemy->Id()));
        Steps(20);
    }
    // Arrow and fireball damage depends on the pooled projectile, so archer and mage report
    // success and hurt nobody. The melee blow is dealt directly, once in each round.
    EXPECT_EQ(enemy->Health(), enemy->MaxHealth() - 2 * melee->Damage()) << "only the blows land";
    struct Miss {
        const char* Fragment;
        size_t Lines;
    };
    // The bars around each name keep a fragment from matching inside a longer one.
    for (const Miss m : {Miss{"|arrow|", 1}, Miss{"|fireball|", 1}, Miss{"|cast effect|", 1}, Miss{"|attack effect|", 1},
                         Miss{"|damage effect|", 1}}) {
        // Lines are counted, not just searched for, because a repeated warning is also a failure.
        size_t lines = 0;
        for (const auto& line : log.Lines())
            if (line.Level == Platform::LogLevel::Warning && line.Text.find(m.Fragment) != std::string::npos) ++lines;
        EXPECT_EQ(lines, m.Lines) << m.Fragment;
    }
}

}  // namespace
}  // namespace UnitsTesting
