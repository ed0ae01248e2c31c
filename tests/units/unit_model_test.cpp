/*
 * Checks a single unit through its life: what construction binds to its body, how damage and
 * boosts change its numbers, how melee blows and the mage's blast land, and what is left after it
 * or its body is destroyed. Tests spawn units from presets, some with tuned settings, then act on
 * them directly or step frames so that the state machine, animation and effects can respond.
 * Results are read from the unit, its body's components, the log and the pooled effects still
 * active. DamageWatch listens to the static damage event, which is shared by all units, and so
 * sorts what it hears by id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <glm/geometric.hpp>

#include "core/static_global_settings.h"
#include "customizer/unit_visualization.h"
#include "paths/path_follower.h"
#include "platform/animation/animator.h"
#include "platform/core/layers.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/render/material.h"
#include "units/agro_radius.h"
#include "units/enemies_in_range_listener.h"
#include "units/unit_health_bar.h"
#include "units/unit_health_bars_panel.h"
#include "units/unit_archer.h"
#include "units/unit_mage.h"
#include "units/unit_melee.h"
#include "units_world.h"

namespace UnitsTesting {
namespace {

using Ironvale::FsmEventArgs;
using Ironvale::FsmEventType;
using Ironvale::FsmStateKind;
using Ironvale::UnitBase;
using Ironvale::UnitSettings;
using Platform::GameObject;
using Platform::Vector3;

// Slack for comparing positions and scales that went through float transforms.
constexpr float kTolerance = 1e-4f;

// Counts OnUnitDamaged per unit id while it lives.
struct DamageWatch {
    std::vector<int32_t> ids;
    Platform::Subscription subscription;
    // The callback holds this object's address, so a watch must stay where it was made and must
    // not be copied.
    DamageWatch() { subscription = UnitBase::OnUnitDamaged.Subscribe([this](int32_t id) { ids.push_back(id); }); }
    // The event is static and outlives the watch; a subscription left behind would write into a
    // dead vector.
    ~DamageWatch() { UnitBase::OnUnitDamaged.Unsubscribe(subscription); }
    [[nodiscard]] int Count(int32_t id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
};

// The animator sits on the skin below the body, not on the body itself. The unit must have a body,
// since its pointer is used unchecked.
Platform::Animation::Animator* SkinAnimator(const UnitBase& unit) {
    return unit.Gameobj()->GetComponentInChildren<Platform::Animation::Animator>(true);
}

// ------------------------------------------------------------------ construction

// The registry lives below the unit kinds; each kind it builds is the one the units module
// registered for that kind, on either side.
TEST_F(UnitsFixture, TheRegistryBuildsTheKindEachSettingsName) {
    const struct {
        const char* Preset;
        // A type_index can be stored in a table and compared by value, which a bare type_info
        // reference cannot offer as simply.
        std::type_index Kind;
    } cases[] = {
        {"player_archer", typeid(Ironvale::UnitArcher)}, {"enemy_archer", typeid(Ironvale::UnitArcher)},
        {"player_melee", typeid(Ironvale::UnitMelee)},   {"enemy_melee", typeid(Ironvale::UnitMelee)},
        {"player_mage", typeid(Ironvale::UnitMage)},     {"enemy_mage", typeid(Ironvale::UnitMage)},
    };
    // Raised by 2 before each spawn, so the six units stand at x -4 to 6 without overlapping spawn
    // points.
    float x = -6.f;
    for (const auto& c : cases) {
        const std::shared_ptr<UnitBase> unit = Spawn(Calm(c.Preset), {x += 2.f, 0.f, 0.f});
        ASSERT_NE(unit, nullptr) << c.Preset;
        // Dereferencing the base pointer gives the dynamic type, so this sees the kind that was
        // built, not UnitBase.
        EXPECT_EQ(std::type_index(typeid(*unit)), c.Kind) << c.Preset;
    }
}

// Walks through what a fresh unit has set up: tag, layer, numbers, ring, agent, listeners, health
// bar and material. Both sides are covered, since tag, ring colour and bar fill depend on the
// side.
TEST_F(UnitsFixture, ConstructionBindsEverythingOnTheBodyInItsPlace) {
    struct Case {
        const char* Preset;
        Vector3 At;
    };
    const Ironvale::StaticGlobalSettings* global = Ironvale::StaticGlobalSettings::Instance();
    ASSERT_NE(global, nullptr);
    // The melee body is authored at 1.25 scale: the ring must not grow with it.
    for (const Case c : {Case{"player_archer", {-2.f, 0.f, -5.f}}, Case{"enemy_melee", {2.f, 0.f, 5.f}},
                         Case{"player_mage", {0.f, 0.f, -3.f}}}) {
        // Names the preset in any failure below, as the same checks run for three units.
        SCOPED_TRACE(c.Preset);
        const UnitSettings& settings = Calm(c.Preset);
        const auto unit = Spawn(settings, c.At);
        ASSERT_NE(unit, nullptr);
        GameObject* body = unit->Gameobj();
        ASSERT_NE(body, nullptr);

        EXPECT_EQ(body->Tag(), settings.IsPlayerSide ? "Friend" : "Enemy");
        EXPECT_EQ(body->Layer(), Platform::Layers::NameToLayer("Units"));
        EXPECT_LT(glm::distance(body->GetTransform().Position(), c.At), kTolerance) << "stands on its spawn point";
        EXPECT_EQ(unit->Health(), settings.maxHealth);
        EXPECT_EQ(unit->MaxHealth(), settings.maxHealth);
        EXPECT_EQ(unit->Damage(), settings.damage);
        // The modifier starts from the scale the body was authored with, not from 1.
        EXPECT_FLOAT_EQ(unit->SizeModifier(), body->GetTransform().LocalScale().x);
        EXPECT_EQ(unit->Fsm().CurrentState(), FsmStateKind::Starting);
        EXPECT_EQ(unit->Fsm().States().size(), 7u);

        GameObject* ring = unit->AggroZone();
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->GetTransform().Parent(), &body->GetTransform());
        // Taken in world space, where the parent's scale is included. Attack distance is a radius,
        // so the ring's width is twice that; its thickness is fixed and must not follow the body
        // either.
        const Vector3 ringWorld = ring->GetTransform().LossyScale();
        EXPECT_NEAR(ringWorld.x, 2.f * settings.attackDistance, kTolerance);
        EXPECT_NEAR(ringWorld.y, UnitBase::AggroZoneThickness, kTolerance);
        EXPECT_NEAR(ringWorld.z, 2.f * settings.attackDistance, kTolerance);
        EXPECT_NEAR(ring->GetTransform().Position().y - c.At.y, UnitBase::agroZoneYOffset, kTolerance);
        const auto* radius = ring->GetComponent<Ironvale::AgroRadius>();
        ASSERT_NE(radius, nullptr);
        EXPECT_EQ(radius->InitColor, settings.IsPlayerSide ? global->FriendAgroZoneColor : global->EnemyAgroZoneColor);

        EXPECT_FLOAT_EQ(body->GetComponent<Platform::Navigation::NavMeshAgent>()->Speed(), settings.moveSpeed);
        // Components on the body point back to the unit. The same two links are cut again when the
        // unit is destroyed.
        EXPECT_EQ(body->GetComponent<Ironvale::PathFollower>()->Unit().get(), unit.get());
        EXPECT_EQ(body->GetComponent<Ironvale::EnemiesInRangeListener>()->Unit().get(), unit.get());

        Ironvale::UnitHealthBar* bar = unit->HealthBar();
        ASSERT_NE(bar, nullptr);
        // The bar hangs under the shared panel, not under the body, so it does not go away with
        // the body by itself; the unit has to remove it.
        EXPECT_EQ(bar->GetTransform().Parent(), &Ironvale::UnitHealthBarsPanel::Instance()->GetTransform());
        EXPECT_EQ(bar->FillFriendly()->GetGameObject().ActiveSelf(), settings.IsPlayerSide);
        EXPECT_EQ(bar->FillEnemy()->GetGameObject().ActiveSelf(), !settings.IsPlayerSide);

        const Platform::Animation::Animator* animated = SkinAnimator(*unit);
        ASSERT_NE(animated, nullptr) << "the look spawned its skin while the body was built";
        auto* renderer = animated->GetGameObject().GetComponentInChildren<Platform::Render::Renderer>(true);
        ASSERT_NE(renderer, nullptr);
        // Addresses are compared: the unit must hold the very material its renderer draws with, or
        // a later glow would change nothing on screen.
        EXPECT_EQ(unit->GameobjMaterial(), &renderer->GetMaterial()) << "the renderer's own instance";
    }
    // Checked once after the loop, so an error from any of the three units counts.
    EXPECT_FALSE(log.Contains(Platform::LogLevel::Error, "[UNIT]"));
    EXPECT_FALSE(log.Contains(Platform::LogLevel::Error, "[COMMAND]"));
}

TEST_F(UnitsFixture, ABodyWithoutAPathFollowerIsReportedAndNeverSetsOff) {
    const auto lost = Spawn(Preset("lost"), {0.f, 0.f, -4.f});
    const auto enemy = Spawn(Calm("enemy_melee"), {0.f, 0.f, -2.f});
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[COMMAND] No GamePathFollower component on obj |Lost(Clone)|"));
    // Without a path follower the unit is marked inert, and its body's listener is left
    // unconnected, so enemies in range are not reported to it.
    EXPECT_TRUE(lost->IsInert());
    EXPECT_EQ(lost->Gameobj()->GetComponent<Ironvale::EnemiesInRangeListener>()->Unit(), nullptr);

    const std::vector<int32_t> seen{enemy->Id()};
    // Sent by hand, since the unconnected listener cannot do it. Together with the hit and the
    // long wait this tries three ways to set the unit moving.
    lost->PostFsmEvent(FsmEventArgs(FsmEventType::EnemiesInRange, seen));
    lost->TakeDamage(1, enemy->Id());
    Steps(80);  // well past the first second of the round
    EXPECT_EQ(lost->Fsm().CurrentState(), FsmStateKind::Starting) << "hit by a unit, it still does not chase";
    // The hit itself still counted; only the reaction to it is missing.
    EXPECT_EQ(lost->Health(), 3);

    // Far more than the 3 health left. Death is the one change of state shown to get through to an
    // inert unit.
    lost->TakeDamage(10, -1);
    EXPECT_EQ(lost->Fsm().CurrentState(), FsmStateKind::Dead) << "it can still die";
}

TEST_F(UnitsFixture, SettingsWithoutABodyMakeAUnitThatOnlyHasNumbers) {
    // Only the body template is removed; health and damage keep the preset's values.
    const UnitSettings& bodiless = Tuned("player_melee", [](UnitSettings& s) { s.prefab = nullptr; });
    const auto unit = Spawn(bodiless, {});
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Gameobj(), nullptr);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "have no body template"));
    // Damage, size and pickup each touch the body in a normal unit, so each has to cope with there
    // being none. Health goes from 10 to 6.
    unit->TakeDamage(4, -1);
    unit->ModifySize(2.f);
    unit->ShowBoosterPickupEffect();
    EXPECT_EQ(unit->Health(), 6);
    const auto enemy = Spawn(Calm("enemy_melee"), {0.f, 0.f, 1.f});
    EXPECT_TRUE(unit->DoAttack(enemy->Id())) << "nobody to turn, and still a blow";
    EXPECT_EQ(enemy->Health(), enemy->MaxHealth() - unit->Damage());
    // Takes exactly the remaining 6, so death and then destruction also run without a body. There
    // is nothing left to compare; getting through the last steps is the check.
    unit->TakeDamage(6, -1);
    unit->DestroyUnit();
    Steps(2);
}

// ------------------------------------------------------------------ damage

struct DamageCase {
    const char* Name;
    // Applied in order to a unit with 10 health.
    std::vector<int32_t> Hits;
    bool ByUnit;  // from the enemy standing by, else from a trap (-1)
    int32_t Health;
    // Expected number of damage events, which is also the number of log lines and damage effects.
    int DamagedEvents;
    FsmStateKind State;
};

class Damage : public testing::TestWithParam<DamageCase> {};

// One hit has to show in several places at once: health, event, state, target, log, layer, bar,
// ring and effect. The table varies size and source, and the checks below keep those places in
// step.
TEST_P(Damage, HealthNeverGoesBelowZeroAndTheMachineHearsEachHitOnce) {
    const DamageCase& c = GetParam();
    UnitsWorld world;
    DamageWatch watch;
    const auto unit = world.Spawn(world.Calm("player_melee"), {0.f, 0.f, -4.f});  // 10 health
    const auto enemy = world.Spawn(world.Calm("enemy_melee"), {0.f, 0.f, 4.f});
    for (const int32_t hit : c.Hits) unit->TakeDamage(hit, c.ByUnit ? enemy->Id() : -1);

    EXPECT_EQ(unit->Health(), c.Health);
    EXPECT_EQ(watch.Count(unit->Id()), c.DamagedEvents) << "a hit on the dead raises nothing";
    EXPECT_EQ(unit->Fsm().CurrentState(), c.State);
    // The attacker becomes the target only when a unit struck and the machine left Starting. That
    // includes a killing blow, as in Overkill; a trap leaves the target at 0.
    EXPECT_EQ(unit->TargetId(), c.ByUnit && c.State != FsmStateKind::Starting ? enemy->Id() : 0);
    size_t damageLines = 0;
    for (const auto& line : world.log.Lines())
        if (line.Text.find("[UNIT] Unit id |" + std::to_string(unit->Id()) + "| was damaged for |") != std::string::npos)
            ++damageLines;
    EXPECT_EQ(damageLines, static_cast<size_t>(c.DamagedEvents));

    const bool dead = c.Health == 0;
    // The dead move to a layer of their own, which lets queries made by layer tell them from the
    // living.
    EXPECT_EQ(unit->Gameobj()->Layer(), Platform::Layers::NameToLayer(dead ? "DeadUnits" : "Units"));
    EXPECT_EQ(unit->HealthBar() == nullptr, dead) << "the bar goes at death";
    ASSERT_NE(unit->AggroZone(), nullptr);
    EXPECT_EQ(unit->AggroZone()->ActiveInHierarchy(), !dead) << "the dead have no reach: the ring goes with death";
    if (dead) {
        EXPECT_FALSE(unit->DoAttack(enemy->Id())) << "the dead do not strike";
        // A boost cannot bring the dead back: health stays 0 and the maximum is not raised either.
        unit->ModifyHealth(2.f);
        EXPECT_EQ(unit->Health(), 0);
        EXPECT_EQ(unit->MaxHealth(), 10);
    }
    EXPECT_EQ(UnitsWorld::ActiveCopies(Pooled::DamageEffect).size(), static_cast<size_t>(c.DamagedEvents))
        << "one damage effect per hit taken";
}

// Overkill stops at 0 after the hit of 25, and the 3 that follows raises nothing, so one event.
// ExactlyToZero goes 10, 6, 0 and ignores the last 1, so two. A hit of 0 or -5 leaves 10 health
// but still counts as one event.
INSTANTIATE_TEST_SUITE_P(
    Hits, Damage,
    testing::Values(DamageCase{"Overkill", {25, 3}, true, 0, 1, FsmStateKind::Dead},
                    DamageCase{"ExactlyToZero", {4, 6, 1}, false, 0, 2, FsmStateKind::Dead},
                    DamageCase{"FromATrap", {3}, false, 7, 1, FsmStateKind::Starting},
                    DamageCase{"FromAUnit", {3}, true, 7, 1, FsmStateKind::AggroMove},
                    DamageCase{"NothingFromATrap", {0}, false, 10, 1, FsmStateKind::Starting},
                    DamageCase{"NegativeCountsAsNothing", {-5}, false, 10, 1, FsmStateKind::Starting}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.Name); });

TEST_F(UnitsFixture, AHitOfNothingStillCountsEverywhere) {
    DamageWatch watch;
    const auto unit = Spawn(Calm("player_melee"), {0.f, 0.f, -1.f});
    const auto enemy = Spawn(Calm("enemy_melee"), {0.f, 0.f, 0.f});
    unit->SetTargetId(enemy->Id());
    // Put into the attacking state by hand, and the flag is checked to be down first, so that a
    // raised flag afterwards can only come from the hit.
    unit->Fsm().ChangeState(FsmStateKind::Attacking);
    Platform::Animation::Animator* animator = SkinAnimator(*unit);
    ASSERT_NE(animator, nullptr);
    ASSERT_FALSE(animator->GetBool("hit"));

    unit->TakeDamage(0, -1);
    EXPECT_EQ(watch.Count(unit->Id()), 1) << "postpones the end of the round";
    EXPECT_TRUE(animator->GetBool("hit")) << "the machine heard Hit";
    const auto effects = UnitsWorld::ActiveCopies(Pooled::DamageEffect);
    ASSERT_EQ(effects.size(), 1u) << "and the damage effect shows";
    EXPECT_LT(glm::distance(effects[0]->GetTransform().Position(), unit->Transform()->Position()), kTolerance);
    // Euler angles are read back in the range 0 to 360, so -90 shows as 270.
    EXPECT_NEAR(effects[0]->GetTransform().EulerAngles().x, 270.f, 0.01f) << "-90 about x";
}

// ------------------------------------------------------------------ boosts

TEST_F(UnitsFixture, BoostsRoundUpInSinglePrecision) {
    struct Case {
        const char* Name;
        int32_t DamageFirst;
        float Modifier;
        int32_t Health, MaxHealth;
    };
    // Wounded has 3 health left: 3 x 1.05 = 3.15 gives 4, and the maximum 10 x 1.05 = 10.5 gives
    // 11. Both are rounded separately, so their ratio can shift.
    for (const Case c : {Case{"Full", 0, 1.1f, 11, 11}, Case{"Wounded", 7, 1.05f, 4, 11},
                         Case{"Unchanged", 0, 1.f, 10, 10}, Case{"Dead", 10, 1.5f, 0, 10}}) {
        SCOPED_TRACE(c.Name);
        const auto unit = Spawn(Calm("player_melee"), {});
        if (c.DamageFirst > 0) unit->TakeDamage(c.DamageFirst, -1);
        unit->ModifyHealth(c.Modifier);
        EXPECT_EQ(unit->Health(), c.Health);
        EXPECT_EQ(unit->MaxHealth(), c.MaxHealth);
        // The dead case has no bar any more, hence the test for null. For the others the fill must
        // follow the new numbers, 4 / 11 for the wounded one.
        if (Ironvale::UnitHealthBar* bar = unit->HealthBar()) {
            EXPECT_FLOAT_EQ(bar->FillFriendly()->FillAmount(), static_cast<float>(c.Health) / static_cast<float>(c.MaxHealth));
        }
    }
    struct DamageBoost {
        int32_t Damage;
        float Modifier;
        int32_t Boosted;
    };
    // 1 x 1.1 = 1.1 gives 2, so even a small boost adds a whole point to a weak unit; 3 x 1.5 =
    // 4.5 gives 5.
    for (const DamageBoost c : {DamageBoost{1, 1.1f, 2}, DamageBoost{10, 1.1f, 11}, DamageBoost{3, 1.5f, 5}}) {
        const auto unit = Spawn(Tuned("player_melee", [&](UnitSettings& s) {
                                    s.aggroDistance = 0.f;
                                    s.damage = c.Damage;
                                }),
                                {});
        unit->ModifyDamage(c.Modifier);
        EXPECT_EQ(unit->Damage(), c.Boosted) << c.Damage << " x " << c.Modifier;
    }
}

// The ring is a child of the body and would grow with it, so each change of size has to be undone
// in the ring's own scale.
TEST_F(UnitsFixture, GrowingKeepsTheRingsWorldSize) {
    const auto unit = Spawn(Calm("enemy_melee"), {1.f, 0.f, 1.f});  // body authored at 1.25
    const Vector3 ringBefore = unit->AggroZone()->GetTransform().LossyScale();
    unit->ModifySize(1.5f);
    // Factors multiply the current size: 1.25 x 1.5 = 1.875, then x 0.5 = 0.9375, and after death
    // x 2 = 1.875 again.
    EXPECT_FLOAT_EQ(unit->SizeModifier(), 1.875f);
    EXPECT_EQ(unit->Transform()->LocalScale(), Vector3(1.875f));
    unit->ModifySize(0.5f);
    EXPECT_FLOAT_EQ(unit->SizeModifier(), 0.9375f);
    const Vector3 ringAfter = unit->AggroZone()->GetTransform().LossyScale();
    EXPECT_LT(glm::distance(ringBefore, ringAfter), kTolerance);

    unit->TakeDamage(100, -1);
    unit->ModifySize(2.f);
    EXPECT_FLOAT_EQ(unit->SizeModifier(), 1.875f) << "the dead still change size";
}

TEST_F(UnitsFixture, APickupGlowsAndCarriesTheBoostedEffect) {
    const auto unit = Spawn(Calm("player_archer"), {});
    ASSERT_NE(unit->GameobjMaterial(), nullptr);
    EXPECT_FLOAT_EQ(unit->GameobjMaterial()->GetFloat(Platform::Render::Material::PowerupProperty), 0.f);
    unit->ShowBoosterPickupEffect();
    EXPECT_FLOAT_EQ(unit->GameobjMaterial()->GetFloat(Platform::Render::Material::PowerupProperty), 1.f);
    // The boosted effect is attached to the unit's own transform, so it moves along with the unit.
    EXPECT_NE(unit->Transform()->Find("Boosted(Clone)"), nullptr);
    const auto other = Spawn(Calm("player_archer"), {2.f, 0.f, 0.f});
    // If the two archers shared a material, the first one's pickup would light up the second as
    // well.
    EXPECT_FLOAT_EQ(other->GameobjMaterial()->GetFloat(Platform::Render::Material::PowerupProperty), 0.f)
        << "the glow is this unit's own";
}

// ------------------------------------------------------------------ melee

TEST_F(UnitsFixture, AMeleeBlowHurtsTheTargetAndMarksIt) {
    // Damage is set to 3 so that the log text and the health check below can name the number.
    const auto fighter = Spawn(Tuned("player_melee", [](UnitSettings& s) {
                                   s.aggroDistance = 0.f;
                                   s.damage = 3;
                               }),
                               {0.f, 0.f, -1.f});
    const auto target = Spawn(Calm("enemy_melee"), {0.5f, 0.f, 1.f});
    struct Case {
        const char* Name;
        int32_t Target;
        bool Performed;
    };
    // One id that is registered, one that is not, and 0, which stands for no target. Only the
    // first may hurt anyone.
    for (const Case c : {Case{"Registered", target->Id(), true}, Case{"Unknown", 77, false}, Case{"None", 0, false}}) {
        // Cleared for each case, so the first line read below belongs to this attack.
        log.Clear();
        EXPECT_EQ(fighter->DoAttack(c.Target), c.Performed) << c.Name;
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines().front().Text, "DEBUG : DoAttack") << "logged (through the debug log) before anything is checked";
        EXPECT_EQ(log.Contains(Platform::Format("[UNIT] Unit |{0}| hit |{1}| for |3|", fighter->Id(), c.Target)),
                  c.Performed);
    }
    // 10 - 3 = 7: one blow for three attempts.
    EXPECT_EQ(target->Health(), 7);
    const auto marks = UnitsWorld::ActiveCopies(Pooled::HitEffect);
    ASSERT_EQ(marks.size(), 1u);
    // x and z come from the target, while the height of 0.5 is the effect's own. A target standing
    // at y 0 makes the two easy to tell apart.
    const Vector3 at = marks[0]->GetTransform().Position();
    EXPECT_NEAR(at.x, 0.5f, kTolerance);
    EXPECT_NEAR(at.y, 0.5f, kTolerance) << "the effect keeps its template's height";
    EXPECT_NEAR(at.z, 1.f, kTolerance);
    // The mark takes the target's scale, so it fits a body authored larger than 1.
    EXPECT_EQ(marks[0]->GetTransform().LocalScale(), target->Transform()->LocalScale());

    fighter->TakeDamage(100, -1);
    EXPECT_FALSE(fighter->DoAttack(target->Id())) << "a dead fighter";
    EXPECT_EQ(target->Health(), 7);
}

// No blow is asked for here: entering the attacking state starts the clip, and the clip's event
// has to call the attack.
TEST_F(UnitsFixture, TheAttackClipsEventDealsTheBlow) {
    // The fighter sees its target (the attacking state leaves when it sees nobody).
    const auto fighter = Spawn(Preset("player_melee"), {0.f, 0.f, -0.5f});
    const auto target = Spawn(Calm("enemy_melee"), {0.f, 0.f, 0.5f});
    fighter->SetTargetId(target->Id());
    fighter->Fsm().ChangeState(FsmStateKind::Attacking);
    Steps(70);  // a little over two cycles of the half-second clip
    EXPECT_LT(target->Health(), target->MaxHealth());
    // 70 frames hold two full cycles of 30 frames and the start of a third. The lower bound
    // catches a blow dealt every frame instead of once per clip.
    EXPECT_GE(target->Health(), target->MaxHealth() - 3);
}

// ------------------------------------------------------------------ the mage's blast

struct BlastField {
    // The shared pointers keep the unit objects alive for the checks after some of them have died.
    std::shared_ptr<UnitBase> mage, target, near, far, dead, friendNear;
};

// Distances from the target point are about 1.44 for the near enemy, 0.71 for the dead one, 1 for
// the friend and 2 for the far one. The dead and the friend stand well within the blast, so only
// what they are can spare them.
BlastField MakeBlastField(UnitsWorld& world, const UnitSettings& mageSettings) {
    BlastField f;
    f.mage = world.Spawn(mageSettings, {0.f, 0.f, -4.f});
    f.target = world.Spawn(world.Calm("enemy_melee"), {0.f, 0.f, 2.f});
    f.near = world.Spawn(world.Calm("enemy_melee"), {1.2f, 0.f, 2.8f});      // inside aoeRadius 2 of the point
    f.far = world.Spawn(world.Calm("enemy_melee"), {4.f, 0.f, 2.f});         // outside it
    f.dead = world.Spawn(world.Calm("enemy_archer"), {-0.5f, 0.f, 1.5f});
    f.friendNear = world.Spawn(world.Calm("player_melee"), {-1.f, 0.f, 2.f});
    // Killed while the field is set up, before the caller starts its damage watch, so this hit is
    // not counted there.
    f.dead->TakeDamage(100, -1);
    return f;
}

class MageBlast : public testing::TestWithParam<bool> {};

// The parameter kills the mage while the fireball is in the air; the blast must land just the
// same.
TEST_P(MageBlast, HurtsEveryLivingEnemyNearThePointAndSparesItsOwnSide) {
    const bool mageDiesInFlight = GetParam();
    UnitsWorld world;
    const BlastField f = MakeBlastField(world, world.Calm("player_mage"));
    DamageWatch watch;
    ASSERT_TRUE(f.mage->DoAttack(f.target->Id()));
    // The point is fixed when the attack is made, and the fireball flies to that point.
    EXPECT_EQ(static_cast<const Ironvale::UnitMage&>(*f.mage).CurrentTargetPoint(), f.target->Transform()->Position());
    const auto cast = UnitsWorld::ActiveCopies(Pooled::CastEffect);
    ASSERT_EQ(cast.size(), 1u);
    EXPECT_NEAR(cast[0]->GetTransform().Position().y, 0.2f, kTolerance);
    ASSERT_EQ(UnitsWorld::ActiveCopies(Pooled::FireBall).size(), 1u);
    EXPECT_TRUE(watch.ids.empty()) << "nothing is hurt before the fireball lands";
    if (mageDiesInFlight) f.mage->TakeDamage(100, -1);

    world.Steps(30);  // the 0.2 s flight and then some
    // Read after the mage may have died: a dead unit keeps its damage value, and the blast uses
    // it.
    const int32_t damage = f.mage->Damage();
    EXPECT_EQ(f.target->Health(), f.target->MaxHealth() - damage);
    EXPECT_EQ(f.near->Health(), f.near->MaxHealth() - damage) << "not only the target";
    EXPECT_EQ(f.far->Health(), f.far->MaxHealth());
    EXPECT_EQ(f.friendNear->Health(), f.friendNear->MaxHealth()) << "never its own side";
    EXPECT_EQ(watch.Count(f.dead->Id()), 0) << "nor the dead";
    // Whom the target turns on is checked only while the mage lives; with a dead mage the test
    // leaves it open.
    if (!mageDiesInFlight) {
        EXPECT_EQ(f.target->TargetId(), f.mage->Id()) << "hit by the mage, it turns on it";
    }
}

INSTANTIATE_TEST_SUITE_P(Mage, MageBlast, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "MageDiedInFlight" : "MageAlive");
                         });

// Damage is tied to the fireball's landing. With no fireball there is no landing, so the attack
// reports success and plays its cast but hurts nobody.
TEST_F(UnitsFixture, AMageWithoutAFireballGoesThroughTheMotionsOnly) {
    const UnitSettings& settings = Tuned("player_mage", [](UnitSettings& s) {
        s.aggroDistance = 0.f;
        s.attackVfxPrefab = nullptr;
    });
    const BlastField f = MakeBlastField(*this, settings);
    DamageWatch watch;
    EXPECT_TRUE(f.mage->DoAttack(f.target->Id()));
    // A second is several times the normal flight, so a late blast would be seen.
    Steps(60);
    EXPECT_TRUE(watch.ids.empty());
    EXPECT_TRUE(UnitsWorld::ActiveCopies(Pooled::FireBall).empty());
    EXPECT_EQ(UnitsWorld::ActiveCopies(Pooled::CastEffect).size(), 1u) << "the cast still shows";
}

// ------------------------------------------------------------------ lifetime

TEST_F(UnitsFixture, DestroyingAUnitLetsGoOfItsBodyAndTheBodyOfIt) {
    auto unit = Spawn(Calm("player_archer"), {});
    Platform::Ref<GameObject> body = unit->Gameobj();
    // Both components are fetched before the unit is destroyed and read right after it. They stay
    // valid that long because the body goes only at the end of the frame.
    auto* follower = body->GetComponent<Ironvale::PathFollower>();
    auto* listener = body->GetComponent<Ironvale::EnemiesInRangeListener>();
    unit->DestroyUnit();
    EXPECT_TRUE(body.IsNull()) << "destroyed (it goes at the end of the frame)";
    EXPECT_EQ(follower->Unit(), nullptr);
    EXPECT_EQ(listener->Unit(), nullptr);
    // The destroyed unit object is still held here, so late events and hits can reach it and must
    // pass without touching the body.
    unit->PostFsmEvent(FsmEventArgs(FsmEventType::AllEnemiesIsDead));
    unit->TakeDamage(100, -1);
    Steps(2);
    EXPECT_EQ(unit->Gameobj(), nullptr);
    unit.reset();

    // The other way round: the body goes first (a scene unload), the unit object stays.
    auto survivor = Spawn(Calm("player_archer"), {});
    // Bypasses the unit, which is not told that its body is going. Each call below then meets a
    // unit that lives on without one.
    Platform::Object::Destroy(survivor->Gameobj());
    Steps(2);
    survivor->TakeDamage(100, -1);
    survivor->ModifySize(2.f);
    survivor->ShowBoosterPickupEffect();
    // The unit aims at its own id, and with its health already gone the attack is refused.
    EXPECT_FALSE(survivor->DoAttack(survivor->Id()));
    // Destruction has to work even though the body it would remove is already gone.
    survivor->DestroyUnit();
    survivor.reset();
    Steps(1);
}

}  // namespace
}  // namespace UnitsTesting
