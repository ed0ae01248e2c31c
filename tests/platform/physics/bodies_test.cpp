/*
 * Runs rigid bodies through whole engine frames and compares where they end up, how fast they move
 * and whether they sleep with values worked out by hand. The fixture gives each test its own
 * engine at one 0.02 s step per frame, so frame counts stand for time: 50 frames are a second.
 * Tests place boxes, add bodies through Crate, push or move them, run frames and then read the
 * bodies or query the world. Gravity and the layer table are global settings, which the fixture
 * resets after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "physics_kit.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collision_group.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"

using Platform::Engine;
using Platform::LayerMask;
using Platform::Vector3;
using Platform::Physics::CollisionGroup;
using Platform::Physics::PhysicsModule;
using Platform::Physics::ForceMode;
using Platform::Physics::Physics;
using Platform::Physics::Rigidbody;
using namespace Testing;

namespace {

// Makes a cube of edge 0.5 on layer 0, its collider added before its body. Its origin is its
// middle, so at rest on a surface it sits 0.25 above it, the number many expectations here are
// built from.
Rigidbody& Crate(const char* name, const Vector3& at, float mass = 1.f) {
    GameObject& go = Placed(name, at, 0);
    AddBox(go, Vector3(0.5f));
    auto& body = go.AddComponent<Rigidbody>();
    body.SetMass(mass);
    return body;
}

class Bodies : public ::testing::Test {
protected:
    // Runs while _engine is still alive, since members are destroyed after TearDown. Without it, a
    // test's gravity or ignored layers would carry over into the next one.
    void TearDown() override { ResetGlobals(); }
    Engine _engine{OneStepPerFrame()};
};

TEST_F(Bodies, FallOntoTheGroundAndComeToRest) {
    NameFieldLayers();
    // One unit thick and centred at -0.5, so the top face is at y = 0. The other grounds in these
    // tests are laid the same way.
    AddBox(Placed("Ground", {0.f, -0.5f, 0.f}, kGround), {12.f, 1.f, 20.f});
    Rigidbody& crate = Crate("Crate", {0.f, 3.f, 0.f});

    _engine.RunFrames(25);  // half a second: falling, not landed yet
    // Gravity near 9.8 gives about -4.9 after half a second, and a drop of about 1.2 out of the
    // 2.75 down to the ground, so the crate is still in the air.
    EXPECT_LT(crate.Velocity().y, -3.f);
    EXPECT_LT(crate.GetTransform().Position().y, 3.f);
    _engine.RunFrames(200);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.25f, 0.03f);
    EXPECT_NEAR(glm::length(crate.Velocity()), 0.f, 0.05f);

    // The query world follows the body without any call.
    auto hit = Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(NameOf(hit->Collider), "Crate");
    EXPECT_EQ(hit->GetRigidbody(), &crate);
}

// Colliders come and move about in a world without any body, then crates are dropped: each lands
// on what stands under it now, including what moved there and what came last; none falls through.
TEST_F(Bodies, LandOnCollidersThatMovedBeforeAnyBodyWas) {
    NameFieldLayers();
    AddBox(Placed("Ground", {0.f, -0.5f, 0.f}, kGround), {12.f, 1.f, 20.f});
    GameObject& table = Placed("Table", {-4.f, 0.5f, -6.f}, kGround);
    AddBox(table, {2.f, 1.f, 2.f});
    _engine.RunFrames(2);
    // Each round moves the table, has a query see the move and then runs steps, so the world takes
    // in three moves before the first body exists. The last stop is (4, -7) in x and z.
    for (const Vector3& to : {Vector3(3.f, 0.5f, 4.f), Vector3(-2.f, 0.5f, 1.f), Vector3(4.f, 0.5f, -7.f)}) {
        table.GetTransform().SetPosition(to);
        (void)Physics::Raycast(Vector3(0.f, 5.f, 0.f), Vector3(0.f, -1.f, 0.f), 10.f);  // brings the world up to date
        _engine.RunFrames(3);
    }
    // Added after the last frame, so no step has run with the stool in place before the crates
    // arrive.
    AddBox(Placed("Stool", {-4.f, 0.25f, 5.f}, kGround), {1.f, 0.5f, 1.f});
    Rigidbody& onTable = Crate("OnTable", {4.f, 3.f, -7.f});
    Rigidbody& onStool = Crate("OnStool", {-4.f, 3.f, 5.f});
    Rigidbody& whereItWas = Crate("WhereItWas", {-4.f, 3.f, -6.f});
    _engine.RunFrames(200);
    // The table's top is at y = 1, so its crate rests at 1 + 0.25. The stool's top is at 0.5,
    // which gives 0.75. Where the table first stood there is just the ground, so 0.25; a collider
    // left behind there would hold that crate at 1.25.
    EXPECT_NEAR(onTable.GetTransform().Position().y, 1.25f, 0.03f);
    EXPECT_NEAR(onStool.GetTransform().Position().y, 0.75f, 0.03f);
    EXPECT_NEAR(whereItWas.GetTransform().Position().y, 0.25f, 0.03f);
}

TEST_F(Bodies, IgnoredLayersFallThroughEachOther) {
    NameFieldLayers();
    AddBox(Placed("Ground", {0.f, -0.5f, 0.f}, kGround), {12.f, 1.f, 20.f});
    Rigidbody& crate = Crate("Crate", {0.f, 1.f, 0.f});
    Physics::IgnoreLayerCollision(0, kGround);
    _engine.RunFrames(50);
    // A second of free fall from y = 1 ends near -3.9, while a crate held by the ground would stay
    // at 0.25.
    EXPECT_LT(crate.GetTransform().Position().y, -1.f);
}

struct ForceCase {
    const char* Name;
    ForceMode Mode;
    float Expected;  // velocity after one 0.02 s step, from 10 units along x on a 2 kg body
};

void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.Name; }

class Forces : public Bodies, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(Forces, ChangeVelocityByTheirMode) {
    // With gravity off, the push is the one thing that can change the velocity.
    Physics::SetGravity(Vector3(0.f));
    Rigidbody& crate = Crate("Crate", {0.f, 0.f, 0.f}, 2.f);
    crate.AddForce(Vector3(10.f, 0.f, 0.f), GetParam().Mode);
    _engine.RunFrames(1);
    EXPECT_NEAR(crate.Velocity().x, GetParam().Expected, 1e-4f);
    // A force still acting in the second step would show here: the Force case would read 0.2
    // instead of 0.1.
    _engine.RunFrames(1);  // forces last one step; velocity changes are kept
    EXPECT_NEAR(crate.Velocity().x, GetParam().Expected, 1e-4f);
}

// Force and Impulse are divided by the mass of 2, the other two ignore it; Force and Acceleration
// are also scaled by the 0.02 s step. So 10 units give 0.1, 0.2, 5 and 10.
INSTANTIATE_TEST_SUITE_P(Modes, Forces,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.f / 2.f * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.f * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.f / 2.f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.f}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Bodies, ExplosionPushesBodiesAwayWeakerWithDistance) {
    Physics::SetGravity(Vector3(0.f));
    const Vector3 blast(0.f, 0.f, 0.f);
    // Hides the helper function Placed inside this test; Crate still calls the function.
    struct Placed {
        Vector3 At;
        bool InReach;
    };
    // Distances from the blast are 1.5, 2.5, about 2.83, 3.6 and 6, against a radius of 4. The
    // order matters, because the loop below compares each body with the one before it.
    const Placed placed[] = {{{1.5f, 0.f, 0.f}, true},  {{0.f, 0.f, -2.5f}, true}, {{-2.f, 0.f, 2.f}, true},
                             {{0.f, 0.f, 3.6f}, true},  {{6.f, 0.f, 0.f}, false}};
    std::vector<Rigidbody*> bodies;
    for (const Placed& p : placed) bodies.push_back(&Crate("Part", p.At));
    for (Rigidbody* body : bodies) body->AddExplosionForce(500.f, blast, 4.f);
    _engine.RunFrames(1);

    float previousSpeed = 1e9f;
    for (size_t i = 0; i < bodies.size(); ++i) {
        const Vector3 v = bodies[i]->Velocity();
        if (!placed[i].InReach) {
            // Compared exactly: out of reach means no push at all, not a small one.
            EXPECT_EQ(v, Vector3(0.f)) << "body " << i;
            continue;
        }
        // The part of the velocity that points away from the blast must be over 0.9 of the speed,
        // so the direction is off by less than about 26 degrees. A body that got no push fails
        // too, as 0 isn't greater than 0.
        EXPECT_GT(glm::dot(v, glm::normalize(placed[i].At - blast)), 0.9f * glm::length(v)) << "body " << i;
        // Listed from near to far: each is slower than the one before.
        EXPECT_LT(glm::length(v), previousSpeed) << "body " << i;
        previousSpeed = glm::length(v);
    }

    // The upward modifier lifts everything it reaches; kinematic bodies are never pushed.
    Rigidbody& lifted = Crate("Lifted", {2.f, 0.f, 8.f});
    Rigidbody& fixed = Crate("Fixed", {-2.f, 0.f, 8.f});
    // Both bodies are 2 away from the second blast and get the same call, so being kinematic is
    // what sets them apart.
    fixed.SetIsKinematic(true);
    lifted.AddExplosionForce(500.f, Vector3(0.f, 0.f, 8.f), 4.f, 3.f);
    fixed.AddExplosionForce(500.f, Vector3(0.f, 0.f, 8.f), 4.f, 3.f);
    _engine.RunFrames(1);
    // Over half the speed points up, a climb steeper than 30 degrees, though the blast's centre is
    // level with the body.
    EXPECT_GT(lifted.Velocity().y, 0.5f * glm::length(lifted.Velocity()));
    EXPECT_GT(lifted.Velocity().x, 0.f);
    EXPECT_EQ(fixed.Velocity(), Vector3(0.f));
    EXPECT_EQ(fixed.GetTransform().Position(), Vector3(-2.f, 0.f, 8.f));
}

TEST_F(Bodies, SettledBodiesSleepAndWakeWhenPushed) {
    AddBox(Placed("Ground", {0.f, -0.5f, 0.f}, kGround), {12.f, 1.f, 20.f});
    Rigidbody& crate = Crate("Crate", {0.f, 1.f, 0.f});
    const PhysicsModule& physics = PhysicsModule::Current();
    _engine.RunFrames(10);
    // After 0.2 s the crate is still falling, so it can't be asleep. The count is 1 because the
    // ground is a collider without a body.
    EXPECT_FALSE(crate.IsSleeping());
    EXPECT_EQ(physics.AwakeBodyCount(), 1u);
    _engine.RunFrames(90);  // landed after 0.4 s, at rest well before 2 s
    EXPECT_TRUE(crate.IsSleeping());
    EXPECT_EQ(physics.AwakeBodyCount(), 0u);

    crate.AddForce(Vector3(0.f, 0.f, 2.f), ForceMode::VelocityChange);
    _engine.RunFrames(1);
    EXPECT_FALSE(crate.IsSleeping());
    // The push adds 2 along z; asking for more than 1 leaves room for what friction takes in the
    // first step.
    EXPECT_GT(crate.Velocity().z, 1.f);
}

// A body asleep on the ground is still found by queries: where game code puts it, by the layer
// its object has now, and without a frame in between.
TEST_F(Bodies, SleepingBodiesAreQueriedWhereTheyAreNow) {
    NameFieldLayers();
    AddBox(Placed("Ground", {0.f, -0.5f, 0.f}, kGround), {12.f, 1.f, 20.f});
    // Placed at its resting height, so it has nothing to fall and settles quickly.
    Rigidbody& crate = Crate("Crate", {0.f, 0.25f, 0.f});
    _engine.RunFrames(60);
    ASSERT_TRUE(crate.IsSleeping());
    // Bit 0 is the layer that Crate uses, bit 8 is kUnits. Neither mask holds the ground's layer,
    // so the ground can't turn up in the results.
    const LayerMask defaults{1u};
    const LayerMask units{1u << kUnits};
    // Gives the name when exactly one collider is found, otherwise the count as text. So "0" means
    // nothing there, and a crate found twice would read "2" and fail.
    auto found = [](const Vector3& at, LayerMask mask) {
        const auto colliders = Physics::OverlapSphere(at, 0.1f, mask);
        return colliders.size() == 1 ? NameOf(colliders[0]) : std::to_string(colliders.size());
    };
    EXPECT_EQ(found({0.f, 0.25f, 0.f}, defaults), "Crate");

    crate.GetTransform().SetPosition({4.f, 0.25f, 0.f});
    EXPECT_EQ(found({0.f, 0.25f, 0.f}, defaults), "0");
    EXPECT_EQ(found({4.f, 0.25f, 0.f}, defaults), "Crate");
    auto hit = Physics::Raycast(Vector3(4.f, 5.f, 0.f), Vector3(0.f, -1.f, 0.f), 10.f, defaults);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->GetRigidbody(), &crate);
    EXPECT_FALSE(crate.IsSleeping()) << "moved by game code: simulated from there";

    crate.GetGameObject().SetLayer(kUnits);
    EXPECT_EQ(found({4.f, 0.25f, 0.f}, defaults), "0");
    EXPECT_EQ(found({4.f, 0.25f, 0.f}, units), "Crate");

    _engine.RunFrames(10);
    // The steps go on from the new place: x stays at 4, so the simulation hasn't pulled the crate
    // back to where it slept.
    EXPECT_NEAR(crate.GetTransform().Position().x, 4.f, 1e-3f);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.25f, 0.03f);
}

// Layers that ignore each other, and CollisionGroups that let the colliders under one object
// meet anyway: an upper crate either rests on the lower one or falls through it.
struct GroupCase {
    const char* Name;
    const char* LowerParent;  // "" for the scene root
    const char* UpperParent;
    // The heap starts without a group and gets one after two frames, so the contact rules must
    // change for colliders already in the world.
    bool GroupAddedLate;      // after both crates are in the world
    bool GroupDisabled;
    // The expected outcome: true when the upper crate ends on top of the lower one.
    bool Stacks;
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.Name; }

class Groups : public Bodies, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(Groups, LetTheirOwnCollidersMeetDespiteTheLayerTable) {
    const GroupCase& c = GetParam();
    constexpr int32_t kDebris = 11;
    // The layer ignores itself, so two debris crates pass through each other unless a group lets
    // them meet. The ground is on another layer and still holds both.
    Physics::IgnoreLayerCollision(kDebris, kDebris);
    AddBox(Placed("Ground", {0.f, -0.5f, 0.f}, kGround), {12.f, 1.f, 20.f});
    auto parent = [&](const char* name) -> Platform::Transform* {
        if (*name == '\0') return nullptr;
        // Asking twice for one name returns the same heap, which is how "Heap" given for both
        // crates puts them under one group.
        if (GameObject* found = GameObject::Find(name)) return &found->GetTransform();
        GameObject& heap = GameObject::Create(name);
        if (!c.GroupAddedLate) heap.AddComponent<CollisionGroup>().SetEnabled(!c.GroupDisabled);
        return &heap.GetTransform();
    };
    auto crate = [&](const char* name, Platform::Transform* heap, float y) -> Rigidbody& {
        GameObject& go = GameObject::Create(name, heap);
        go.SetLayer(kDebris);
        go.GetTransform().SetPosition({0.f, y, 0.f});
        AddBox(go, Vector3(0.5f));
        return go.AddComponent<Rigidbody>();
    };
    Platform::Transform* lowerParent = parent(c.LowerParent);
    Platform::Transform* upperParent = parent(c.UpperParent);
    Rigidbody& lower = crate("Lower", lowerParent, 0.25f);
    // The upper crate starts with a gap of 0.25 between its bottom, at 0.75, and the lower one's
    // top, at 0.5. Two frames are 0.04 s, far too short to close it, so a late group still arrives
    // before they touch.
    Rigidbody& upper = crate("Upper", upperParent, 1.f);
    _engine.RunFrames(2);
    // Both entries can be the same heap, so the lookup inside keeps it from getting a second
    // group; a null entry is a crate at the scene root.
    if (c.GroupAddedLate)
        for (Platform::Transform* heap : {lowerParent, upperParent})
            if (heap != nullptr && heap->GetGameObject().GetComponent<CollisionGroup>() == nullptr)
                heap->GetGameObject().AddComponent<CollisionGroup>();

    _engine.RunFrames(60);
    // Stacked, the upper crate rests on the lower one's top at 0.5, so at 0.75. Otherwise it ends
    // on the ground at 0.25, in the same space as the lower one.
    EXPECT_NEAR(upper.GetTransform().Position().y, c.Stacks ? 0.75f : 0.25f, 0.05f);
    EXPECT_NEAR(lower.GetTransform().Position().y, 0.25f, 0.05f) << "both meet the ground either way";
}

INSTANTIATE_TEST_SUITE_P(
    Debris, Groups,
    ::testing::Values(GroupCase{"NoGroupFallsThrough", "", "", false, false, false},
                      GroupCase{"SharedGroupStacks", "Heap", "Heap", false, false, true},
                      GroupCase{"SharedGroupAddedLateStacks", "Heap", "Heap", true, false, true},
                      GroupCase{"SeparateGroupsFallThrough", "HeapA", "HeapB", false, false, false},
                      GroupCase{"DisabledGroupFallsThrough", "Heap", "Heap", false, true, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Bodies turn like the solid box around their shapes, whether they are one collider or several:
// an off-centre push on a body one unit across spins it at 3 radians per second.
struct SpinCase {
    const char* Name;
    bool Box;
    bool Sphere;
};

void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.Name; }

class Spins : public Bodies, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(Spins, LikeTheBoxAroundTheirShapes) {
    Physics::SetGravity(Vector3(0.f));
    // Away from the world's origin, so a lever arm measured from there instead of from the body's
    // centre would give another spin.
    GameObject& go = Placed("Part", {2.f, 1.f, -3.f}, 0);
    if (GetParam().Box) AddBox(go, Vector3(1.f));
    if (GetParam().Sphere) AddSphere(go, 0.5f);
    auto& body = go.AddComponent<Rigidbody>();
    _engine.RunFrames(1);
    body.AddForceAtPosition(Vector3(0.f, 0.f, 1.f), Vector3(2.f, 1.5f, -3.f), ForceMode::Impulse);
    // The push 0.5 above the centre, along z: a torque of 0.5 about x against a moment of 1/6.
    EXPECT_NEAR(body.AngularVelocity().x, glm::degrees(3.f), 0.05f);
    EXPECT_NEAR(body.AngularVelocity().y, 0.f, 1e-3f);
    EXPECT_NEAR(body.Velocity().z, 1.f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Spins,
                         ::testing::Values(SpinCase{"LoneBox", true, false}, SpinCase{"LoneSphere", false, true},
                                           SpinCase{"BoxAndSphere", true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A heap of crates blown apart on the ground: positions after a second, as raw bits.
std::vector<uint32_t> BlowUpAHeap() {
    // Local to the call, so each run builds its scene in a new engine and ends it on return.
    Engine engine(OneStepPerFrame());
    AddBox(Placed("Ground", {0.f, -0.5f, 0.f}, 0), {12.f, 1.f, 20.f});
    std::vector<Rigidbody*> crates;
    // Three columns, four rows. Crate 7, for example, goes to x 0.3, y 1.4, z 0.1. Columns are 0.3
    // apart and crates 0.5 wide, so neighbours start out overlapping and the solver has many
    // contacts to work through.
    for (int i = 0; i < 12; ++i)
        crates.push_back(&Crate("Crate", {0.3f * static_cast<float>(i % 3), 0.3f + 0.55f * static_cast<float>(i / 3),
                                          0.1f * static_cast<float>(i % 2)}));
    engine.RunFrames(10);
    for (Rigidbody* crate : crates) crate->AddExplosionForce(300.f, Vector3(0.2f, 0.f, 0.f), 5.f, 1.f);
    engine.RunFrames(50);
    std::vector<uint32_t> bits;
    for (Rigidbody* crate : crates) {
        const Vector3 p = crate->GetTransform().Position();
        uint32_t raw[3];
        // Copied as bits because the claim is identity, not closeness: a difference in the last
        // bit of one coordinate is enough to fail the comparison.
        std::memcpy(raw, &p, sizeof(raw));
        bits.insert(bits.end(), raw, raw + 3);
    }
    return bits;
}

TEST(BodiesDeterminism, SameSceneSameCallsSameBits) {
    const auto first = BlowUpAHeap();
    EXPECT_EQ(first, BlowUpAHeap());
}

}  // namespace
