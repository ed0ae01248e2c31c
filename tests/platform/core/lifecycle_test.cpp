/*
 * Checks the order of component callbacks by letting Probe components write to a shared journal
 * and comparing it with expected lines. Table cases build a scene in Setup, and the journal is
 * compared once after that and once after a single frame, which separates what happens at once
 * from what waits for Step. The remaining tests need several frames, a look at the log or the
 * engine's teardown. The journal outlives each Engine, so tests clear it before recording.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/core/engine.h"
#include "probe.h"

using Platform::Engine;
using Platform::GameObject;
using Testing::Journal;
using Testing::Probe;

namespace {

using Lines = std::vector<std::string>;

struct LifecycleCase {
    const char* Name;
    // Builds and drives the scene; the journal is compared after each step separately.
    std::function<void(Engine&)> Setup;
    // Lines written while Setup runs, before any frame; callbacks here come straight from
    // creating, activating or destroying.
    Lines AfterSetup;
    Lines AfterFirstFrame;
};

// On an active object Awake and OnEnable run before this returns. A hook such as OnAwake therefore
// has to be set on an inactive object, while OnUpdate can be set on the returned Probe in time for
// the next frame.
Probe& AddProbe(GameObject& go, const char* label) {
    return go.AddComponent<Probe>(label);
}

// With the frame step above the fixed step, a first frame holds no fixed step: 1/60 < 0.02.
const LifecycleCase kCases[] = {
    {"ActiveObject",
     [](Engine&) { AddProbe(GameObject::Create("A"), "a"); },
     {"a.Awake", "a.OnEnable"},
     {"a.Start", "a.Update", "a.LateUpdate"}},
    {"InactiveObjectWakesOnActivation",
     [](Engine&) {
         GameObject& go = GameObject::CreateInactive("A");
         AddProbe(go, "a");
         // The marker proves that adding a component to an inactive object calls nothing: all
         // callbacks must come after it.
         Journal().push_back("--");
         go.SetActive(true);
     },
     {"--", "a.Awake", "a.OnEnable"},
     {"a.Start", "a.Update", "a.LateUpdate"}},
    {"ChildOfInactiveParentSleepsUntilParentActivates",
     [](Engine&) {
         // The parent is not activated at any point, so the child stays silent in both journals
         // although it was not itself created inactive.
         GameObject& parent = GameObject::CreateInactive("P");
         GameObject& child = GameObject::Create("C", &parent.GetTransform());
         AddProbe(child, "c");
         EXPECT_FALSE(child.ActiveInHierarchy());
     },
     {},
     {}},
    {"DisabledComponentAwakesButDoesNotStart",
     [](Engine&) {
         GameObject& go = GameObject::CreateInactive("A");
         // Disabled before the object is activated, so Awake still runs but OnEnable, Start and
         // the updates do not.
         AddProbe(go, "a").SetEnabled(false);
         go.SetActive(true);
     },
     {"a.Awake"},
     {}},
    {"ReparentUnderInactiveDisablesAndBackEnables",
     [](Engine&) {
         GameObject& hidden = GameObject::CreateInactive("Hidden");
         GameObject& go = GameObject::Create("A");
         AddProbe(go, "a");
         // Moving under an inactive parent disables the component at once and moving back enables
         // it again, without a second Awake. Start has not run yet, so it still comes in the first
         // frame.
         go.GetTransform().SetParent(&hidden.GetTransform());
         go.GetTransform().SetParent(nullptr);
     },
     {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"},
     {"a.Start", "a.Update", "a.LateUpdate"}},
    {"InstantiatedCloneWakesAtOnce",
     [](Engine&) {
         // The original stays inactive, so all the lines labelled t come from the clone, which
         // carries the label over.
         GameObject& original = GameObject::CreateInactive("T");
         AddProbe(original, "t");
         GameObject& clone = Platform::Object::Instantiate(original);
         clone.SetActive(true);
     },
     {"t.Awake", "t.OnEnable"},
     {"t.Start", "t.Update", "t.LateUpdate"}},
    {"DestroyedThisFrameGetsCallbacksAtFrameEnd",
     [](Engine&) {
         GameObject& go = GameObject::Create("A");
         AddProbe(go, "a");
         // Destroy is deferred: the component gets no Start or Update in the coming frame, just
         // OnDisable and OnDestroy.
         Platform::Object::Destroy(&go);
     },
     {"a.Awake", "a.OnEnable"},
     {"a.OnDisable", "a.OnDestroy"}},
    {"DestroyedDuringAwakeNeverStarts",
     [](Engine&) {
         GameObject& go = GameObject::CreateInactive("Dup");
         // The first Awake destroys the object, so the second component is not woken and gets no
         // OnDestroy either. The first was not enabled yet, so its OnDestroy comes without an
         // OnDisable.
         AddProbe(go, "first").OnAwake = [](Probe& p) { Platform::Object::Destroy(&p.GetGameObject()); };
         AddProbe(go, "second");
         go.SetActive(true);
     },
     {"first.Awake"},
     {"first.OnDestroy"}},
    {"DestroyImmediateRunsCallbacksNow",
     [](Engine&) {
         GameObject& parent = GameObject::Create("P");
         AddProbe(parent, "p");
         AddProbe(GameObject::Create("C", &parent.GetTransform()), "c");
         // The whole tree is disabled, parent first, before the first OnDestroy runs, so no
         // component is destroyed while another in the tree is still enabled.
         Platform::Object::DestroyImmediate(&parent);
     },
     {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.OnDisable", "c.OnDisable", "p.OnDestroy",
      "c.OnDestroy"},
     {}},
    {"DestroyingOneComponentLeavesTheOthers",
     [](Engine&) {
         GameObject& go = GameObject::Create("A");
         Probe& doomed = AddProbe(go, "doomed");
         AddProbe(go, "kept");
         Platform::Object::Destroy(&doomed);
     },
     {"doomed.Awake", "doomed.OnEnable", "kept.Awake", "kept.OnEnable"},
     {"kept.Start", "kept.Update", "kept.LateUpdate", "doomed.OnDisable", "doomed.OnDestroy"}},
    {"ThrowingUpdateIsLoggedAndTheFrameGoesOn",
     [](Engine&) {
         // The exception costs just the rest of this one callback: the other object still updates,
         // and the failing component still gets its LateUpdate.
         AddProbe(GameObject::Create("Bad"), "bad").OnUpdate = [](Probe&) { throw std::runtime_error("boom"); };
         AddProbe(GameObject::Create("Good"), "good");
     },
     {"bad.Awake", "bad.OnEnable", "good.Awake", "good.OnEnable"},
     {"bad.Start", "good.Start", "bad.Update", "good.Update", "bad.LateUpdate", "good.LateUpdate"}},
};

class Lifecycle : public testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, CallbacksComeInOrder) {
    // Declared before the engine, so it is destroyed after it and still captures what is logged
    // during teardown.
    Platform::LogCapture log;
    Engine engine;
    Journal().clear();
    GetParam().Setup(engine);
    EXPECT_EQ(Journal(), GetParam().AfterSetup);
    // Emptied between the two checks so that the second one sees the lines of the frame alone.
    Journal().clear();
    engine.Step();
    EXPECT_EQ(Journal(), GetParam().AfterFirstFrame);
    Journal().clear();
}

INSTANTIATE_TEST_SUITE_P(Core, Lifecycle, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LifecycleCase>& info) { return info.param.Name; });

TEST(LifecycleDetails, ThrowingCallbackNamesTheObject) {
    Platform::LogCapture log;
    Engine engine;
    GameObject& parent = GameObject::Create("Level");
    AddProbe(GameObject::Create("Archer", &parent.GetTransform()), "x").OnUpdate = [](Probe&) {
        throw std::runtime_error("bad arrow");
    };
    engine.Step();
    // The object is named by its path from the root, followed by the text of the exception.
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Probe.Update on 'Level/Archer': bad arrow"));
    engine.Step();  // and keeps running every frame
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 2u);
}

TEST(LifecycleDetails, StartRunsOnceEvenAcrossDisableAndEnable) {
    Engine engine;
    Journal().clear();
    GameObject& go = GameObject::Create("A");
    Probe& p = AddProbe(go, "a");
    engine.Step();
    go.SetActive(false);
    go.SetActive(true);
    p.SetEnabled(false);
    // The component is disabled for this whole frame, so it misses the fixed step that falls at
    // 0.02 s.
    engine.Step();
    p.SetEnabled(true);
    // Time reaches 3/60 = 0.05 s, past the second fixed step at 0.04 s, so one FixedUpdate comes
    // before Update. Start does not come again.
    engine.Step();
    const Lines expected = {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnDisable",
                            "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.FixedUpdate", "a.Update", "a.LateUpdate"};
    EXPECT_EQ(Journal(), expected);
}

TEST(LifecycleDetails, FixedUpdateRunsOnlyAfterStart) {
    Engine engine;
    Journal().clear();
    AddProbe(GameObject::Create("A"), "a");
    engine.Step();  // t = 1/60: no fixed step yet
    engine.Step();  // t = 2/60: one fixed step, before Update
    const Lines expected = {"a.Awake",  "a.OnEnable",    "a.Start",  "a.Update",
                            "a.LateUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"};
    EXPECT_EQ(Journal(), expected);
}

TEST(LifecycleDetails, QuitTellsEveryoneThenDestroysEverything) {
    Journal().clear();
    {
        // The inner scope ends the engine's life before the journal is checked, because it is the
        // engine's destruction that sends the quit callbacks.
        Engine engine;
        GameObject& kept = GameObject::Create("Services");
        AddProbe(kept, "s");
        Platform::Object::DontDestroyOnLoad(&kept);
        AddProbe(GameObject::Create("Level"), "l");
        engine.Step();
        Journal().clear();
    }
    // Every component hears of the quit before anything is torn down. The object kept across loads
    // goes last, so the level's components can still reach it in their OnDestroy.
    const Lines expected = {"s.OnApplicationQuit", "l.OnApplicationQuit", "l.OnDisable", "l.OnDestroy",
                            "s.OnDisable", "s.OnDestroy"};
    EXPECT_EQ(Journal(), expected);
}

TEST(LifecycleDetails, UpdateSkipsComponentsDestroyedEarlierInTheFrame) {
    Engine engine;
    Journal().clear();
    GameObject& victim = GameObject::Create("Victim");
    // The killer's Probe is added before the victim's and so updates first, even though the victim
    // object itself is older.
    AddProbe(GameObject::Create("Killer"), "killer").OnUpdate = [&victim](Probe&) {
        Platform::Object::Destroy(&victim);
    };
    AddProbe(victim, "victim");
    engine.Step();
    // The victim was alive for the Start pass, so it gets Start, but neither Update nor
    // LateUpdate; its OnDisable and OnDestroy follow at the end of the frame.
    const Lines expected = {"killer.Awake",  "killer.OnEnable",     "victim.Awake",    "victim.OnEnable",
                            "killer.Start",  "victim.Start",        "killer.Update",   "killer.LateUpdate",
                            "victim.OnDisable", "victim.OnDestroy"};
    EXPECT_EQ(Journal(), expected);
}

}  // namespace
