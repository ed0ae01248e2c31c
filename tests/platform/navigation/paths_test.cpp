/*
 * Checks what the navigation mesh is baked from and which paths come out of it. The NavField tests
 * ask for paths round a wall, to a separate island and to points off the mesh, and read back
 * status and corners. The BakeCases table makes one change to the field, bakes, then samples a
 * probe point. A mesh stays as it was baked, so a change to the scene shows after the next bake,
 * asked for directly or brought about by announcing a loaded scene.
 */
#include <gtest/gtest.h>

#include <functional>

#include "nav_field.h"
#include "platform/navigation/nav_mesh_modifier.h"

using Platform::GameObject;
using Platform::Vector3;
using Platform::Navigation::NavMesh;
using Platform::Navigation::NavMeshModifier;
using Platform::Navigation::NavMeshPath;
using Platform::Navigation::NavMeshPathStatus;
using namespace Testing;

namespace {

TEST_F(NavField, PathGoesRoundTheWallThroughTheGap) {
    const Vector3 from(-4.f, 0.f, -5.f);
    const Vector3 to(-4.f, 0.f, 5.f);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::Complete);
    // Start and target share x = -4 with the wall between them, so a valid path needs at least one
    // turn besides its two ends.
    ASSERT_GE(path.Corners().size(), 3u);
    EXPECT_LT(Flat(path.Corners().front(), from), 0.05f);
    EXPECT_LT(Flat(path.Corners().back(), to), 0.05f);
    // Every leg that crosses the wall's line does so in the gap, an agent's radius clear of the wall.
    for (size_t i = 1; i < path.Corners().size(); ++i) {
        const Vector3 a = path.Corners()[i - 1];
        const Vector3 b = path.Corners()[i];
        // Legs that stay on one side have no crossing to check. When the sides differ, a.z and b.z
        // differ too, so the division below can't be by zero.
        if ((a.z < 0.f) == (b.z < 0.f)) continue;
        const float x = a.x + (b.x - a.x) * (0.f - a.z) / (b.z - a.z);
        EXPECT_GE(x, 3.f + 0.3f) << "leg " << i;
    }
    // Each half of the detour runs 7.3 across, from x = -4 to 3.3, and at least 4.5 along z: about
    // 8.6, so over 17.1 in all, against 10 straight through the wall.
    EXPECT_GT(path.Length(), 2.f * glm::length(Vector3(7.3f, 0.f, 4.5f)));

    NavMeshPath again;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, again));
    EXPECT_EQ(again.Corners(), path.Corners());
}

TEST_F(NavField, UnreachableIslandGivesAPartialPathToTheNearestEdge) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(0.f, 0.f, 5.f), Vector3(0.f, 0.f, 13.f), path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::Partial);
    const Vector3 end = path.Corners().back();
    // The path has to stop between z 9 and 10, short of the island at z 13, and near x = 0: the
    // closest edge, not just some reachable point.
    EXPECT_LT(end.z, 10.f);
    EXPECT_GT(end.z, 9.f);
    EXPECT_NEAR(end.x, 0.f, 0.5f);
}

TEST_F(NavField, TargetOffTheMeshGivesNoPath) {
    NavMeshPath path;
    // A good path first, so that the failing call below has old corners and a status to clear.
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(0.f, 0.f, 5.f), Vector3(-4.f, 0.f, 5.f), path));
    EXPECT_FALSE(NavMesh::CalculatePath(Vector3(0.f, 0.f, 5.f), Vector3(0.f, 0.f, 40.f), path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::Invalid);
    EXPECT_TRUE(path.Corners().empty());
    EXPECT_FALSE(NavMesh::CalculatePath(Vector3(0.f, 30.f, 5.f), Vector3(0.f, 0.f, 5.f), path));
}

TEST_F(NavField, AgentSizeComesFromTheSettings) {
    // An agent too wide for the gap finds no way past the wall.
    Platform::NavigationSettings wide;
    // The agent's centre keeps a radius away from the wall on both sides of the gap, so at 1.6 a
    // gap under 3.2 wide closes.
    wide.agentRadius = 1.6f;
    NavMesh::SetSettings(wide);
    ASSERT_TRUE(NavMesh::Bake());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-2.f, 0.f, -5.f), Vector3(-2.f, 0.f, 5.f), path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::Partial);
}

TEST(NavEmpty, NothingWalkableBakesNothingAndSaysSo) {
    Platform::LogCapture log;
    Platform::Engine engine;
    NameFieldLayers();
    AddBox(Placed("Crate", {0.f, 0.5f, 0.f}, 0), {1.f, 1.f, 1.f});
    EXPECT_FALSE(NavMesh::Bake());
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Nothing to walk on"));
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath(Vector3(0.f), Vector3(1.f, 0.f, 0.f), path));
    EXPECT_FALSE(NavMesh::HasMesh());
    ResetGlobals();
}

// What goes into the bake: one change to the field, then whether a probe point is on the mesh.
struct BakeCase {
    const char* Name;
    std::function<void()> Change;
    Vector3 Probe;
    bool OnMesh;
};

// Looked up at each call, because the table below is built before a test has made its field. Needs
// an object named Island in the scene.
GameObject& Island() { return *GameObject::Find("Island"); }

const BakeCase kBakeCases[] = {
    {"GroundIsWalkable", [] {}, {-4.f, 0.f, -5.f}, true},
    {"ObstacleIsCarvedOut", [] {}, {-1.5f, 0.f, 0.f}, false},
    {"IslandOnGroundIsBaked", [] {}, {0.f, 0.f, 13.f}, true},
    {"IgnoredFromBuildIsLeftOut", [] { Island().AddComponent<NavMeshModifier>().SetIgnoreFromBuild(true); },
     {0.f, 0.f, 13.f}, false},
    {"NotWalkableCarvesGround",
     [] {
         GameObject& rug = Placed("Rug", {3.f, 0.05f, -6.f}, kGround);
         AddBox(rug, {2.f, 0.1f, 2.f});
         // Unlike an ignored object, the rug takes part in the bake: its box, from y 0 to 0.1,
         // takes the ground beneath it off the mesh.
         rug.AddComponent<NavMeshModifier>().SetNotWalkable(true);
     },
     {3.f, 0.1f, -6.f}, false},
    {"ParentModifierCoversChildren",
     [] {
         GameObject& parent = GameObject::Create("Dressing");
         parent.AddComponent<NavMeshModifier>().SetIgnoreFromBuild(true);
         Island().GetTransform().SetParent(&parent.GetTransform());
     },
     {0.f, 0.f, 13.f}, false},
    {"ParentModifierCanKeepToItself",
     [] {
         GameObject& parent = GameObject::Create("Dressing");
         auto& modifier = parent.AddComponent<NavMeshModifier>();
         modifier.SetIgnoreFromBuild(true);
         modifier.SetApplyToChildren(false);
         Island().GetTransform().SetParent(&parent.GetTransform());
     },
     {0.f, 0.f, 13.f}, true},
    {"DisabledModifierCountsForNothing",
     [] {
         auto& modifier = Island().AddComponent<NavMeshModifier>();
         modifier.SetIgnoreFromBuild(true);
         modifier.SetEnabled(false);
     },
     {0.f, 0.f, 13.f}, true},
    {"TriggerIsLeftOut", [] { Island().GetComponent<Platform::Physics::Collider>()->SetIsTrigger(true); },
     {0.f, 0.f, 13.f}, false},
    {"DisabledColliderIsLeftOut", [] { Island().GetComponent<Platform::Physics::Collider>()->SetEnabled(false); },
     {0.f, 0.f, 13.f}, false},
    {"OtherLayersAreLeftOut", [] { Island().SetLayer(0); }, {0.f, 0.f, 13.f}, false},
};

void PrintTo(const BakeCase& c, std::ostream* os) { *os << c.Name; }

class BakeCases : public NavField, public ::testing::WithParamInterface<BakeCase> {};

TEST_P(BakeCases, DecideWhatIsWalkable) {
    GetParam().Change();
    ASSERT_TRUE(NavMesh::Bake());
    // The reach of 0.2 has to stay short: a wide one could find mesh beside a carved-out spot and
    // hide that the spot itself is gone.
    EXPECT_EQ(NavMesh::SamplePosition(GetParam().Probe, 0.2f).has_value(), GetParam().OnMesh);
}

INSTANTIATE_TEST_SUITE_P(Field, BakeCases, ::testing::ValuesIn(kBakeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(NavField, SceneLoadedBakesWhatTheSceneHolds) {
    ASSERT_TRUE(NavMesh::HasMesh());  // the first query bakes
    Island().SetActive(false);
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(0.f, 0.f, 13.f), 0.2f).has_value());  // not until the next bake
    _engine.NotifySceneLoaded(_engine.ActiveScene());
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0.f, 0.f, 13.f), 0.2f).has_value());
}

}  // namespace
