/*
 * Checks which units an enemy listener reports, how often it does so and when it stays silent. An
 * observer stands at the origin with its listener bound, the units around it are unbound, and the
 * engine is stepped frame by frame until the observer's record of posted lists grows. The tables
 * cover side, health, distance, crowd size and time scale. The remaining tests cover colliders
 * that share a unit or have none, and binding, unbinding and copying.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "fsm_unit_fixture.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"

namespace UnitsTesting {
namespace {

using Ironvale::EnemiesInRangeListener;

// An observer at the origin with only its own listener running; everyone else is quiet.
struct ListenerWorld : testing::Test, FsmWorld {
    // Spawned with its listener left bound, so the first check can come as soon as frames run. The
    // aggro distance is set in the placement, before the unit exists.
    std::shared_ptr<FsmTestUnit> Observer(bool playerSide = true, float aggroDistance = 8.f) {
        UnitPlacement placement = Side(playerSide, {0.f, 0.f, 0.f});
        placement.AggroDistance = aggroDistance;
        return Spawn(placement);
    }
    std::shared_ptr<FsmTestUnit> Quiet(bool playerSide, const Vector3& position) {
        auto unit = Spawn(Side(playerSide, position));
        // Without this the other units would run checks of their own and react to the observer.
        unit->Listener().Init(nullptr);
        return unit;
    }
    // Steps past the next check and returns the newest list.
    static std::vector<int32_t> NextList(FsmWorld& world, FsmTestUnit& unit) {
        // The count is taken first, so what comes back is a list posted after this call and not
        // one left from before. Twelve frames are 0.2 s, twice the time between two checks.
        const size_t before = unit.EnemyLists.size();
        for (int frame = 0; frame < 12 && unit.EnemyLists.size() == before; ++frame) world.Steps(1);
        EXPECT_GT(unit.EnemyLists.size(), before) << "no check within 0.2 s";
        std::vector<int32_t> ids = unit.EnemyLists.empty() ? std::vector<int32_t>{} : unit.EnemyLists.back();
        // The order in which colliders are found is not part of what is tested, so the ids are
        // sorted before they are compared.
        std::ranges::sort(ids);
        return ids;
    }
};

// ------------------------------------------------------------------ who is reported

struct Other {
    bool PlayerSide;
    Vector3 Position;
    bool Dead = false;
};

struct ReportCase {
    const char* Name;
    bool ObserverPlayerSide;
    float AggroDistance;
    std::vector<Other> Others;
    std::vector<size_t> Reported;  // indices into Others
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.Name; }

// Most rows pair a unit that must be left out with one that must be found, so an empty list cannot
// pass for a right answer. With a distance of 8, the enemy at 9 is dropped and the one at 7 kept;
// with 0, the body at 0.2 still overlaps the centre and the one at 1.5 does not.
const ReportCase kReports[] = {
    {"NobodyAroundStillPostsAnEmptyList", true, 8.f, {}, {}},
    {"OwnSideIsNotReported", true, 8.f, {{true, {1.f, 0.f, 0.f}}, {false, {0.f, 0.f, 2.f}}}, {1}},
    {"DeadEnemiesAreNotReported", true, 8.f, {{false, {1.f, 0.f, 0.f}, true}, {false, {0.f, 0.f, 2.f}}}, {1}},
    {"BeyondAggroDistanceIsNotReported", true, 8.f, {{false, {0.f, 0.f, 9.f}}, {false, {0.f, 0.f, 7.f}}}, {1}},
    {"AnEnemyUnitSeesThePlayersUnits", false, 8.f, {{true, {1.f, 0.f, 0.f}}, {false, {0.f, 0.f, 2.f}}}, {0}},
    {"AggroDistanceZeroFindsOnlyWhatOverlapsItsPosition", true, 0.f,
     {{false, {0.2f, 0.f, 0.f}}, {false, {0.f, 0.f, 1.5f}}}, {0}},
};

class Reports : public ListenerWorld, public testing::WithParamInterface<ReportCase> {};

TEST_P(Reports, LivingEnemiesWithinAggroDistance) {
    const ReportCase& c = GetParam();
    auto observer = Observer(c.ObserverPlayerSide, c.AggroDistance);
    std::vector<int32_t> expected;
    for (size_t i = 0; i < c.Others.size(); ++i) {
        auto unit = Quiet(c.Others[i].PlayerSide, c.Others[i].Position);
        if (c.Others[i].Dead) unit->SetHealthQuietly(0);
        // The row names positions in its own list, and the real ids are known only once the units
        // are spawned.
        if (std::ranges::count(c.Reported, i) > 0) expected.push_back(unit->Id());
    }
    std::ranges::sort(expected);
    EXPECT_EQ(NextList(*this, *observer), expected);
    EXPECT_EQ(NextList(*this, *observer), expected) << "and again at the next check";
    // Every event the observer received was an enemy list, so the two counts have to match.
    EXPECT_EQ(observer->Events.size(), observer->EnemyLists.size()) << "it posts nothing else";
}

INSTANTIATE_TEST_SUITE_P(Listener, Reports, testing::ValuesIn(kReports),
                         [](const testing::TestParamInfo<ReportCase>& info) { return info.param.Name; });

struct CrowdCase {
    const char* Name;
    int Enemies;
    size_t Buffer;  // it holds the other side's colliders only
};

void PrintTo(const CrowdCase& c, std::ostream* os) { *os << c.Name; }

class Crowds : public ListenerWorld, public testing::WithParamInterface<CrowdCase> {};

// The buffer's size is read before the first check and after each of the two that follow, which
// shows both the growth and that a second check of the same crowd adds none.
TEST_P(Crowds, EveryEnemyIsReportedAndTheBufferGrowsByDoubling) {
    const CrowdCase& c = GetParam();
    auto observer = Observer();
    EXPECT_EQ(observer->Listener().BufferSize(), EnemiesInRangeListener::InitialBufferSize);
    std::vector<int32_t> expected;
    for (int i = 0; i < c.Enemies; ++i) {
        // The enemies are spread around a full circle at radii from 2 to 2.9, well inside the
        // aggro distance of 8. The list is not sorted here, so the comparison counts on ids that
        // rise in the order of spawning.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(c.Enemies);
        const float radius = 2.f + 0.15f * static_cast<float>(i % 7);
        expected.push_back(Quiet(false, {radius * std::cos(angle), 0.f, radius * std::sin(angle)})->Id());
    }
    EXPECT_EQ(NextList(*this, *observer), expected);
    EXPECT_EQ(observer->Listener().BufferSize(), c.Buffer);
    EXPECT_EQ(NextList(*this, *observer), expected);
    EXPECT_EQ(observer->Listener().BufferSize(), c.Buffer) << "grown once, then kept";
}

// A full buffer cannot be told from one that was too small, so exactly 10 hits already grow it to
// 20. With 25 enemies it doubles twice, from 10 to 20 to 40.
INSTANTIATE_TEST_SUITE_P(Listener, Crowds,
                         testing::Values(CrowdCase{"FitsTheFirstBuffer", 5, 10},
                                         CrowdCase{"ExactlyFullGrows", 10, 20},
                                         CrowdCase{"TwelveEnemies", 12, 20},
                                         CrowdCase{"TwentyFiveEnemies", 25, 40}),
                         [](const testing::TestParamInfo<CrowdCase>& info) { return info.param.Name; });

TEST_F(ListenerWorld, CollidersMapToTheUnitAboveThemAndStraysAreDropped) {
    auto observer = Observer();
    auto enemy = Quiet(false, {0.f, 0.f, 3.f});
    // A second tagged collider below the enemy's body: the same unit twice.
    GameObject& shield = GameObject::Create("Shield", enemy->Transform());
    shield.SetTag("Enemy");
    shield.SetLayer(Platform::Layers::NameToLayer("Units"));
    shield.AddComponent<Platform::Physics::BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
    // A tagged collider of no unit at all, with a follower of its own that no unit owns.
    GameObject& stray = GameObject::Create("Stray");
    stray.GetTransform().SetPosition({2.f, 0.f, 0.f});
    stray.SetTag("Enemy");
    stray.SetLayer(Platform::Layers::NameToLayer("Units"));
    stray.AddComponent<Platform::Physics::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    stray.AddComponent<Ironvale::PathFollower>();

    // Each collider counts on its own: the enemy's body and its shield give the same id twice, as
    // repeats are not removed, and the stray adds nothing.
    EXPECT_EQ(NextList(*this, *observer), (std::vector<int32_t>{enemy->Id(), enemy->Id()}));
}

// ------------------------------------------------------------------ the clock it runs on

struct ClockCase {
    const char* Name;
    float TimeScale;
    float ChecksPerSecond;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.Name; }

class ScaledClock : public ListenerWorld, public testing::WithParamInterface<ClockCase> {};

TEST_P(ScaledClock, ChecksFollowTheEngineTimeScale) {
    const ClockCase& c = GetParam();
    // Set before the observer is spawned, so that its whole run goes by the scaled clock.
    engine->SetTimeScale(c.TimeScale);
    auto observer = Observer();
    Quiet(false, {0.f, 0.f, 3.f});
    const int frames = 120;  // two seconds of frames
    Steps(frames);
    const float expected = c.ChecksPerSecond * 2.f;
    // The expected counts are 0, 20 and 40. One check more or less is allowed for where the first
    // one falls, but a paused clock must give exactly none.
    EXPECT_NEAR(static_cast<float>(observer->EnemyLists.size()), expected, c.TimeScale > 0.f ? 1.f : 0.f);
    engine->SetTimeScale(1.f);
}

INSTANTIATE_TEST_SUITE_P(Listener, ScaledClock,
                         testing::Values(ClockCase{"PausedShopOpen", 0.f, 0.f}, ClockCase{"Normal", 1.f, 10.f},
                                         ClockCase{"SpedUp", 2.f, 20.f}),
                         [](const testing::TestParamInfo<ClockCase>& info) { return info.param.Name; });

// ------------------------------------------------------------------ binding

TEST_F(ListenerWorld, AnUnboundListenerChecksNothingAndACopyStartsUnbound) {
    // The listener is first seen at work, so that the silence after unbinding comes from the
    // unbinding and not from a listener that never ran.
    auto observer = Observer();
    Quiet(false, {0.f, 0.f, 3.f});
    ASSERT_FALSE(NextList(*this, *observer).empty());
    const size_t posted = observer->EnemyLists.size();

    observer->Listener().Init(nullptr);  // the unit goes a frame before its body
    // Half a second, in which a bound listener would have made about five checks.
    Steps(30);
    EXPECT_EQ(observer->EnemyLists.size(), posted);
    EXPECT_EQ(observer->Listener().BufferSize(), EnemiesInRangeListener::InitialBufferSize) << "kept";

    GameObject& copy = Platform::Object::Instantiate(*observer->Gameobj());
    const auto* copied = copy.GetComponent<EnemiesInRangeListener>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Unit(), nullptr);
    // The copy does not even have the first buffer yet: its size is 0, while the unbound original
    // keeps the one it had.
    EXPECT_EQ(copied->BufferSize(), 0u);

    // Bound again: an enemy's listener looks for the player's side.
    auto enemy = Quiet(false, {0.f, 0.f, 5.f});
    // Quiet() had unbound this listener, so binding it here is also the check that one can be
    // bound again.
    enemy->Listener().Init(enemy);
    EXPECT_EQ(enemy->Listener().EnemyTag(), "Friend");
    EXPECT_EQ(NextList(*this, *enemy), std::vector<int32_t>{observer->Id()});
}

}  // namespace
}  // namespace UnitsTesting
