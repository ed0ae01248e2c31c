/*
 * Tests what happens to objects, and to the references held to them, when they are destroyed,
 * cloned, searched for, unloaded with a scene or given a new parent. Each test builds a Fixture
 * first, creates objects through static calls that take no engine, and checks the result through
 * Ref, lookups or the shared callback journal. Destruction shows in a Ref at once while the memory
 * is freed later, so the first test checks on both sides of a Step.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "probe.h"

using Platform::Engine;
using Platform::GameObject;
using Platform::Object;
using Platform::Ref;

namespace {

// A component holding references of every shape that cloning has to re-point.
class Wiring : public Platform::Component {
public:
    IRONVALE_COMPONENT(Wiring, Platform::Component)
    Ref<GameObject> Self;
    Ref<Platform::Transform> Hand;           // a child's transform
    Ref<Wiring> Partner;                     // a component on another object of the hierarchy
    Ref<GameObject> Outside;                 // outside the hierarchy: stays as it is
    std::vector<Ref<Wiring>> Team;           // references inside containers too
    int Value = 0;
};

// Members are destroyed in reverse order, so the log capture is in place before the engine is
// built and still there while the engine shuts down.
struct Fixture {
    Platform::LogCapture log;
    Engine engine;
};

TEST(Refs, ReadNullFromDestroyUntilAfterTheMemoryIsGone) {
    Fixture f;
    GameObject& go = GameObject::Create("A");
    auto& counter = go.AddComponent<Testing::Counter>();
    Ref<GameObject> objectRef(&go);
    Ref<Testing::Counter> componentRef(&counter);
    // A Ref to a derived component converts to a base Ref, and RefCast goes back down; both have
    // to lead to the same live component.
    Ref<Platform::Component> baseRef = componentRef;
    EXPECT_TRUE(objectRef && componentRef && baseRef);
    EXPECT_EQ(Platform::RefCast<Testing::Counter>(baseRef).Get(), &counter);

    Object::Destroy(&go);
    EXPECT_TRUE(objectRef == nullptr);  // at once, not at the end of the frame
    EXPECT_TRUE(componentRef == nullptr);
    EXPECT_EQ(baseRef.Get(), nullptr);
    f.engine.Step();
    EXPECT_EQ(objectRef.Get(), nullptr);  // and after the object is freed
    // Copying a Ref whose object has been freed has to give another null Ref.
    Ref<GameObject> copy = objectRef;
    EXPECT_FALSE(copy);
}

TEST(Refs, DestroyingOneComponentKeepsTheObject) {
    Fixture f;
    GameObject& go = GameObject::Create("A");
    auto& counter = go.AddComponent<Testing::Counter>();
    Ref<Testing::Counter> ref(&counter);
    // Only the component goes: its Ref turns null and the lookup no longer finds it, while a Ref
    // to the owning object still holds.
    Object::Destroy(&counter);
    f.engine.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(go.GetComponent<Testing::Counter>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(&go));
}

// What decides is whether a target belongs to the cloned hierarchy. Targets inside it, including
// the root itself and the entries of Team, are swapped for their clones; a target outside is
// carried over unchanged.
TEST(Cloning, InternalReferencesPointAtTheClonesExternalOnesStay) {
    Fixture f;
    GameObject& outside = GameObject::Create("Outside");
    GameObject& root = GameObject::CreateInactive("Unit");
    GameObject& hand = GameObject::Create("Hand", &root.GetTransform());
    hand.GetTransform().SetLocalPosition({0.5f, 1.f, 0.f});
    Wiring& a = root.AddComponent<Wiring>();
    Wiring& b = hand.AddComponent<Wiring>();
    a.Self = &root;
    a.Hand = &hand.GetTransform();
    a.Partner = &b;
    a.Outside = &outside;
    a.Team = {&a, &b};
    a.Value = 7;
    b.Partner = &a;

    // The copy is placed at (3, 0, 0) without rotation. The child keeps its local offset (0.5, 1,
    // 0), so it ends up at (3.5, 1, 0).
    GameObject& clone = Object::Instantiate(root, {3.f, 0.f, 0.f}, Platform::Math::Identity());
    clone.SetActive(true);
    Wiring& ca = *clone.GetComponent<Wiring>();
    // Hand is the only child of the root, so index 0 of the clone is its copy.
    Wiring& cb = *clone.GetTransform().GetChild(0)->GetGameObject().GetComponent<Wiring>();

    EXPECT_EQ(clone.Name(), "Unit(Clone)");
    EXPECT_EQ(ca.Value, 7);
    EXPECT_EQ(ca.Self.Get(), &clone);
    EXPECT_EQ(ca.Hand.Get(), clone.GetTransform().GetChild(0));
    EXPECT_EQ(ca.Partner.Get(), &cb);
    EXPECT_EQ(cb.Partner.Get(), &ca);
    ASSERT_EQ(ca.Team.size(), 2u);
    EXPECT_EQ(ca.Team[0].Get(), &ca);
    EXPECT_EQ(ca.Team[1].Get(), &cb);
    EXPECT_EQ(ca.Outside.Get(), &outside);
    // The original is untouched.
    EXPECT_EQ(a.Partner.Get(), &b);
    EXPECT_EQ(b.Partner.Get(), &a);
    // Placement: the root goes where asked, the child keeps its local offset.
    EXPECT_EQ(clone.GetTransform().Position(), Platform::Vector3(3.f, 0.f, 0.f));
    EXPECT_EQ(clone.GetTransform().GetChild(0)->Position(), Platform::Vector3(3.5f, 1.f, 0.f));
}

TEST(Cloning, ComponentOverloadReturnsTheMatchingClone) {
    Fixture f;
    GameObject& root = GameObject::Create("Unit");
    root.AddComponent<Testing::Counter>();
    Wiring& second = GameObject::Create("Part", &root.GetTransform()).AddComponent<Wiring>();
    second.Value = 3;
    // Cloning through a component copies the object that carries it, here Part, and returns the
    // component of the same type on the copy.
    Wiring& clone = Object::Instantiate(second);
    EXPECT_NE(&clone, &second);
    EXPECT_EQ(clone.Value, 3);
    EXPECT_EQ(clone.GetGameObject().Name(), "Part(Clone)");
}

TEST(Finds, ByTypeTagAndNameSkipInactiveUnlessAsked) {
    Fixture f;
    GameObject& a = GameObject::Create("Friend1");
    a.SetTag("Friend");
    GameObject& b = GameObject::Create("Friend2");
    b.SetTag("Friend");
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.SetTag("Friend");
    hidden.AddComponent<Testing::Counter>();
    hidden.SetActive(false);
    b.AddComponent<Testing::Counter>();

    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Friend"), (std::vector<GameObject*>{&a, &b}));
    // The counter on Hidden was added first, so getting the one on b shows that the inactive
    // object is skipped, not just found later.
    EXPECT_EQ(Object::FindObjectOfType<Testing::Counter>(), b.GetComponent<Testing::Counter>());
    // Passing true lets inactive objects in: one counter on b and one on Hidden.
    EXPECT_EQ(Object::FindObjectsOfType<Testing::Counter>(true).size(), 2u);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("Friend2"), &b);
}

TEST(Scenes, UnloadDestroysAllButWhatIsKeptAlive) {
    Fixture f;
    // The journal is one static vector for the whole process, so entries of earlier tests are
    // dropped first.
    Testing::Journal().clear();
    Platform::Scene& level = f.engine.CreateScene("Level_01");
    f.engine.SetActiveScene(level);
    GameObject& service = GameObject::Create("Sound");
    service.AddComponent<Testing::Probe>("service");
    GameObject& child = GameObject::Create("Child", &service.GetTransform());
    Object::DontDestroyOnLoad(&child);  // keeps the whole hierarchy from its root
    GameObject::Create("Unit").AddComponent<Testing::Probe>("unit");
    // Cleared again so that callbacks from the setup above do not mix with those of the unload.
    Testing::Journal().clear();

    f.engine.UnloadScene(level);
    // There is no Step in between: the unload itself runs the callbacks, OnDisable before
    // OnDestroy, and the kept probe adds no entry.
    EXPECT_EQ(Testing::Journal(), (std::vector<std::string>{"unit.OnDisable", "unit.OnDestroy"}));
    EXPECT_EQ(service.GetScene(), &f.engine.KeepAliveScene());
    EXPECT_TRUE(service.ActiveInHierarchy());
}

TEST(Hierarchy, SetParentRefusesCyclesAndKeepsWorldPlacement) {
    Fixture f;
    GameObject& parent = GameObject::Create("Parent");
    parent.GetTransform().SetPosition({1.f, 0.f, 0.f});
    parent.GetTransform().SetLocalScale({2.f, 2.f, 2.f});
    GameObject& child = GameObject::Create("Child");
    child.GetTransform().SetPosition({3.f, 0.f, 0.f});

    // Keeping the world placement means solving for the local values: (3 - 1) / 2 = 1 for x, and 1
    // / 2 = 0.5 for the scale.
    child.GetTransform().SetParent(&parent.GetTransform(), true);
    EXPECT_EQ(child.GetTransform().Position(), Platform::Vector3(3.f, 0.f, 0.f));
    EXPECT_EQ(child.GetTransform().LocalPosition(), Platform::Vector3(1.f, 0.f, 0.f));
    EXPECT_EQ(child.GetTransform().LocalScale(), Platform::Vector3(0.5f));

    GameObject& other = GameObject::Create("Other");
    other.GetTransform().SetLocalPosition({5.f, 0.f, 0.f});
    // With false the local values stay and the world position follows from them: 1 + 2 * 5 = 11.
    other.GetTransform().SetParent(&parent.GetTransform(), false);
    EXPECT_EQ(other.GetTransform().LocalPosition(), Platform::Vector3(5.f, 0.f, 0.f));
    EXPECT_EQ(other.GetTransform().Position(), Platform::Vector3(11.f, 0.f, 0.f));

    // The child already sits under this parent, so the call would close a loop. It logs an error
    // and leaves both links as they were.
    parent.GetTransform().SetParent(&child.GetTransform());
    EXPECT_TRUE(f.log.Contains(Platform::LogLevel::Error, "own child"));
    EXPECT_EQ(parent.GetTransform().Parent(), nullptr);
    EXPECT_EQ(parent.GetTransform().Find("Child"), &child.GetTransform());
}

}  // namespace
