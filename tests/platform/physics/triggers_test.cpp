/*
 * Checks which objects hear trigger enters and exits, in what order and when. A component writes
 * each callback it receives into one shared journal; a case moves, disables or destroys objects,
 * runs frames, and its whole journal is compared with the expected lines. Marks written by the
 * cases stand between the callbacks, which shows whether an exit came within a call or later.
 * SetUp must clear the journal, since it outlives the single test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "physics_kit.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_module.h"

using Platform::Engine;
using Platform::Vector3;
using Platform::Physics::Collider;
using Platform::Physics::Physics;
using namespace Testing;

namespace {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Writes "<object> enter|exit <other object>" for every trigger callback it hears.
class TriggerLog final : public Platform::Component {
public:
    IRONVALE_COMPONENT(TriggerLog, Platform::Component)
    std::function<void(Collider&)> OnEnter;

    void OnTriggerEnter(Collider& other) override {
        // Written before the hook runs, because the hook may destroy the other object and its name
        // could no longer be read.
        Journal().push_back(Name() + " enter " + other.GetGameObject().Name());
        if (OnEnter) OnEnter(other);
    }
    void OnTriggerExit(Collider& other) override { Journal().push_back(Name() + " exit " + other.GetGameObject().Name()); }
};

// A trap volume in the middle and two units waiting to its left.
class TriggerField : public ::testing::Test {
protected:
    // The order of creation, Trap, UnitA, UnitB, is part of the expectations: it decides which
    // side of a pair hears first and which pair comes first.
    void SetUp() override {
        NameFieldLayers();
        Journal().clear();
        Trap = &Placed("Trap", {0.f, 0.5f, 0.f}, 0);
        // Covers -1 to 1 in x and z. UnitA at x = -3 and UnitB at z = 3 stand clear of it, so no
        // case begins with a contact.
        AddBox(*Trap, {2.f, 1.f, 2.f}, true);
        Trap->AddComponent<TriggerLog>();
        UnitA = &Placed("UnitA", {-3.f, 0.5f, 0.f}, kUnits);
        AddUnitCapsule(*UnitA);
        UnitA->AddComponent<TriggerLog>();
        UnitB = &Placed("UnitB", {-3.f, 0.5f, 3.f}, kUnits);
        AddUnitCapsule(*UnitB);
        UnitB->AddComponent<TriggerLog>();
        // Lets the world take in the starting places, so what a case records comes from its own
        // changes.
        Steps();
    }
    void TearDown() override { ResetGlobals(); }

public:
    // Two fixed steps' worth of frames.
    void Steps() { Runner.RunFrames(3); }
    static void Move(GameObject* go, const Vector3& to) { go->GetTransform().SetPosition(to); }
    void Mark(const char* text) { Journal().push_back(std::string("-- ") + text); }

    Engine Runner;
    // These pointers are not cleared when a case destroys an object, so it must not use them
    // afterwards.
    GameObject* Trap = nullptr;
    GameObject* UnitA = nullptr;
    GameObject* UnitB = nullptr;
};

// Act receives the fixture and does the whole scenario. Expected is the complete journal with the
// marks, so an extra callback fails the case just as a lost one does.
struct TriggerCase {
    const char* Name;
    std::function<void(TriggerField&)> Act;
    std::vector<std::string> Expected;
};

// The two lines of one contact: both sides are told, the object made first before the other.
const char* kEnterA[] = {"Trap enter UnitA", "UnitA enter Trap"};

const TriggerCase kCases[] = {
    {"WalkInStayAndOut",
     [](TriggerField& f) {
         f.Move(f.UnitA, {0.f, 0.5f, 0.f});
         f.Steps();
         f.Steps();  // staying inside says nothing more
         f.Mark("leave");
         f.Move(f.UnitA, {3.f, 0.5f, 0.f});
         f.Steps();
     },
     {kEnterA[0], kEnterA[1], "-- leave", "Trap exit UnitA", "UnitA exit Trap"}},
    {"DisabledColliderLeavesAtOnceAndComesBack",
     [](TriggerField& f) {
         f.Move(f.UnitA, {0.f, 0.5f, 0.f});
         f.Steps();
         f.Mark("disable");
         f.UnitA->GetComponent<Collider>()->SetEnabled(false);
         // Written with no frame run since the disabling, so the exits expected ahead of this mark
         // must be sent from within SetEnabled(false).
         f.Mark("enable");
         f.UnitA->GetComponent<Collider>()->SetEnabled(true);
         f.Steps();
     },
     {kEnterA[0], kEnterA[1], "-- disable", "Trap exit UnitA", "UnitA exit Trap", "-- enable", kEnterA[0], kEnterA[1]}},
    {"DeactivatedObjectLeavesAndOnlyTheOtherSideHears",
     [](TriggerField& f) {
         f.Move(f.UnitA, {0.f, 0.5f, 0.f});
         f.Steps();
         f.Mark("deactivate");
         // The unit's own log goes inactive with it, so the exit is heard by the trap alone.
         f.UnitA->SetActive(false);
         f.Steps();
     },
     {kEnterA[0], kEnterA[1], "-- deactivate", "Trap exit UnitA"}},
    {"DeactivatedTriggerLeavesToo",
     [](TriggerField& f) {
         f.Move(f.UnitA, {0.f, 0.5f, 0.f});
         f.Steps();
         f.Mark("deactivate");
         // No frames follow, so the unit must get its exit during this very call.
         f.Trap->SetActive(false);
     },
     {kEnterA[0], kEnterA[1], "-- deactivate", "UnitA exit Trap"}},
    {"DestroyedObjectLeavesAtTheEndOfTheFrame",
     [](TriggerField& f) {
         f.Move(f.UnitA, {0.f, 0.5f, 0.f});
         f.Steps();
         f.Mark("destroy");
         // Destroy does not act at once, unlike DestroyImmediate below, so frames have to run
         // before the exit is due.
         Platform::Object::Destroy(f.UnitA);
         f.Steps();
     },
     {kEnterA[0], kEnterA[1], "-- destroy", "Trap exit UnitA"}},
    {"SameStepEntersComeInPairOrder",
     [](TriggerField& f) {
         // UnitB is moved first on purpose: its lines must still come after those of UnitA.
         f.Move(f.UnitB, {0.5f, 0.5f, 0.5f});
         f.Move(f.UnitA, {-0.5f, 0.5f, -0.5f});
         f.Steps();
     },
     {kEnterA[0], kEnterA[1], "Trap enter UnitB", "UnitB enter Trap"}},
    {"EntersFollowInstanceIdsNotDiscovery",
     [](TriggerField& f) {
         // The pad spans x 1.2 to 1.8 and the trap ends at 1, so the two do not touch each other.
         // UnitA at 1.1 with radius 0.35 reaches from 0.75 to 1.45 and touches both. It was made
         // before the pad, so in that pair it hears first.
         GameObject& pad = Placed("Pad", {1.5f, 0.5f, 0.f}, 0);
         AddSphere(pad, 0.3f, true);
         pad.AddComponent<TriggerLog>();
         // Re-enabling puts the trap behind the pad in the world's own order.
         f.Trap->GetComponent<Collider>()->SetEnabled(false);
         f.Trap->GetComponent<Collider>()->SetEnabled(true);
         f.Move(f.UnitA, {1.1f, 0.5f, 0.f});  // touches both
         f.Steps();
     },
     {kEnterA[0], kEnterA[1], "UnitA enter Pad", "Pad enter UnitA"}},
    {"MovingTriggerFindsAStandingUnit",
     [](TriggerField& f) {
         // Here the unit stands still and the trigger comes to it. The trap then covers z from 2
         // to 4, so UnitA at z = 0 stays outside.
         f.Move(f.Trap, {-3.f, 0.5f, 3.f});
         f.Steps();
     },
     {"Trap enter UnitB", "UnitB enter Trap"}},
    {"TwoTriggersMeet",
     [](TriggerField& f) {
         // With triggers on both sides the contact is still one pair, so each side hears a single
         // enter.
         f.UnitA->GetComponent<Collider>()->SetIsTrigger(true);
         f.Move(f.UnitA, {0.f, 0.5f, 0.f});
         f.Steps();
     },
     {kEnterA[0], kEnterA[1]}},
    {"IgnoredLayerPairNeverMeets",
     [](TriggerField& f) {
         // The trap is on layer 0, so this rules out its contact with any unit and the journal
         // stays empty.
         Physics::IgnoreLayerCollision(0, kUnits);
         f.Move(f.UnitA, {0.f, 0.5f, 0.f});
         f.Steps();
     },
     {}},
    {"DisabledReceiverHearsNothing",
     [](TriggerField& f) {
         // Only the listener is off, not the collider: the contact happens and the trap still
         // hears it.
         f.UnitA->GetComponent<TriggerLog>()->SetEnabled(false);
         f.Move(f.UnitA, {0.f, 0.5f, 0.f});
         f.Steps();
     },
     {kEnterA[0]}},
    {"HandlerDestroyingTheVisitorIsSafe",
     [](TriggerField& f) {
         f.Trap->GetComponent<TriggerLog>()->OnEnter = [](Collider& other) {
             // Destroys the unit in the middle of delivering its enter. The unit's own enter is
             // then never delivered, while the trap still gets the matching exit.
             Platform::Object::DestroyImmediate(&other.GetGameObject());
         };
         f.Move(f.UnitA, {0.f, 0.5f, 0.f});
         f.Steps();
     },
     {kEnterA[0], "Trap exit UnitA"}},
};

void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.Name; }

class TriggerCases : public TriggerField, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerCases, SendTheExpectedSequence) {
    GetParam().Act(*this);
    EXPECT_EQ(Journal(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Trap, TriggerCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TriggerField, QuittingSendsTheLastExitsWithoutTrouble) {
    Move(UnitA, {0.f, 0.5f, 0.f});
    Steps();
    Runner.Quit();
    // Stops the test if the journal is too short, since the next line reads its third entry. The
    // first two are the enters.
    ASSERT_GE(Journal().size(), 3u);
    EXPECT_EQ(Journal()[2], "UnitA exit Trap");  // the trap goes first, the unit still hears it
    // After quitting, no collider may remain registered, although the fixture and its engine
    // object are still alive here.
    EXPECT_EQ(Platform::Physics::PhysicsModule::Current().ColliderCount(), 0u);
}

}  // namespace
