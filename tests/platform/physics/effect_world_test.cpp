/*
 * Checks that pieces under an object with EffectPhysics are simulated in a world of their own,
 * apart from gameplay. They land on the gameplay ground through a copy of it, yet queries,
 * triggers and the gameplay counts don't notice them. The fixture builds ground, trigger and
 * effect root; Piece drops bodies under that root, and frames of one 0.02 s step let them fall.
 * Later tests move, resize and switch off the ground to see the copy follow, and end an engine
 * while its effect world is in use.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "physics_kit.h"
#include "platform/core/transform.h"
#include "platform/physics/effect_physics.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"

using Platform::Engine;
using Platform::Vector3;
using Platform::Physics::Collider;
using Platform::Physics::EffectPhysics;
using Platform::Physics::Physics;
using Platform::Physics::PhysicsModule;
using Platform::Physics::QueryTriggerInteraction;
using Platform::Physics::RaycastHit;
using Platform::Physics::Rigidbody;
using namespace Testing;

namespace {

// Counts what a trigger hears.
class Heard final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Heard, Platform::Component)
    int Enters = 0;
    void OnTriggerEnter(Collider& /*other*/) override { ++Enters; }
};

// A gameplay ground, a gameplay trigger volume over it, and an effect root that pieces are
// dropped under.
class EffectWorld : public ::testing::Test {
protected:
    void SetUp() override {
        NameFieldLayers();
        Ground = &Placed("Ground", {0.f, -0.5f, 0.f}, kGround);
        AddBox(*Ground, {20.f, 1.f, 20.f});
        GameObject& trap = Placed("Trap", {0.f, 1.f, 0.f}, 0);
        // Fills y 0 to 2 above the ground's middle, so a piece dropped at the origin has to pass
        // through it and comes to rest inside it.
        AddBox(trap, {4.f, 2.f, 4.f}, true);
        Trap = &trap.AddComponent<Heard>();
        Effects = &GameObject::Create("Effects");
        Effects->AddComponent<EffectPhysics>();
    }
    void TearDown() override { ResetGlobals(); }

    // The piece is put under the effect root before it gets its collider and body, so both are
    // added with EffectPhysics already above them.
    Rigidbody& Piece(const char* name, const Vector3& at) {
        GameObject& go = GameObject::Create(name, &Effects->GetTransform());
        go.GetTransform().SetPosition(at);
        go.SetLayer(kUnits);
        AddBox(go, Vector3(0.5f));
        return go.AddComponent<Rigidbody>();
    }

    Engine _engine{OneStepPerFrame()};
    // The scene owns these three; SetUp fills them anew for each test, after _engine has been
    // built.
    GameObject* Ground = nullptr;
    GameObject* Effects = nullptr;
    Heard* Trap = nullptr;
};

TEST_F(EffectWorld, PiecesLandOnTheGameplayGroundWhereNoQueryOrTriggerSeesThem) {
    Rigidbody& piece = Piece("Piece", {0.f, 3.f, 0.f});
    _engine.RunFrames(150);
    EXPECT_NEAR(piece.GetTransform().Position().y, 0.25f, 0.03f) << "rests on the ground's copy";
    EXPECT_TRUE(piece.IsSleeping());
    EXPECT_EQ(Trap->Enters, 0) << "fell through the trap unheard";
    PhysicsModule& module = PhysicsModule::Current();
    EXPECT_EQ(module.ColliderCount(), 2u) << "ground and trap";
    EXPECT_EQ(module.BodyCount(), 0u);
    // One is the piece. The ground's copy isn't counted here, though the piece is resting on it.
    EXPECT_EQ(module.EffectColliderCount(), 1u);
    EXPECT_EQ(module.EffectBodyCount(), 1u);

    struct QueryCase {
        const char* What;
        std::vector<std::string> Found;  // names, in the order the query gives them
        std::vector<std::string> Expected;
    };
    const Vector3 above(0.f, 5.f, 0.f);
    const Vector3 down(0.f, -1.f, 0.f);
    const auto names = [](const std::vector<Collider*>& colliders) {
        std::vector<std::string> out;
        for (const Collider* c : colliders) out.push_back(NameOf(c));
        return out;
    };
    const auto hitNames = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits) out.push_back(NameOf(h.Collider));
        return out;
    };
    // Turns a single hit into a list of one name, so all queries compare alike; a miss reads
    // "(none)".
    const auto first = [](const std::optional<RaycastHit>& hit) {
        return std::vector<std::string>{hit ? NameOf(hit->Collider) : std::string("(none)")};
    };
    // The queries run while this table is being built. The overlap sphere reaches from y -0.25 to
    // 0.75, through ground, trap and the piece at 0.25, yet the piece must be absent. The ray from
    // y 5 meets the trap's top at 2 before the ground at 0, and gets to the ground when triggers
    // are ignored.
    const QueryCase cases[] = {
        {"overlap at the piece", names(Physics::OverlapSphere({0.f, 0.25f, 0.f}, 0.5f)), {"Ground", "Trap"}},
        {"overlap, triggers ignored",
         names(Physics::OverlapSphere({0.f, 0.25f, 0.f}, 0.5f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
         {"Ground"}},
        {"ray down", first(Physics::Raycast(above, down)), {"Trap"}},
        {"every hit down",
         hitNames(Physics::RaycastAll(above, down, 10.f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
         {"Ground"}},
        {"sphere cast down",
         first(Physics::SphereCast(above, 0.3f, down, 10.f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
         {"Ground"}},
    };
    for (const QueryCase& c : cases) EXPECT_EQ(c.Found, c.Expected) << c.What;
}

TEST_F(EffectWorld, TheGroundsCopyFollowsTheGroundAndGoesWithIt) {
    Ground->GetTransform().SetPosition({0.f, -2.5f, 0.f});
    Rigidbody& lower = Piece("Lower", {0.f, 3.f, 0.f});
    _engine.RunFrames(150);
    // The ground's top is now at -2.5 + 0.5 = -2, and half a piece more gives -1.75. A copy left
    // at the old place would stop the piece at 0.25.
    EXPECT_NEAR(lower.GetTransform().Position().y, -1.75f, 0.03f) << "landed on the moved ground";

    // A ground rebuilt at another size: the copy shares its shape and is made again.
    Ground->GetComponent<Platform::Physics::BoxCollider>()->SetSize({20.f, 3.f, 20.f});
    Rigidbody& onThick = Piece("OnThick", {3.f, 3.f, 3.f});
    _engine.RunFrames(150);
    // Three thick around the same centre, the ground now tops out at -2.5 + 1.5 = -1, so the piece
    // rests at -0.75. It is dropped at x and z 3, clear of the first one.
    EXPECT_NEAR(onThick.GetTransform().Position().y, -0.75f, 0.03f);

    Ground->SetActive(false);
    Rigidbody& falling = Piece("Falling", {-3.f, 3.f, -3.f});
    _engine.RunFrames(100);
    // Two seconds of free fall from y 3 go far below -5, while a copy still in place would hold
    // the piece at -0.75.
    EXPECT_LT(falling.GetTransform().Position().y, -5.f) << "no ground left to land on";
}

// Two engines one after the other: the first ends with its ground copied into its effect world
// and a piece still flying; the second starts with no effect world at all.
TEST(EffectWorldLifetime, GoesWithTheEngine) {
    for (int round = 0; round < 2; ++round) {
        // Declared inside the loop, so it is destroyed at the end of each round, before the next
        // one starts.
        Engine engine{OneStepPerFrame()};
        NameFieldLayers();
        // No object has EffectPhysics yet, so there must be no effect world. In the second round
        // this also shows that nothing is left from the first.
        EXPECT_EQ(PhysicsModule::Current().Effects(), nullptr) << "round " << round;
        EXPECT_EQ(PhysicsModule::Current().EffectColliderCount(), 0u);
        AddBox(Placed("Ground", {0.f, -0.5f, 0.f}, kGround), {20.f, 1.f, 20.f});
        GameObject& root = GameObject::Create("Effects");
        root.AddComponent<EffectPhysics>();
        GameObject& piece = GameObject::Create("Piece", &root.GetTransform());
        piece.GetTransform().SetPosition({0.f, 3.f, 0.f});
        AddBox(piece, Vector3(0.5f));
        piece.AddComponent<Rigidbody>();
        // Just 0.1 s, in which the piece falls a few hundredths of a unit, so the engine ends with
        // it still in the air.
        engine.RunFrames(5);
        EXPECT_EQ(PhysicsModule::Current().EffectBodyCount(), 1u);
        EXPECT_EQ(PhysicsModule::Current().BodyCount(), 0u);
    }
    ResetGlobals();
}

}  // namespace
