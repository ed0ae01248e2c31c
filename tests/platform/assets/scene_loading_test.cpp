/*
 * Exercises the ways a scene can be loaded: by name, path or build index, replacing or adding, at
 * once, asynchronously or from inside a frame. It also checks which objects survive a load and
 * that unknown scenes leave things as they were. The scene manager's state is shared by the whole
 * process, so each test goes through ContentWorld::UseRoot before touching it, either by way of
 * the fixture or with a world of its own. The last test writes its own small scene to a scratch
 * directory.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "test_types.h"

using Platform::GameObject;
using Platform::LoadSceneMode;
using Platform::SceneManager;

namespace {

using SceneLoading = Testing::ContentFixture;

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (size_t i = 0; i < SceneManager::SceneCount(); ++i) names.push_back(SceneManager::GetSceneAt(i)->Name());
    return names;
}

struct LoadCase {
    const char* Name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    bool (*Load)();
    std::vector<std::string> Scenes;  // loaded scenes afterwards, in order
    std::string Active;
};

// Boot is loaded before each case runs, so a replacing load must leave Arena alone, while the
// additive one leaves Boot first in the list and still active.
const LoadCase kLoads[] = {
    {"ByName", [] { return SceneManager::LoadScene("Arena"); }, {"Arena"}, "Arena"},
    {"ByPath", [] { return SceneManager::LoadScene("scenes/Arena"); }, {"Arena"}, "Arena"},
    {"ByFilePath", [] { return SceneManager::LoadScene("assets/scenes/Arena.json"); }, {"Arena"}, "Arena"},
    {"ByBuildIndex", [] { return SceneManager::LoadScene(1); }, {"Arena"}, "Arena"},
    {"Additive", [] { return SceneManager::LoadScene("Arena", LoadSceneMode::Additive); }, {"Boot", "Arena"}, "Boot"},
};

// TestWithParam already brings a testing::Test base and ContentFixture has one too, so the two do
// not combine; the world is a member instead.
class LoadModes : public testing::TestWithParam<LoadCase> {
protected:
    Testing::ContentWorld content;
    void SetUp() override { content.UseRoot(Testing::TestData()); }
};

TEST_P(LoadModes, ReplaceOrAddScenes) {
    ASSERT_TRUE(SceneManager::LoadScene("Boot"));
    ASSERT_TRUE(GetParam().Load());
    EXPECT_EQ(SceneNames(), GetParam().Scenes);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), GetParam().Active);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Assets, LoadModes, testing::ValuesIn(kLoads),
                         [](const testing::TestParamInfo<LoadCase>& info) { return info.param.Name; });

TEST_F(SceneLoading, SingleLoadKeepsWhatIsKeptAliveAndDestroysTheRest) {
    ASSERT_TRUE(SceneManager::LoadScene("Boot"));
    GameObject* services = SceneManager::GetActiveScene().GetRootGameObjects().front();
    Platform::Object::DontDestroyOnLoad(services);
    ASSERT_TRUE(SceneManager::LoadScene("Arena"));
    // A Ref turns false once its object is destroyed, which is what the reload has to show. The
    // raw services pointer may be used after both loads only because DontDestroyOnLoad keeps its
    // object alive.
    Platform::Ref<GameObject> captain(SceneManager::GetActiveScene().GetRootGameObjects().front());
    ASSERT_TRUE(SceneManager::LoadScene("Arena"));  // a reload replaces the scene's objects
    EXPECT_FALSE(captain);
    EXPECT_EQ(services->GetComponent<Testing::Soldier>()->motto, "kept");
    EXPECT_EQ(SceneNames(), std::vector<std::string>{"Arena"});
}

TEST_F(SceneLoading, AsyncLoadCompletesOnALaterFrameAndNotifies) {
    std::vector<std::string> loaded;
    // The handler writes to a local of this test, while the event belongs to the manager and
    // outlives it, so the subscription has to be removed before the function returns.
    auto subscription = SceneManager::SceneLoaded().Subscribe(
        [&](Platform::Scene& scene, LoadSceneMode) { loaded.push_back(scene.Name()); });
    auto operation = SceneManager::LoadSceneAsync("Arena");
    bool completed = false;
    operation->Completed.Subscribe([&](Platform::AsyncOperation& op) { completed = op.Succeeded(); });
    // Asking for the load changes nothing by itself: until a frame has run, the operation is
    // pending and the active scene is still the untitled one.
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Untitled");
    engine->Step();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(completed);
    EXPECT_EQ(loaded, std::vector<std::string>{"Arena"});
    SceneManager::SceneLoaded().Unsubscribe(subscription);
}

// A component that reloads its own scene from Update, as a restart button does.
class Restarter : public Platform::Component {
public:
    IRONVALE_COMPONENT(Restarter, Platform::Component)
    void Update() override {
        // The write to done after this call needs the component to be still alive. That holds
        // because a load requested during a frame waits for its end; an immediate one would
        // destroy this object in the middle of its own Update.
        if (!done) SceneManager::LoadScene("Arena");
        done = true;
    }
    bool done = false;
};

TEST_F(SceneLoading, LoadDuringAFrameWaitsForTheEndOfThatFrame) {
    ASSERT_TRUE(SceneManager::LoadScene("Boot"));
    GameObject& object = GameObject::Create("Restart");
    object.AddComponent<Restarter>();
    Platform::Ref<GameObject> ref(&object);
    engine->Step();  // Update asks for the load; it runs after the frame, not under the caller
    EXPECT_FALSE(ref);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Arena");
}

TEST_F(SceneLoading, UnknownScenesChangeNothing) {
    ASSERT_TRUE(SceneManager::LoadScene("Boot"));
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_FALSE(SceneManager::LoadScene(7));
    EXPECT_FALSE(SceneManager::LoadScene("../scenes/Boot"));
    // An unknown scene still yields an operation that can be asked for its state, and it is done
    // at once, without a frame.
    EXPECT_TRUE(SceneManager::LoadSceneAsync("Nowhere")->IsDone());
    EXPECT_EQ(SceneNames(), std::vector<std::string>{"Boot"});
    EXPECT_TRUE(log.Contains("scene 'Nowhere' not found"));
    EXPECT_TRUE(log.Contains("no scene has build index 7"));
}

}  // namespace

namespace {

// Switches off another root of its scene when it wakes, as a controller hides an unused widget.
class Hider : public Platform::Component {
public:
    IRONVALE_COMPONENT(Hider, Platform::Component)
    void Awake() override {
        for (Platform::GameObject* root : GetGameObject().GetScene()->GetRootGameObjects())
            if (root->Name() == "Widget") root->SetActive(false);
    }
};

TEST(SceneWake, AnAwakeSwitchingOffALaterRootIsNotUndone) {
    Testing::ScratchDir dir;
    // These files have to exist before UseRoot, which reads the build list and the project
    // settings from the new root.
    dir.Write("build_scenes.json", R"({"scenes": ["Hide"]})");
    dir.Write("project_settings.json", "{}");
    // Controller comes first, so its Awake runs before Widget's turn to wake. The load must then
    // respect the switch-off and not activate the widget again.
    dir.Write("scenes/Hide.json", R"({"objects": [{"name": "Controller", "components": [{"type": "Hider"}]},
                                                 {"name": "Widget", "components": [{"type": "Soldier"}]}]})");
    // Declared after dir and therefore destroyed first, so the engine is gone and the store
    // cleared before the directory is removed.
    Testing::ContentWorld world;
    world.UseRoot(dir.Path);
    ASSERT_TRUE(SceneManager::LoadScene("Hide"));
    Platform::GameObject* widget = SceneManager::GetActiveScene().GetRootGameObjects()[1];
    EXPECT_FALSE(widget->ActiveSelf());
    EXPECT_FALSE(widget->ActiveInHierarchy());
}

}  // namespace

// The scene text names this type as "Hider", so it has to be registered; Restarter is added only
// from code and does without.
IRONVALE_REGISTER_COMPONENT(Hider)
