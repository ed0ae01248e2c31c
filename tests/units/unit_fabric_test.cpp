/*
 * Checks the registry that creates units, gives them ids, lists them by side and finds them by id
 * or scene object. Tests load a small level, step once so that the spawn points create their
 * units, and draw a path to set a round running. Starting a round destroys the registered units,
 * and the next step re-creates them by replaying the history, so pointers taken before it go stale
 * and units are looked up again by id.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/command_fabric.h"
#include "core/level_world.h"
#include "core/unit_fabric.h"
#include "platform/assets/asset_store.h"

namespace UnitsTesting {
namespace {

using CoreTesting::LevelFixture;
using CoreTesting::LevelWorld;
using CoreTesting::TestUnit;
using Ironvale::UnitFabric;

// Keeps the order of the view, so it suits tests where creation order matters. The forwarding
// reference accepts a view returned by value as well as a stored list.
template <class View>
std::vector<int32_t> Ids(View&& units) {
    std::vector<int32_t> ids;
    for (const auto& unit : units) ids.push_back(unit->Id());
    return ids;
}

// For checks on which units are listed, where the order the replay made them in does not matter.
template <class View>
std::vector<int32_t> SortedIds(View&& units) {
    std::vector<int32_t> ids = Ids(units);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Level_Test with units 1, 2 (allies) and 3 (enemy) and round 1 running.
struct RunningLevel : LevelFixture {
    // The first step lets the spawn points create their units. Drawing the path starts the round,
    // and the second step lets the replay put the units back before a test looks at them.
    void SetUp() override {
        Load("Level_Test");
        Steps(1);
        DrawPath(1, 11);
        Steps(1);
    }
    UnitFabric& Units() { return Core().UnitFabric(); }
};

TEST_F(LevelFixture, AnEmptyRegistryCountsEverySideAsDeadAndReady) {
    Load("Level_Test");  // the spawn points create their units before the first frame, not yet
    // With no units the flag has nobody to speak for: readiness asks whether any unit objects, and
    // an empty registry has none.
    TestUnit::ReadyToFinish = false;
    const UnitFabric& units = Core().UnitFabric();
    EXPECT_TRUE(units.IsAllUnitsAreDead(true));
    EXPECT_TRUE(units.IsAllUnitsAreDead(false));
    EXPECT_TRUE(units.IsAllUnitsReadyToFinishRound());
    EXPECT_EQ(units.UnitsCount(true), 0);
    EXPECT_EQ(units.GetUnitById(1), nullptr);
}

TEST_F(LevelFixture, SpawnPointsStartedInTurnTakeConsecutiveIds) {
    Load("Level_Test");
    Steps(1);
    const UnitFabric& units = Core().UnitFabric();
    EXPECT_EQ(Ids(units.AllUnits()), (std::vector<int32_t>{1, 2, 3}));
    // The counter holds the last id given out, not the next free one.
    EXPECT_EQ(units.UidCounter(), 3);
    EXPECT_EQ(Ids(units.GetAllies()), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Ids(units.GetEnemies()), std::vector<int32_t>{3});
}

// Which units are killed, and what the registry should say about both sides afterwards.
struct SideCase {
    const char* Name;
    std::vector<int32_t> Killed;
    // Compared with a sorted list, so it must be written in ascending order.
    std::vector<int32_t> Alive;
    bool AlliesDead;
    bool EnemiesDead;
};

const SideCase kSides[] = {
    {"NobodyDead", {}, {1, 2, 3}, false, false},
    {"OneAllyDead", {1}, {2, 3}, false, false},
    {"AllAlliesDead", {1, 2}, {3}, true, false},
    {"TheEnemyDead", {3}, {1, 2}, false, true},
    {"EverybodyDead", {1, 2, 3}, {}, true, true},
};

class SideQueries : public testing::TestWithParam<SideCase> {
protected:
    LevelWorld world;
};

TEST_P(SideQueries, CountTheDeadButDoNotListThemAlive) {
    const SideCase& c = GetParam();
    world.Load("Level_Test");
    world.Steps(1);
    world.DrawPath(1, 11);
    world.Steps(1);
    // Looked up by id only now, after the replay, because the units made at load time are gone.
    for (int32_t id : c.Killed) world.Unit(id)->TakeDamage(100, -1);
    const UnitFabric& units = world.Core().UnitFabric();
    EXPECT_EQ(SortedIds(units.GetAllAliveUnits()), c.Alive);
    EXPECT_EQ(SortedIds(units.GetAllies()), (std::vector<int32_t>{1, 2})) << "dead units stay registered";
    EXPECT_EQ(SortedIds(units.GetEnemies()), std::vector<int32_t>{3});
    // The flag reads differently in the two queries: true counts the player's side here, while in
    // IsAllUnitsAreDead below true asks about the enemies.
    EXPECT_EQ(units.UnitsCount(true), 2);
    EXPECT_EQ(units.UnitsCount(false), 1);
    EXPECT_EQ(units.IsAllUnitsAreDead(false), c.AlliesDead);
    EXPECT_EQ(units.IsAllUnitsAreDead(true), c.EnemiesDead);
}

INSTANTIATE_TEST_SUITE_P(Units, SideQueries, testing::ValuesIn(kSides),
                         [](const testing::TestParamInfo<SideCase>& info) { return info.param.Name; });

TEST_F(RunningLevel, ReadinessNeedsEveryUnit) {
    EXPECT_TRUE(Units().IsAllUnitsReadyToFinishRound());
    // The flag is static and shared by the test units, so one assignment makes them all unready.
    TestUnit::ReadyToFinish = false;
    EXPECT_FALSE(Units().IsAllUnitsReadyToFinishRound());
}

TEST_F(RunningLevel, ASwitchToRunningDestroysEveryUnitInCreationOrder) {
    const std::vector<int32_t> listed = Ids(Units().AllUnits());  // the order the replay made them in
    // SetUp has already started a round, so whatever it recorded is dropped before this switch is
    // measured.
    TestUnit::Destroyed.clear();
    // A reference that turns false when its object is destroyed, unlike a plain pointer.
    Platform::Ref<Platform::GameObject> body(Unit(2)->Gameobj());
    DrawPath(2, 12);  // the new unit 2 is made first, then the round runs
    std::vector<int32_t> expected = listed;
    // Id 2 appears twice: once for the unit already listed and once for the one the new path has
    // just made, which is last in creation order.
    expected.push_back(2);
    EXPECT_EQ(TestUnit::Destroyed, expected);
    EXPECT_FALSE(body) << "the body goes with its unit";
    EXPECT_TRUE(Units().AllUnits().empty());
    for (int32_t id : {1, 2, 3}) EXPECT_EQ(Units().GetUnitById(id), nullptr) << "until the replay runs";
    // Read after the destruction and before the replay, so the rise of 3 below comes from the
    // three re-creations alone. The units get their old ids back, yet the counter still moves.
    const int32_t counter = Units().UidCounter();
    Steps(1);
    EXPECT_EQ(Ids(Units().AllUnits()), (std::vector<int32_t>{3, 1, 2})) << "the replay's order: the history's";
    EXPECT_EQ(Units().UidCounter(), counter + 3) << "re-creations count too";
}

TEST_F(RunningLevel, CreateUnitStandsTheUnitOnItsSpawnPointBeforeListingIt) {
    const Platform::Transform& spawn = Platform::GameObject::Find("Enemy1")->GetTransform();
    const std::shared_ptr<TestUnit> enemy = Unit(3);
    const Platform::Transform& body = *enemy->Transform();
    // Parented to the spawn point with no offset or turn of its own, so the body takes its place
    // in the world entirely from the parent.
    EXPECT_EQ(body.Parent(), &spawn);
    EXPECT_EQ(body.LocalPosition(), Platform::Vector3(0.f));
    EXPECT_EQ(body.LocalRotation(), Platform::Math::Identity());
    EXPECT_NEAR(glm::distance(body.Position(), spawn.Position()), 0.f, 1e-5f);
    EXPECT_EQ(enemy->AssignPathCalls, 1);
    // The test unit noted, at the moment its path was assigned, whether the registry already
    // listed it.
    EXPECT_FALSE(enemy->ListedWhenPathAssigned) << "the path comes before the registration";
}

TEST_F(RunningLevel, AnUnknownUnitKindMakesNoUnit) {
    // Content cannot name another kind; settings made in code (a spawn point's copy) can.
    Ironvale::UnitSettings settings;
    // A value outside the registered kinds, which the cast lets through.
    settings.type = static_cast<Ironvale::UnitType>(7);
    const int32_t counter = Units().UidCounter();
    const size_t count = Units().AllUnits().size();
    log.Clear();
    EXPECT_EQ(Units().CreateUnit(settings, 40, nullptr, 0), nullptr);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "[UNIT FABRIC] unit == null"));
    // A failed creation uses up no id and leaves nothing in the list.
    EXPECT_EQ(Units().UidCounter(), counter);
    EXPECT_EQ(Units().AllUnits().size(), count);
}

struct SceneObjectCase {
    const char* Name;
    // Picks an object by its relation to the unit's body. A plain function pointer is enough
    // because the lambdas below capture nothing.
    const Platform::GameObject* (*Pick)(const Platform::GameObject& body);
    bool Found;
};

// The return types are spelled out where the lambda would otherwise deduce another pointer type,
// or nullptr_t, and no longer convert to Pick. The lookup reaches one level down from the body and
// never up.
const SceneObjectCase kSceneObjects[] = {
    {"TheBody", [](const Platform::GameObject& body) { return &body; }, true},
    {"ADirectChild", [](const Platform::GameObject& body) -> const Platform::GameObject* { return body.Children()[0].get(); }, true},
    {"AGrandchild",
     [](const Platform::GameObject& body) -> const Platform::GameObject* { return body.Children()[0]->Children()[0].get(); },
     false},
    {"TheSpawnPointAbove", [](const Platform::GameObject& body) -> const Platform::GameObject* { return body.Parent(); }, false},
    {"Nothing", [](const Platform::GameObject&) -> const Platform::GameObject* { return nullptr; }, false},
};

class SceneObjectLookup : public testing::TestWithParam<SceneObjectCase> {
protected:
    LevelWorld world;
};

TEST_P(SceneObjectLookup, FindsAUnitFromItsBodyOrADirectChild) {
    world.Load("Level_Test");
    world.Steps(1);
    const auto unit = world.Unit(2);
    const auto found = world.Core().UnitFabric().GetUnitBySceneObject(GetParam().Pick(*unit->Gameobj()));
    EXPECT_EQ(found == unit, GetParam().Found);
    // Being different from the unit is not enough: the lookup must return nothing, not some other
    // unit.
    if (!GetParam().Found) {
        EXPECT_EQ(found, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Units, SceneObjectLookup, testing::ValuesIn(kSceneObjects),
                         [](const testing::TestParamInfo<SceneObjectCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace UnitsTesting
