/*
 * Tests rotation order and the placement of transforms, with +Z as forward and +Y as up. The table
 * sends Euler angles in degrees through a quaternion and back, while the fixture tests build small
 * hierarchies, move them and compare world and local results within a tolerance. The watch test
 * covers a shared list: a watched transform enters it when its placement goes stale, and
 * TakeStaleWatched hands the list over and empties it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/math.h"

using Platform::GameObject;
using Platform::Quaternion;
using Platform::Vector3;
namespace Math = Platform::Math;

namespace {

// Rounding in the rotation math rules out exact comparison. Each component is checked alone, but a
// miss prints both whole vectors.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

// In the case (30, 45, 60) the roll leaves forward alone, the pitch gives (0, -0.5, 0.866), and
// the yaw of 45 splits 0.866 into 0.612 for both x and z.
struct EulerCase {
    Vector3 Degrees;
    Vector3 ForwardAfter;  // where +Z ends up
    Vector3 UpAfter;       // where +Y ends up
};

// Z applies first, then X, then Y: the cases where the order shows.
const EulerCase kEulerCases[] = {
    {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
    {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},       // pitch down: forward points at the ground
    {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},       // roll left
    {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},      // pitch, then yaw the pitched body
    {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},      // roll, then yaw
    {{30, 45, 60}, {0.6123724f, -0.5f, 0.6123724f}, {-0.4355958f, 0.4330127f, 0.7891491f}},
};

class EulerOrder : public testing::TestWithParam<EulerCase> {};

TEST_P(EulerOrder, RotatesAxesAndReadsBack) {
    const EulerCase& c = GetParam();
    const Quaternion q = Math::Euler(c.Degrees);
    ExpectNear(q * Math::Forward, c.ForwardAfter);
    ExpectNear(q * Math::Up, c.UpAfter);
    // Reading the angles back gives the same rotation (angles may differ by a full turn).
    const Quaternion back = Math::Euler(Math::ToEuler(q));
    EXPECT_LT(Math::Angle(q, back), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Math, EulerOrder, testing::ValuesIn(kEulerCases));

// Angles come back between 0 and 360, so -10 reads as 350. At a pitch of 90, yaw and roll turn
// about the same axis and only their combination is fixed; here all of it is expected in the yaw,
// with a looser tolerance.
TEST(Math, ToEulerStaysInRangeAndMatchesSimpleAngles) {
    ExpectNear(Math::ToEuler(Math::Euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
    ExpectNear(Math::ToEuler(Math::Euler(-10, -20, 0)), {350, 340, 0}, 1e-3f);
    ExpectNear(Math::ToEuler(Math::Euler(90, 30, 0)), {90, 30, 0}, 1e-2f);  // looking straight down
}

struct TransformFixture : testing::Test {
    Platform::Engine engine;
};

// A watched Transform is listed once each time its placement goes stale after being read; the
// rest never are.
TEST_F(TransformFixture, WatchedTransformsAreListedOnceWhenTheyGoStale) {
    using Platform::Transform;
    Transform& parent = GameObject::Create("Parent").GetTransform();
    Transform& child = GameObject::Create("Child", &parent).GetTransform();
    Transform& other = GameObject::Create("Other").GetTransform();
    Transform& gone = GameObject::Create("Gone").GetTransform();
    child.Watch();
    gone.Watch();
    std::vector<const Transform*> stale;
    struct Case {
        const char* What;
        std::function<void()> Change;
        std::vector<const Transform*> Listed;
    };
    const Case cases[] = {
        {"the watched one moves", [&] { child.SetLocalPosition({1, 0, 0}); }, {&child}},
        {"it moves twice unread", [&] {
             child.SetLocalPosition({2, 0, 0});
             child.SetLocalScale({2, 2, 2});
         }, {&child}},
        {"its parent moves", [&] { parent.SetPosition({0, 1, 0}); }, {&child}},
        {"an unwatched one moves", [&] { other.SetPosition({0, 1, 0}); }, {}},
        {"moved, read, moved again", [&] {
             child.SetLocalPosition({3, 0, 0});
             (void)child.Position();
             // Reading made the child fresh, so this move makes it stale a second time; it must
             // still be listed only once.
             child.SetLocalPosition({4, 0, 0});
         }, {&child}},
        {"two go stale", [&] {
             (void)gone.Position();
             // This one goes stale before the child, and the expected list keeps that order.
             gone.SetPosition({5, 0, 0});
             child.SetLocalPosition({5, 0, 0});
         }, {&gone, &child}},
        {"one is freed while listed", [&] {
             (void)gone.Position();
             gone.SetPosition({6, 0, 0});
             child.SetLocalPosition({6, 0, 0});
             // The transform is on the list at this point, and its pointer must not be handed out
             // once it is freed.
             Platform::Object::DestroyImmediate(&gone.GetGameObject());
             engine.Step();  // the destroyed object is freed as the frame ends
         }, {&child}},
        {"it is unwatched while listed", [&] {
             child.SetLocalPosition({7, 0, 0});
             // Unwatching also takes the transform off the list it is already on.
             child.Unwatch();
         }, {}},
    };
    // The cases share their transforms and depend on their order: gone is freed in the seventh,
    // and child is unwatched in the last.
    for (const Case& c : cases) {
        // The transform gone is left out because it may be freed already; the cases that move it
        // read it first themselves.
        for (const Transform* t : {&parent, &child, &other}) (void)t->Position();  // all read: fresh
        // Empties the list, so that only what the change below makes stale is compared.
        Transform::TakeStaleWatched(stale);
        c.Change();
        Transform::TakeStaleWatched(stale);
        EXPECT_EQ(stale, c.Listed) << c.What;
    }
}

TEST_F(TransformFixture, LookAtAndDirections) {
    auto& t = GameObject::Create("Eye").GetTransform();
    t.SetPosition({1, 0, 1});
    t.LookAt(Vector3(1, 0, 5));
    ExpectNear(t.Forward(), {0, 0, 1});
    t.LookAt(Vector3(5, 0, 1));
    ExpectNear(t.Forward(), {1, 0, 0});
    ExpectNear(t.Right(), {0, 0, -1});
    ExpectNear(t.Up(), {0, 1, 0});
    // The view direction is parallel to world up here, so their cross product is zero and gives no
    // right axis. Only forward is checked, since the target does not settle the roll.
    t.LookAt(Vector3(1, -5, 1));  // straight down: still a valid rotation
    ExpectNear(t.Forward(), {0, -1, 0});
}

TEST_F(TransformFixture, RotateAroundMovesAndTurns) {
    auto& t = GameObject::Create("Orbit").GetTransform();
    t.SetPosition({2, 0, 0});
    // A quarter turn about Y takes +X to -Z and +Z to +X, so both the position and the facing
    // change.
    t.RotateAround({0, 0, 0}, Math::Up, 90.f);
    ExpectNear(t.Position(), {0, 0, -2});
    ExpectNear(t.Forward(), {1, 0, 0});
}

TEST_F(TransformFixture, ChildFollowsParentAndConvertsPoints) {
    auto& parent = GameObject::Create("P").GetTransform();
    auto& child = GameObject::Create("C", &parent).GetTransform();
    child.SetLocalPosition({0, 0, 1});
    parent.SetPosition({10, 0, 0});
    parent.SetRotation(Math::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    // The offset (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and added to the
    // parent's x of 10.
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(parent.TransformPoint({0, 1, 1}), {12, 2, 0});
    ExpectNear(parent.InverseTransformPoint({12, 2, 0}), {0, 1, 1});
    child.SetPosition({10, 0, 4});  // world placement through a rotated, scaled parent
    // The same steps backwards: (0, 0, 4) from the parent is turned back to (-4, 0, 0) and halved
    // by the scale.
    ExpectNear(child.LocalPosition(), {-2, 0, 0});
    // This cancels the parent's yaw, so the local -2 now lies along world X: 10 - 2 * 2 = 6.
    parent.Rotate(Vector3(0, -90, 0), Platform::Space::World);
    ExpectNear(child.Position(), {6, 0, 0});
}

}  // namespace
