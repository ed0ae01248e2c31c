#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "level_objects/booster.h"
#include "level_objects/speed_boster.h"
#include "paths/path_follower.h"
#include "platform/core/time.h"
#include "platform/render/material.h"
#include "switchables_world.h"

namespace LevelObjectsTesting {
namespace {

using Ironvale::Booster;
using Ironvale::PathFollower;
using Ironvale::SpeedBoster;
using Ironvale::UnitBase;

// The melee template's own scale, and what the pickup (Hitpoints 2, Size 1.5) makes of a unit.
constexpr float kBodyScale = 1.25f;
constexpr int32_t kHealth = 10;

// ---------------------------------------------------------------- pickups

struct PickupCase {
    const char* Name;
    std::vector<int32_t> EnterInOneFrame;  // in this order, one physics step apart
    int32_t Taker;                          // 0: nobody
};

const PickupCase kPickups[] = {
    {"AnEnemyAloneNeverTakesIt", {3}, 0},
    {"AnEnemyInFirstLeavesItToTheFriendAfterIt", {3, 1}, 1},
    {"OfTwoFriendsInOneStepTheOneInFirstTakesIt", {2, 1}, 2},
    {"AFriendBeforeAnEnemyTakesIt", {1, 3}, 1},
};

void PrintTo(const PickupCase& c, std::ostream* out) { *out << c.Name; }

// Many physics steps to a frame, so several units can come in one after the other before one
// round-time step.
class Pickups : public testing::TestWithParam<PickupCase>, public SwitchablesWorld {
public:
    Pickups() : SwitchablesWorld(0.25) {}

    // Each unit on its own spot inside: a friend and an enemy standing on one point would fight.
    void Enter(int32_t id) const {
        const float across[] = {0.f, -0.6f, 0.f, 0.6f};
        Place(id, Object("Pickup").GetTransform().Position() + Platform::Vector3(across[id], 0.f, 0.f));
    }

    void ExpectBoosted(int32_t id, bool boosted) const {
        SCOPED_TRACE(testing::Message() << "unit " << id);
        std::shared_ptr<UnitBase> unit = UnitNo(id);
        const int32_t health = boosted ? 2 * kHealth : kHealth;
        const float size = boosted ? 1.5f * kBodyScale : kBodyScale;
        EXPECT_EQ(unit->MaxHealth(), health);
        EXPECT_EQ(unit->Health(), health);
        EXPECT_FLOAT_EQ(unit->SizeModifier(), size);
        EXPECT_FLOAT_EQ(unit->Transform()->LocalScale().x, size);
        ASSERT_NE(unit->GameobjMaterial(), nullptr);
        EXPECT_EQ(unit->GameobjMaterial()->GetFloat(Platform::Render::Material::PowerupProperty), boosted ? 1.f : 0.f);
    }
};

TEST_P(Pickups, GoToTheFirstFriendInsideOncePerRound) {
    const PickupCase& c = GetParam();
    Booster& pickup = Get<Booster>("Pickup");
    RunRound();
    auto& script = Platform::GameObject::Create("Script").AddComponent<FixedStepScript>();
    for (int32_t id : c.EnterInOneFrame) script.Actions.emplace_back([this, id] { Enter(id); });
    Frames(3);

    EXPECT_EQ(pickup.IsOn(), c.Taker != 0);
    for (int32_t id : {1, 2, 3}) ExpectBoosted(id, id == c.Taker);
    EXPECT_EQ(Played(Sound::BoosterPickup), c.Taker != 0 ? 1u : 0u);
    if (c.Taker == 0) {
        // A friend coming later still finds it.
        Enter(1);
        Frames(2);
        EXPECT_TRUE(pickup.IsOn());
        ExpectBoosted(1, true);
        ExpectBoosted(3, false);
    }

    // The next round offers it again, to units that start from their settings.
    RunRound();
    EXPECT_FALSE(pickup.IsOn());
    for (int32_t id : {1, 2, 3}) ExpectBoosted(id, false);
    Enter(1);
    Frames(2);
    EXPECT_TRUE(pickup.IsOn());
    ExpectBoosted(1, true);
    EXPECT_EQ(Played(Sound::BoosterPickup), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Pickups, testing::ValuesIn(kPickups),
                         [](const testing::TestParamInfo<PickupCase>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- speed pads

struct PadCase {
    const char* Name;
    std::vector<double> EntriesAt;  // seconds after the first entry
    std::vector<float> Speeds;      // the follower's speed, each change in turn
};

const PadCase kPads[] = {
    {"OneRunOver", {0.0}, {4.f, 8.f, 4.f}},
    {"TwiceWithinTheBoost", {0.0, 0.5}, {4.f, 8.f, 16.f, 8.f, 4.f}},
};

void PrintTo(const PadCase& c, std::ostream* out) { *out << c.Name; }

class Pads : public testing::TestWithParam<PadCase>, public SwitchablesWorld {};

TEST_P(Pads, MultiplyAtEveryEntryAndTakeEachFactorBackAfterItsOwnSecond) {
    const PadCase& c = GetParam();
    SpeedBoster& pad = Get<SpeedBoster>("Pad");
    RunRound();
    const PathFollower& follower = *UnitNo(1)->Gameobj()->GetComponent<PathFollower>();
    std::vector<float> speeds{follower.Speed()};
    std::vector<double> changedAt;
    const double start = Platform::Time::Time();
    size_t next = 0;
    double leaveAt = -1.0;
    while (Platform::Time::Time() - start < 3.0) {
        const double now = Platform::Time::Time() - start;
        if (next < c.EntriesAt.size() && now >= c.EntriesAt[next]) {
            Place(1, "Pad");
            leaveAt = now + 0.25;
            ++next;
        } else if (leaveAt >= 0.0 && now >= leaveAt) {
            Home(1);
            leaveAt = -1.0;
        }
        Frames(1);
        if (follower.Speed() != speeds.back()) {
            speeds.push_back(follower.Speed());
            changedAt.push_back(Platform::Time::Time());
        }
    }
    ASSERT_EQ(speeds, c.Speeds);
    // The boosts come first, then the restores in the same order, each a second after its boost.
    const size_t boosts = c.EntriesAt.size();
    for (size_t i = 0; i < boosts; ++i) EXPECT_NEAR(changedAt[boosts + i] - changedAt[i], 1.0, 0.05) << "boost " << i;
    EXPECT_TRUE(pad.IsOn());
    EXPECT_TRUE(pad.UnitsInCollider().empty()) << "a pad tracks nobody";

    RunRound();
    EXPECT_FALSE(pad.IsOn());
}

INSTANTIATE_TEST_SUITE_P(Cases, Pads, testing::ValuesIn(kPads),
                         [](const testing::TestParamInfo<PadCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace LevelObjectsTesting
