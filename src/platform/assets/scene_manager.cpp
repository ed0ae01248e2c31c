/*
 * Turns a scene name, path or build index into a file under scenes/, parses it and builds a woken
 * scene in the current engine. Both Find overloads produce a Target, which either goes straight to
 * Load or waits in the loader module's queue until the end of a frame. Requests made during a
 * frame or during another load are queued, so a scene is not replaced while its own callbacks run.
 * The build list, the load depth and the SceneLoaded event are thread-local, so each thread has
 * its own.
 */
#include "platform/assets/scene_manager.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/asset_store.h"
#include "platform/assets/hierarchy_reader.h"
#include "platform/core/engine.h"
#include "platform/core/engine_state.h"

namespace Platform {

namespace {
struct BuildList {
    // True once a read was attempted, even a failed one.
    bool Loaded = false;
    std::vector<std::string> Scenes;
};

BuildList& TheBuildList() {
    thread_local BuildList list;
    return list;
}

// Kept for its initialiser alone, which registers the callback; the value itself is never read.
// Besides the build list, the callback drops every SceneLoaded handler, so handlers have to
// subscribe again afterwards.
[[maybe_unused]] const bool kDropsWithEngine = ResetWithEngine([] {
    TheBuildList() = {};
    SceneManager::SceneLoaded().Clear();
});

struct QueuedLoad {
    std::string Name;
    std::string File;
    int32_t BuildIndex;
    LoadSceneMode Mode;
    // Null for loads queued by LoadScene; set for those from LoadSceneAsync.
    std::shared_ptr<AsyncOperation> Operation;
    // 0 means the next drain may run it. An asynchronous load asked for in frame 10 holds 11, so
    // the end of frame 10 skips it.
    uint64_t NotBeforeFrame;
};
}  // namespace

// Runs queued loads at the end of a frame, when no callback is in the middle of the scene.
class SceneLoaderModule final : public EngineModule {
public:
    std::vector<QueuedLoad> Queue;

    void EndOfFrame() override {
        Engine& engine = Engine::Current();
        // Indexes instead of iterators, because Load runs callbacks that may push to Queue and
        // reallocate it. After an erase the next entry slides into slot i, so i stays put; entries
        // added meanwhile with frame 0 run in this same pass.
        for (size_t i = 0; i < Queue.size();) {
            if (Queue[i].NotBeforeFrame > engine.FrameCount()) {
                ++i;
                continue;
            }
            // Moved out and erased before loading, so the entry cannot run twice and no reference
            // into the vector is held across Load.
            QueuedLoad load = std::move(Queue[i]);
            Queue.erase(Queue.begin() + static_cast<std::ptrdiff_t>(i));
            const bool ok = SceneManager::Load({load.Name, load.File, load.BuildIndex}, load.Mode);
            if (load.Operation) {
                // Both flags are set before the event, so handlers already see the final result.
                load.Operation->_done = true;
                load.Operation->_succeeded = ok;
                load.Operation->Completed.Invoke(*load.Operation);
            }
        }
    }
};

namespace {
// Scene loads under way (a load asked while a scene wakes waits until that load is over).
thread_local int g_loadDepth = 0;

// The queue belongs to the current engine: its module is added on first use and found again
// afterwards.
SceneLoaderModule& Loader() {
    Engine& engine = Engine::Current();
    if (auto* loader = engine.GetModule<SceneLoaderModule>()) return *loader;
    return engine.AddModule(std::make_unique<SceneLoaderModule>());
}
}  // namespace

const std::vector<std::string>& SceneManager::BuildScenes() {
    BuildList& list = TheBuildList();
    if (list.Loaded) return list.Scenes;
    // Set before reading, so a missing or broken file is reported once and leaves an empty list
    // instead of being retried on each call.
    list.Loaded = true;
    list.Scenes.clear();
    std::string text;
    if (!AssetStore::ReadFile(AssetStore::Root() / "build_scenes.json", text)) {
        Log::Error(Format("Content: no build_scenes.json in {0}; no scene has a build index", AssetStore::Root().string()));
        return list.Scenes;
    }
    ReadContext context("build_scenes.json");
    std::string error;
    auto document = JsonDocument::Parse(text, &error);
    if (!document) {
        context.Error(error);
        return list.Scenes;
    }
    const JsonNode scenes = document->Root().Get("scenes");
    ReadContext::Step step(context, "scenes");
    FieldCodec<std::vector<std::string>>::Read(scenes, list.Scenes, context);
    return list.Scenes;
}

// Clears only the flag. The old names stay until the next BuildScenes call, which refills the same
// vector and so changes what earlier returned references show.
void SceneManager::ReloadBuildList() { TheBuildList().Loaded = false; }

// Gives -1 for a scene outside the list, which can still be loaded by name. If a name is listed
// twice, the first position counts.
int32_t SceneManager::BuildIndexOf(std::string_view name) {
    const auto& scenes = BuildScenes();
    auto it = std::find(scenes.begin(), scenes.end(), name);
    return it == scenes.end() ? -1 : static_cast<int32_t>(it - scenes.begin());
}

// The order of the cuts matters: "assets/scenes/Level_01.json" becomes "scenes/Level_01.json",
// then "scenes/Level_01", then "Level_01", and File is rebuilt as "scenes/Level_01.json".
std::optional<SceneManager::Target> SceneManager::Find(std::string_view nameOrPath) {
    std::string text(nameOrPath);
    if (text.rfind("assets/", 0) == 0) text = text.substr(7);
    if (text.size() > 5 && text.ends_with(".json")) text.resize(text.size() - 5);
    if (text.rfind("scenes/", 0) == 0) text = text.substr(7);
    // A scene name is one plain file name: no folders, nothing that climbs out of scenes/.
    if (text.empty() || text.find('/') != std::string::npos || text.find('\\') != std::string::npos || text == "." ||
        text == "..") {
        Log::Error(Format("Scenes: '{0}' is not a scene name or path", nameOrPath));
        return std::nullopt;
    }
    Target target{text, "scenes/" + text + ".json", BuildIndexOf(text)};
    // With an error code the check does not throw; a file system error counts as not found.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(AssetStore::Root() / target.File, ec)) {
        Log::Error(Format("Scenes: scene '{0}' not found (no {1} in {2})", text, target.File, AssetStore::Root().string()));
        return std::nullopt;
    }
    return target;
}

std::optional<SceneManager::Target> SceneManager::Find(int32_t buildIndex) {
    const auto& scenes = BuildScenes();
    if (buildIndex < 0 || buildIndex >= static_cast<int32_t>(scenes.size())) {
        Log::Error(Format("Scenes: no scene has build index {0} (the build list has {1})", buildIndex, scenes.size()));
        return std::nullopt;
    }
    return Find(scenes[static_cast<size_t>(buildIndex)]);
}

bool SceneManager::Load(const Target& target, LoadSceneMode mode) {
    Engine& engine = Engine::Current();
    std::string text;
    // Reading and parsing come before any unload, so a failure here leaves the present scenes
    // untouched.
    if (!AssetStore::ReadFile(AssetStore::Root() / target.File, text)) {
        Log::Error(Format("Scenes: cannot read {0}", target.File));
        return false;
    }
    std::string error;
    auto document = JsonDocument::Parse(text, &error);
    if (!document) {
        ReadContext context(target.File);
        context.Error(error);
        return false;
    }
    if (mode == LoadSceneMode::Single) {
        // Collects the pointers first, so the engine's scene list is not being iterated while
        // scenes are unloaded.
        std::vector<Scene*> old;
        for (const auto& scene : engine.Scenes()) old.push_back(scene.get());
        for (Scene* scene : old) engine.UnloadScene(*scene);
    }
    Scene& scene = engine.CreateScene(target.Name, target.File, target.BuildIndex);
    // Made active before reading and waking, so code that runs on wake gets this scene from
    // GetActiveScene.
    if (mode == LoadSceneMode::Single) engine.SetActiveScene(scene);
    // Stays raised through the SceneLoaded handlers, so a LoadScene call from any of these steps
    // is queued instead of nesting.
    ++g_loadDepth;
    HierarchyReader reader(target.File, scene);
    reader.ReadScene(document->Root());
    reader.Wake();
    engine.NotifySceneLoaded(scene);
    SceneLoaded().Invoke(scene, mode);
    --g_loadDepth;
    return true;
}

bool SceneManager::LoadScene(std::string_view nameOrPath, LoadSceneMode mode) {
    const auto target = Find(nameOrPath);
    if (!target) return false;
    if (Engine::Current().InFrame() || g_loadDepth > 0) {
        // True here means accepted, not loaded; the file's contents are read only when the queue
        // runs.
        Loader().Queue.push_back({target->Name, target->File, target->BuildIndex, mode, nullptr, 0});
        return true;
    }
    const bool loaded = Load(*target, mode);
    // Outside a frame, loads that the woken scene asked for run now, one after the other.
    auto& queue = Loader().Queue;
    // Asynchronous entries are skipped and left for EndOfFrame. With [async, A, B], A runs first,
    // then the scan restarts at 0 because A's load may have added entries, and B follows.
    for (size_t i = 0; i < queue.size() && !Engine::Current().InFrame();) {
        if (queue[i].Operation || queue[i].NotBeforeFrame != 0) {
            ++i;
            continue;
        }
        QueuedLoad next = std::move(queue[i]);
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        (void)Load({next.Name, next.File, next.BuildIndex}, next.Mode);
        i = 0;
    }
    // Reports the requested load only, not the follow-up loads above.
    return loaded;
}

bool SceneManager::LoadScene(int32_t buildIndex, LoadSceneMode mode) {
    const auto target = Find(buildIndex);
    if (!target) return false;
    return LoadScene(target->Name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::Queue(std::optional<Target> target, LoadSceneMode mode) {
    auto operation = std::make_shared<AsyncOperation>();
    if (!target) {
        // An unresolved target yields an operation that is already done with Succeeded() false,
        // and nothing is queued.
        operation->_done = true;
        return operation;
    }
    Engine& engine = Engine::Current();
    Loader().Queue.push_back({target->Name, target->File, target->BuildIndex, mode, operation, engine.FrameCount() + 1});
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode) {
    return Queue(Find(nameOrPath), mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int32_t buildIndex, LoadSceneMode mode) {
    return Queue(Find(buildIndex), mode);
}

bool SceneManager::UnloadScene(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    if (scene == nullptr) return false;
    Engine::Current().UnloadScene(*scene);
    return true;
}

Scene& SceneManager::GetActiveScene() { return Engine::Current().ActiveScene(); }
void SceneManager::SetActiveScene(Scene& scene) { Engine::Current().SetActiveScene(scene); }

// Additive loads can leave several scenes with one name; the first in the engine's order is
// returned, and UnloadScene removes just that one.
Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (const auto& scene : Engine::Current().Scenes())
        if (scene->Name() == name) return scene.get();
    return nullptr;
}

size_t SceneManager::SceneCount() { return Engine::Current().Scenes().size(); }

Scene* SceneManager::GetSceneAt(size_t index) {
    const auto& scenes = Engine::Current().Scenes();
    return index < scenes.size() ? scenes[index].get() : nullptr;
}

// Subscribe on the thread that loads, since handlers added on another thread belong to a different
// event.
Event<Scene&, LoadSceneMode>& SceneManager::SceneLoaded() {
    thread_local Event<Scene&, LoadSceneMode> loaded;
    return loaded;
}

}  // namespace Platform
