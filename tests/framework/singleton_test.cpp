/*
 * Checks the rule that one instance of a singleton service is registered at a time: the first to
 * wake stays, a later copy is destroyed with its whole object, and the place is free again once
 * the registered one is destroyed. The tests wake small objects by hand or load two scenes, then
 * compare static counters of how often components woke, started and initialized. Those counters
 * must begin each test at zero for the exact numbers to hold.
 */
#include <gtest/gtest.h>

#include "framework/debug_system.h"
#include "framework_types.h"
#include "platform/assets/scene_manager.h"

namespace FrameworkTesting {
namespace {

using Platform::GameObject;
using Platform::SceneManager;

struct Singletons : testing::Test, FrameworkWorld {};

// Builds an asleep object with a Probe (and a Companion behind it), then wakes it.
GameObject& WakeProbe(const std::string& name, bool autoInitialize = true) {
    // Created asleep so that AutoInitializeOnStart is set before the component wakes. The Probe is
    // added ahead of the Companion, so a duplicate is found out before its Companion would wake.
    GameObject& object = GameObject::CreateInactive(name);
    object.AddComponent<Probe>().AutoInitializeOnStart = autoInitialize;
    object.AddComponent<Companion>();
    object.SetActive(true);
    return object;
}

TEST_F(Singletons, TheFirstToWakeStaysAndLaterCopiesAreGoneBeforeTheirFirstFrame) {
    GameObject& first = WakeProbe("First");
    // The Ref reads as empty once its object is destroyed, which is what makes the duplicate's end
    // visible here.
    Platform::Ref<GameObject> second(WakeProbe("Second"));
    EXPECT_FALSE(second) << "destroyed at once, the whole object";
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning,
                             "[Singleton] Instance FrameworkTesting::Probe already exists. Destroying Second..."));
    EXPECT_EQ(Probe::Instance(), first.GetComponent<Probe>());
    engine->Step();
    EXPECT_EQ(Probe::Initialized, 1);
    EXPECT_EQ(Companion::Awakened, 1) << "the duplicate's other components never wake";
    EXPECT_EQ(Companion::Started, 1);
}

struct InitializeCase {
    const char* Name;
    bool AutoInitialize;
    int Expected;
};

class AutoInitialize : public testing::TestWithParam<InitializeCase> {
protected:
    FrameworkWorld world;
};

TEST_P(AutoInitialize, DecidesWhetherStartInitializesAndAnnounces) {
    int raised = 0;
    const auto subscription = Probe::OnInitialized().Subscribe([&] { ++raised; });
    WakeProbe("Service", GetParam().AutoInitialize);
    world.engine->RunFrames(3);
    // OnInitialized is static while the lambda refers to the local raised, so the subscription
    // must end before this function returns.
    Probe::OnInitialized().Unsubscribe(subscription);
    EXPECT_EQ(Probe::Initialized, GetParam().Expected);
    EXPECT_EQ(raised, GetParam().Expected);
}

const InitializeCase kInitialize[] = {{"On", true, 1}, {"Off", false, 0}};
INSTANTIATE_TEST_SUITE_P(Framework, AutoInitialize, testing::ValuesIn(kInitialize),
                         [](const testing::TestParamInfo<InitializeCase>& info) { return info.param.Name; });

TEST_F(Singletons, TheNextObjectRegistersOnceTheRegisteredOneIsDestroyed) {
    GameObject& first = WakeProbe("First");
    engine->Step();
    Platform::Object::Destroy(&first);
    // No Step runs in between, so Destroy itself must clear the registration. The final count of 2
    // is one for First and one for Next.
    EXPECT_FALSE(Probe::Exists());
    EXPECT_EQ(Probe::Instance(), nullptr);
    GameObject& next = WakeProbe("Next");
    EXPECT_EQ(Probe::Instance(), next.GetComponent<Probe>());
    engine->Step();
    EXPECT_EQ(Probe::Initialized, 2);
}

TEST_F(Singletons, BootServicesSurviveALevelThatBringsItsOwnCopy) {
    ASSERT_TRUE(SceneManager::LoadScene("Boot"));
    // Kept to compare identity: after Level loads, the registered Probe must be this very object,
    // still initialized only once.
    const Probe* booted = Probe::Instance();
    ASSERT_NE(booted, nullptr);
    engine->Step();
    EXPECT_NE(Keystack::Systems::Debugging::DebugSystem::ActiveSettings(), nullptr) << "initialized from Start";
    ASSERT_TRUE(SceneManager::LoadScene("Level"));

    EXPECT_EQ(Probe::Instance(), booted);
    EXPECT_EQ(GameObject::Find("LevelServices"), nullptr);
    EXPECT_EQ(Companion::Awakened, 0);
    EXPECT_TRUE(log.Contains("Destroying LevelServices..."));
    // Kept alive: the registered services and KeepAlive objects; the rest went with the boot scene.
    EXPECT_NE(GameObject::Find("Services"), nullptr);
    EXPECT_NE(GameObject::Find("Kept"), nullptr);
    EXPECT_EQ(GameObject::Find("Dropped"), nullptr);
    EXPECT_EQ(GameObject::Find("Local"), nullptr);
    EXPECT_FALSE(LocalProbe::Exists());
    engine->Step();
    EXPECT_EQ(Probe::Initialized, 1);
}

}  // namespace
}  // namespace FrameworkTesting
