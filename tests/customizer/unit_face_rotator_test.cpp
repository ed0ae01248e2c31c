/*
 * Checks which opponent a unit's face rotator turns to and when it starts, and how long a dead
 * unit's body stays in the scene. The parameterised cases place a rotator in Level_Test, count
 * frames through the wait and the turn, then compare its forward direction with the expected
 * unit's position. The remaining tests use the same fixture without a level at the start; the body
 * test loads one itself, because it needs a next round.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "../core/level_world.h"
#include "customizer/unit_face_rotator.h"
#include "customizer/unit_visualization.h"
#include "platform/assets/asset_store.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace CustomizerTesting {
namespace {

// Level_Test stands Friend1 at (-2, 0, -8), Friend2 at (2, 0, -8) and Enemy1 at (0, 0, 8).
struct FaceCase {
    const char* Name;
    Platform::Vector3 From;
    bool PlayerSide;  // a player's unit faces enemies, an enemy faces the player's units
    Platform::Vector3 Faced;
};
const FaceCase kFaceCases[] = {
    {"TieGoesToTheFirstListed", {0.f, 0.f, 0.f}, false, {-2.f, 0.f, -8.f}},
    {"NearestAlly", {1.5f, 0.f, -2.f}, false, {2.f, 0.f, -8.f}},
    {"TheOnlyEnemy", {-5.f, 0.f, -8.f}, true, {0.f, 0.f, 8.f}},
};

class FaceRotator : public CoreTesting::LevelFixture, public testing::WithParamInterface<FaceCase> {};

TEST_P(FaceRotator, TurnsToTheNearestOpponentAfterTwoFrames) {
    const FaceCase& c = GetParam();
    Load("Level_Test");
    Steps(2);
    auto& go = Platform::GameObject::Create("Rotating");
    go.GetTransform().SetPosition(c.From);
    // Starts sideways, far from every wanted direction, so a rotator that never turned would fail.
    go.GetTransform().SetEulerAngles({0.f, 90.f, 0.f});
    auto& rotator = go.AddComponent<Ironvale::UnitFaceRotator>();

    rotator.LookAtEnemy(c.PlayerSide);
    Steps(1);
    EXPECT_FALSE(rotator.Turn().IsActive()) << "waits for the end of two frames first";
    Steps(1 + 30);  // and 0.2 s of turning
    const Platform::Vector3 wanted = glm::normalize(c.Faced - c.From);
    // A dot product above 0.999 allows an error of about 2.5 degrees.
    EXPECT_GT(glm::dot(go.GetTransform().Forward(), wanted), 0.999f) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceRotator, testing::ValuesIn(kFaceCases),
                         [](const testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.Name); });

using NoLevel = CoreTesting::LevelFixture;
// Ten frames go well past the two-frame wait, so a turn that was merely delayed would show.
TEST_F(NoLevel, AFaceRotatorWithoutALevelStaysPut) {
    auto& go = Platform::GameObject::Create("Rotating");
    auto& rotator = go.AddComponent<Ironvale::UnitFaceRotator>();
    rotator.LookAtEnemy(true);
    Steps(10);
    EXPECT_FALSE(rotator.Turn().IsActive());
    EXPECT_EQ(go.GetTransform().Rotation(), Platform::Math::Identity());
}

// A unit that died leaves its body and loose weapon until the next round runs.
TEST_F(NoLevel, ADeadBodyGoesWhenTheNextRoundRuns) {
    Load("Level_Test");
    Steps(2);
    // The catalogue comes from the shipped content; the level from the test content.
    Platform::AssetStore::SetRoot(IRONVALE_SHIPPED_ASSETS);
    auto* skins = Platform::AssetStore::Load<Gameplay::UnitsCustomizer::UnitSkinsCategory>(
        "settings/customizer/categories/skins_mage");
    auto* weapons = Platform::AssetStore::Load<Gameplay::UnitsCustomizer::UnitWeaponCategory>(
        "settings/customizer/categories/weapons_staff");
    ASSERT_NE(skins, nullptr);
    ASSERT_NE(weapons, nullptr);
    auto& go = Platform::GameObject::Create("Mage");
    auto& spawn = Platform::GameObject::Create("SkinSpawn", &go.GetTransform());
    auto& animator = go.AddComponent<Ironvale::UnitAnimator>();
    auto& look = go.AddComponent<Ironvale::UnitVisualization>();
    look.Configure(skins, weapons, &spawn.GetTransform(), &animator, true);
    Steps(1);

    look.OnDead();
    // Held as a Ref because it reports null once the object is destroyed, which the checks after
    // the next round depend on.
    Platform::Ref<Ironvale::DeadBody> body = look.SpawnedDeadBody();
    ASSERT_FALSE(body.IsNull());
    Platform::Ref<Ironvale::UnitWeapon> loose = body->GetGameObject().GetComponentInChildren<Ironvale::UnitWeapon>();
    ASSERT_FALSE(loose.IsNull());
    Steps(30);
    EXPECT_FALSE(body.IsNull()) << "kept through the rest of the round";

    DrawPath(1, 0);  // the next round runs
    EXPECT_TRUE(body.IsNull());
    EXPECT_TRUE(loose.IsNull()) << "the weapon lay on the body and goes with it";
}

}  // namespace
}  // namespace CustomizerTesting
