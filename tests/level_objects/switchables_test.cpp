/*
 * Puts units on buttons, traps and gates of a loaded level, steps whole engine frames and checks
 * what switched, sounded, was logged, blocked a path or took damage. Most tests are table-driven:
 * a case struct holds inputs and expected results, a table lists the cases, and a parameterized
 * suite runs its body on a fresh world per case. Placing a unit only moves it; triggers,
 * animation, sounds and hits show after the frames stepped next. Logs and recorded sounds
 * accumulate over a test, so expected counts cover everything since the world was built.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/static_global_settings.h"
#include "level_objects/gate.h"
#include "level_objects/pool_manager.h"
#include "level_objects/scene_button.h"
#include "level_objects/scene_button_raycaster.h"
#include "level_objects/trap.h"
#include "platform/animation/animator.h"
#include "platform/core/layers.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "switchables_world.h"

namespace LevelObjectsTesting {
namespace {

using Ironvale::Gate;
using Ironvale::SceneButton;
using Ironvale::SwitchableBase;
using Ironvale::Trap;
using Platform::GameObject;
using Platform::Vector3;

// GoogleTest builds a new fixture for each test, so the level is loaded anew and torn down again,
// and no switch state leaks from one test into the next.
struct SwitchablesFixture : testing::Test, SwitchablesWorld {};

// Both names must exist in the loaded level, because the result is a reference; the expectation
// adds the looked-up path to the failure text.
Platform::Transform& ChildOf(const std::string& parent, const std::string& child) {
    Platform::Transform* found = SwitchablesWorld::Object(parent).GetTransform().Find(child);
    EXPECT_NE(found, nullptr) << parent << "/" << child;
    return *found;
}

// Counts a line once however often the fragment occurs in it. The match is a plain substring, so a
// fragment without a button name counts lines of whichever button wrote them.
size_t LinesWith(const Platform::LogCapture& log, const std::string& fragment) {
    size_t count = 0;
    for (const auto& line : log.Lines())
        if (line.Text.find(fragment) != std::string::npos) ++count;
    return count;
}

// ---------------------------------------------------------------- the round reset

struct ResetCase {
    const char* Name;
    const char* Button;
    const char* Target;  // bound to the button, off at the level start
    Sound Switched;      // what switching it on in play sounds
};

const ResetCase kResets[] = {
    {"GateOpenedByAButton", "ButtonA", "Gate", Sound::GateOpen},
    {"TrapSwitchedOnByAButton", "ButtonC", "SpikeTrap", Sound::TrapEnabled},
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in failure
// output instead of its raw bytes.
void PrintTo(const ResetCase& c, std::ostream* out) { *out << c.Name; }

// The fixture is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RoundReset : public SwitchablesFixture, public testing::WithParamInterface<ResetCase> {};

// Switches a target on by standing a unit on its button, then starts the next round and checks
// twice: right after the call for the animator, and some frames later for state, sounds and log.
TEST_P(RoundReset, WhatARoundSwitchedIsBackWhenTheNextRoundRunsWithoutASound) {
    const ResetCase& c = GetParam();
    SceneButton& button = Get<SceneButton>(c.Button);
    SwitchableBase& target = Get<SwitchableBase>(c.Target);
    RunRound();
    Place(1, c.Button);
    Frames(40);
    ASSERT_TRUE(button.IsOn());
    ASSERT_TRUE(target.IsOn());
    EXPECT_EQ(played, std::vector<Sound>{c.Switched});
    EXPECT_TRUE(target.Animator()->GetBool(SwitchableBase::On));
    EXPECT_EQ(target.Animator()->CurrentStateName(), "Lit");
    EXPECT_EQ(LinesWith(log, std::string("[BUTTON] Button |") + c.Button + "| switched to |True|"), 1u);

    // Called on the core directly because RunRound() would also step a frame, and the next two
    // checks must see the animator before time moves on.
    Core().RunNewRound();
    // Rebound at once: in the default state at the default pose, not on the way there.
    EXPECT_EQ(target.Animator()->CurrentStateName(), "Off");
    EXPECT_EQ(ChildOf(c.Target, "Look").LocalPosition(), Vector3(0.f));
    // The first of these frames puts the units back on their spawn points, which takes unit 1 off
    // the button. Sounds are recorded only while frames are stepped, so a late reset sound would
    // turn up here.
    Frames(3);
    EXPECT_FALSE(button.IsOn());
    EXPECT_FALSE(target.IsOn());
    EXPECT_TRUE(button.UnitsInCollider().empty());
    EXPECT_FALSE(target.Animator()->GetBool(SwitchableBase::On));
    // The list is not cleared between rounds, so silence means it still holds just the sound of
    // the first switching.
    EXPECT_EQ(played, std::vector<Sound>{c.Switched}) << "the reset is silent";
    EXPECT_EQ(LinesWith(log, "switched to |False|"), 0u) << "and flips nothing";
}

// The case name becomes part of the test's name, so it must be unique within its table and use
// only characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Objects, RoundReset, testing::ValuesIn(kResets),
                         [](const testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- pressing buttons

struct PressStep {
    int32_t Unit;
    const char* To;  // a button, or null: back to its spawn point
    // Expected states once the step has settled. In both scenarios the gate is on exactly when one
    // of the two buttons is on.
    bool ButtonA, ButtonB, GateOn;
};

struct PressCase {
    const char* Name;
    std::vector<PressStep> Steps;
    // The gate plays GateOpen whichever way it flips, so this is the number of flips, not of
    // openings.
    size_t GateSounds;
    size_t PressesOfA, ReleasesOfA;  // "[BUTTON]" lines of button A
};

// In the second scenario the gate goes on, off, on, off, which makes four sounds, while button A
// is pressed once in step 0 and released once in step 2. In the first, the second unit on A
// changes nothing, so the gate flips only at steps 0 and 3.
const PressCase kPresses[] = {
    {"TwoUnitsOnOneButtonFlipItsGateOnceEachWay",
     {{1, "ButtonA", true, false, true},
      {2, "ButtonA", true, false, true},
      {1, nullptr, true, false, true},
      {2, nullptr, false, false, false}},
     2, 1, 1},
    {"TwoButtonsOnOneGateCancel",
     {{1, "ButtonA", true, false, true},
      {2, "ButtonB", true, true, false},
      {1, nullptr, false, true, true},
      {2, nullptr, false, false, false}},
     4, 1, 1},
};

void PrintTo(const PressCase& c, std::ostream* out) { *out << c.Name; }

class Presses : public SwitchablesFixture, public testing::WithParamInterface<PressCase> {};

TEST_P(Presses, FlipTheBoundGateAndSinkTheCap) {
    const PressCase& c = GetParam();
    SceneButton& a = Get<SceneButton>("ButtonA");
    SceneButton& b = Get<SceneButton>("ButtonB");
    Gate& gate = Get<Gate>("Gate");
    RunRound();
    // Steps build on each other: a unit stays where an earlier step put it until a later step
    // moves it.
    for (size_t i = 0; i < c.Steps.size(); ++i) {
        const PressStep& step = c.Steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        if (step.To != nullptr) Place(step.Unit, step.To);
        else Home(step.Unit);
        Frames(70);  // past the second the cap takes
        EXPECT_EQ(a.IsOn(), step.ButtonA);
        EXPECT_EQ(b.IsOn(), step.ButtonB);
        EXPECT_EQ(gate.IsOn(), step.GateOn);
        for (SceneButton* button : {&a, &b}) {
            // A pressed cap rests PressYOffset below its starting height. The expected height
            // follows the button's actual state, which was compared with the table just above.
            const float expected = button->IsOn() ? button->StartYPos() - button->PressYOffset() : button->StartYPos();
            EXPECT_NEAR(ChildOf(button->GetGameObject().Name(), "Cap").Position().y, expected, 1e-4f);
        }
    }
    EXPECT_EQ(Played(Sound::GateOpen), c.GateSounds);
    EXPECT_EQ(LinesWith(log, "[BUTTON] Button |ButtonA| switched to |True|"), c.PressesOfA);
    EXPECT_EQ(LinesWith(log, "[BUTTON] Button |ButtonA| switched to |False|"), c.ReleasesOfA);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Presses, testing::ValuesIn(kPresses),
                         [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.Name); });

// A is bound to B and B back to A, so a press travels round to the button that began it. The chain
// has to stop there with both buttons flipped once, and the loop is reported under LoopA, where
// the unit stands.
TEST_F(SwitchablesFixture, ButtonsBoundToEachOtherFlipEachOtherOnceAndSaySo) {
    SceneButton& a = Get<SceneButton>("LoopA");
    SceneButton& b = Get<SceneButton>("LoopB");
    Place(1, "LoopA");
    Frames(4);
    EXPECT_TRUE(a.IsOn());
    EXPECT_TRUE(b.IsOn());
    EXPECT_EQ(LinesWith(log, "[BUTTON] Button |LoopA| is bound into a loop"), 1u);
    Home(1);
    Frames(4);
    EXPECT_FALSE(a.IsOn());
    EXPECT_FALSE(b.IsOn());
    // The count runs on from the press: one report for stepping on and one for stepping off.
    EXPECT_EQ(LinesWith(log, "[BUTTON] Button |LoopA| is bound into a loop"), 2u);
}

// ---------------------------------------------------------------- tapping buttons

struct TapCase {
    const char* Name;
    bool Manual;        // manualySwitchGameLevelTriggers
    bool UnitOnButton;  // a unit stands on the tapped button
    // Whether the tap changes the button and its gate, relative to their state just before it.
    bool Flips;
};

const TapCase kTaps[] = {
    {"AFreeButtonFlipsWithItsGate", true, false, true},
    {"AButtonAUnitStandsOnIgnoresTheTap", true, true, false},
    {"TapsNeedTheDesignerSwitch", false, false, false},
};

void PrintTo(const TapCase& c, std::ostream* out) { *out << c.Name; }

// Holds no world of its own: the test body builds one, because the setting under test has to be in
// place before the level loads.
class Taps : public testing::TestWithParam<TapCase> {};

TEST_P(Taps, FlipOnlyFreeButtonsAndTheNextRoundUndoesThem) {
    const TapCase& c = GetParam();
    // The hook runs after the engine modules are set up and before Load, so the level's components
    // start with the flag already set.
    SwitchablesWorld world(1.0 / 60.0, [&] {
        Ironvale::StaticGlobalSettings::Instance()->manualySwitchGameLevelTriggers = c.Manual;
    });
    SceneButton& button = world.Get<SceneButton>("ButtonA");
    Gate& gate = world.Get<Gate>("Gate");
    EXPECT_EQ(world.Get<Ironvale::SceneButtonRaycaster>("Taps").Enabled(), c.Manual);
    if (c.UnitOnButton) {
        world.Place(1, "ButtonA");
        world.Frames(4);
    }
    // Taken after the unit has settled, since a unit on the button has already switched both
    // button and gate on.
    const bool buttonBefore = button.IsOn();
    const bool gateBefore = gate.IsOn();

    const Vector3 screen = Platform::Camera::Main()->WorldToScreenPoint(button.GetTransform().Position());
    const Platform::Vector2 finger(screen.x, screen.y);
    // Press and release fall in different frames, so the input is seen as a finger going down and
    // later lifting.
    world.script->TouchDown(0, finger);
    world.Frames(1);
    world.script->TouchUp(0, finger);
    world.Frames(2);
    // On booleans != acts as exclusive-or. A free button starts off and flips: false != true
    // expects on. An occupied one starts on and does not flip: true != false expects it still on.
    EXPECT_EQ(button.IsOn(), buttonBefore != c.Flips);
    EXPECT_EQ(gate.IsOn(), gateBefore != c.Flips);

    // The new round also moves the unit off the button, so the occupied case ends with everything
    // off as well.
    world.RunRound();
    world.Frames(2);
    EXPECT_FALSE(button.IsOn());
    EXPECT_FALSE(gate.IsOn());
}

INSTANTIATE_TEST_SUITE_P(Cases, Taps, testing::ValuesIn(kTaps),
                         [](const testing::TestParamInfo<TapCase>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- gates in the way

struct GateCase {
    const char* Name;
    std::vector<bool> Switches;  // SwitchTo in play, in order
    bool LateObstacle;           // an obstacle put in the gap after the bake
    // Expected of the gate's own flag, its nav mesh obstacle and a physics ray alike, so the three
    // must agree.
    bool DoorBlocks;             // what a path follower's look-ahead sees
    bool WalkerGetsThrough;
};

// The last case separates the two expectations: the open gate no longer blocks the look-ahead, yet
// the walker is held up by something else in the gap.
const GateCase kGates[] = {
    {"Closed", {}, false, true, false},
    {"Opened", {true}, false, false, true},
    {"OpenedAndClosedAgain", {true, false}, false, true, false},
    {"OpenBehindAnObstacleThatCameAfterTheBake", {true}, true, false, false},
};

void PrintTo(const GateCase& c, std::ostream* out) { *out << c.Name; }

class GateWays : public SwitchablesFixture, public testing::WithParamInterface<GateCase> {};

TEST_P(GateWays, StopWalkersAndPathFollowersOnlyWhileClosed) {
    const GateCase& c = GetParam();
    Gate& gate = Get<Gate>("Gate");
    // An empty list leaves the gate as the level loads it, which is closed.
    for (bool on : c.Switches) gate.SwitchTo(on, false);
    if (c.LateObstacle) {
        // It gets a nav mesh obstacle but no collider, so the ray below still passes while the
        // walkable mesh closes.
        GameObject& late = GameObject::Create("Late");
        late.GetTransform().SetPosition(Vector3(0.f, 0.f, 3.f));
        auto& obstacle = late.AddComponent<Platform::Navigation::NavMeshObstacle>();
        obstacle.SetCenter(Vector3(0.f, 1.f, 0.f));
        obstacle.SetSize(Vector3(3.f, 2.f, 0.5f));
    }
    Frames(2);  // an obstacle the bake did not know has the mesh baked again on the next frame

    EXPECT_EQ(gate.IsBlocking(), c.DoorBlocks);
    EXPECT_EQ(Get<Platform::Navigation::NavMeshObstacle>("Gate").IsClosing(), c.DoorBlocks);
    const auto obstacles = Platform::LayerMask::GetMask({"Obstacle", "RemovableObstacle"});
    // Runs 0.1 above the ground from z 1 to z 4, and so crosses the gap at z 3.
    EXPECT_EQ(Platform::Physics::Physics::Raycast(Vector3(0.f, 0.1f, 1.f), Vector3(0.f, 0.f, 1.f), 3.f, obstacles)
                  .has_value(),
              c.DoorBlocks);

    const Vector3 from(3.f, 0.f, 0.f);
    const Vector3 to(0.f, 0.f, 7.f);
    Platform::Navigation::NavMeshPath path;
    // True here means only that some path was found, as closed cases pass this check too; the
    // status tells whether it reaches the target.
    ASSERT_TRUE(Platform::Navigation::NavMesh::CalculatePath(from, to, path));
    EXPECT_EQ(path.Status(), c.WalkerGetsThrough ? Platform::Navigation::NavMeshPathStatus::Complete
                                                 : Platform::Navigation::NavMeshPathStatus::Partial);

    GameObject& walker = GameObject::Create("Walker");
    walker.GetTransform().SetPosition(from);
    auto& agent = walker.AddComponent<Platform::Navigation::NavMeshAgent>();
    agent.SetSpeed(4.f);
    ASSERT_TRUE(agent.SetDestination(to));
    // 600 frames of 1/60 s are ten seconds, enough for 40 units at speed 4 where the straight
    // distance is about 7.6. A walker that falls short was therefore stopped, not slow.
    Frames(600);
    // The gap is at z 3 and the target at z 7, so beyond 6.5 means arrived and below 2.5 means
    // still on the near side.
    const float reached = walker.GetTransform().Position().z;
    if (c.WalkerGetsThrough) {
        EXPECT_GT(reached, 6.5f);
    } else {
        EXPECT_LT(reached, 2.5f) << "stopped short of the gate";
    }
}

INSTANTIATE_TEST_SUITE_P(States, GateWays, testing::ValuesIn(kGates),
                         [](const testing::TestParamInfo<GateCase>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- traps

// Round time advances 0.25 s a frame.
struct QuarterSteps : SwitchablesWorld {
    // A quarter is exact in binary, so round times add up without rounding and the tests below can
    // compare hit times for equality.
    QuarterSteps() : SwitchablesWorld(0.25) {}
};

// Notes the round time of every trap hit (damage from no unit) on units 1 and 2.
struct HitClock {
    std::vector<float> First, Second;
    // The handler keeps a reference to the core, which must outlive this object.
    explicit HitClock(const Ironvale::LevelCore& core) {
        Ironvale::UnitBase::OnUnitHit.Subscribe(this, [this, &core](const Ironvale::UnitBase::UnitHit& hit) {
            if (hit.Damager != -1) return;
            if (hit.Id == 1) First.push_back(core.RoundTime());
            if (hit.Id == 2) Second.push_back(core.RoundTime());
        });
    }
    // The event is static and outlives this object, so a handler left behind would write into
    // destroyed vectors.
    ~HitClock() { Ironvale::UnitBase::OnUnitHit.UnsubscribeAll(this); }
    // The subscription captures this object's address, so a copy would receive no hits of its own.
    HitClock(const HitClock&) = delete;
    HitClock& operator=(const HitClock&) = delete;
};

struct TrapCase {
    const char* Name;
    const char* Trap;
    int32_t HealthAtEntry;     // 0: dead before it steps in
    float SecondUnitAfter;     // round seconds after the first steps in; < 0: no second unit
    std::vector<float> FirstHits, SecondHits;  // round seconds after the first stepped in
    std::optional<float> FirstNextHit;         // when the first may be hit again, at the end
    bool FirstTracked;
    bool ShowsHitEffect;
};

// The run ends 3.5 s after entry, so a one-second cooldown gives hits at 0, 1, 2 and 3 and the
// next at 4. With 2 health the unit takes hits at 0 and 1 and dies, yet its next time still moves
// on to 4. The switched-off trap tracks its visitor without ever setting a time for it.
const TrapCase kTraps[] = {
    {"HitsAtOnceThenEverySecond", "Trap", 10, -1.f, {0.f, 1.f, 2.f, 3.f}, {}, 4.f, true, true},
    {"EachUnitOnItsOwnClock", "Trap", 10, 0.5f, {0.f, 1.f, 2.f, 3.f}, {0.5f, 1.5f, 2.5f, 3.5f}, 4.f, true, true},
    {"TheDeadAreSkippedButTheirClockRuns", "Trap", 2, -1.f, {0.f, 1.f}, {}, 4.f, true, true},
    {"TheDeadAreNotTakenIn", "Trap", 0, -1.f, {}, {}, std::nullopt, false, false},
    {"AnOffTrapHitsNobody", "SpikeTrap", 10, -1.f, {}, {}, std::nullopt, true, false},
};

void PrintTo(const TrapCase& c, std::ostream* out) { *out << c.Name; }

// QuarterSteps is not a testing::Test, so here TestWithParam supplies that base.
class TrapHits : public testing::TestWithParam<TrapCase>, public QuarterSteps {};

std::vector<float> Shifted(const std::vector<float>& offsets, float by) {
    std::vector<float> times;
    for (float offset : offsets) times.push_back(by + offset);
    return times;
}

TEST_P(TrapHits, LandOnEachUnitsOwnCooldownInRoundTime) {
    const TrapCase& c = GetParam();
    Trap& trap = Get<Trap>(c.Trap);
    RunRound();
    // Fetched after RunRound(), which re-creates the units; a pointer taken earlier would refer to
    // the previous round's unit.
    std::shared_ptr<Ironvale::UnitBase> first = UnitNo(1);
    // Brings the unit down to HealthAtEntry whatever its full health is; 0 kills it before it
    // reaches the trap.
    first->TakeDamage(first->Health() - c.HealthAtEntry, -1);
    // Created only now because the damage just dealt also carries -1 and would be recorded as a
    // trap hit.
    HitClock clock(Core());

    Place(1, c.Trap);
    Frames(1);
    // Read after the frame in which the unit enters, so a hit in that frame has offset 0.
    const float entry = Core().RoundTime();
    bool secondPending = c.SecondUnitAfter >= 0.f;
    while (Core().RoundTime() < entry + 3.5f) {
        // Placed before the frame whose step is due at that time.
        if (secondPending && Core().RoundTime() + 0.25f >= entry + c.SecondUnitAfter) {
            Place(2, c.Trap);
            secondPending = false;
        }
        Frames(1);
    }
    EXPECT_EQ(clock.First, Shifted(c.FirstHits, entry));
    EXPECT_EQ(clock.Second, Shifted(c.SecondHits, entry));
    const std::optional<float> next = trap.NextHitTime(*first);
    EXPECT_EQ(next.has_value(), c.FirstNextHit.has_value());
    if (next && c.FirstNextHit) {
        EXPECT_EQ(*next, entry + *c.FirstNextHit);
    }
    // The list holds weak pointers, hence lock(). The first unit entered before the second, so it
    // is expected at the front; an empty list counts as not tracked.
    const bool tracked = !trap.UnitsInCollider().empty() && trap.UnitsInCollider().front().lock() == first;
    EXPECT_EQ(tracked, c.FirstTracked);

    // Effects come at the unit's feet, at the height of the effect's template.
    const Vector3 feet = Object(c.Trap).GetTransform().Position();
    bool effectShown = false;
    // Effects are pooled copies under the pool manager's object, so a copy counts only if it is
    // active, has the effect's name and sits at the trap's position.
    for (const auto& copy : Ironvale::PoolManager::Instance()->GetGameObject().Children())
        if (copy->ActiveSelf() && copy->Name() == "TrapHit")
            effectShown = effectShown || copy->GetTransform().Position() == Vector3(feet.x, 0.25f, feet.z);
    EXPECT_EQ(effectShown, c.ShowsHitEffect);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrapHits, testing::ValuesIn(kTraps),
                         [](const testing::TestParamInfo<TrapCase>& info) { return std::string(info.param.Name); });

struct TrapRounds : testing::Test, QuarterSteps {};

// Plays three rounds on a trap whose cooldown far outlasts them. From the second round on, a time
// kept from the earlier unit with id 1 would suppress the hit expected on entry.
TEST_F(TrapRounds, AUnitRebuiltUnderItsOldIdInheritsNoCooldownAndOldClocksGo) {
    Trap& trap = Get<Trap>("SlowTrap");  // 100 s between hits
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        RunRound();
        // RunRound() has already stepped the round's first frame, so the old entries must be gone
        // before anyone steps in.
        EXPECT_EQ(trap.DamagingUnitsCount(), 0u);
        std::shared_ptr<Ironvale::UnitBase> unit = UnitNo(1);
        const int32_t health = unit->Health();
        Place(1, "SlowTrap");
        Frames(2);
        EXPECT_EQ(unit->Health(), health - 1) << "hit at once, whatever the unit before it with this id earned";
        // Within the round the clock stays with the unit, in and out.
        Home(1);
        Frames(2);
        Place(1, "SlowTrap");
        Frames(2);
        // Only about a second of round time has passed since the hit, far below the cooldown, so
        // coming back costs no health and reuses the unit's single entry.
        EXPECT_EQ(unit->Health(), health - 1);
        EXPECT_EQ(trap.DamagingUnitsCount(), 1u);
    }
}

}  // namespace
}  // namespace LevelObjectsTesting
