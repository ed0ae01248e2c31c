#pragma once
// Scene loading: scenes are assets/scenes/<Name>.json, listed in build order in
// assets/build_scenes.json ({"scenes": ["Boot", "Level_01", …]}; the build index is the position).
// Loads by name, by path ("scenes/Level_01") or by build index; single mode replaces every scene
// (what DontDestroyOnLoad kept survives), additive mode adds one. Asynchronous loads complete on
// a later frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/scene.h"

namespace Platform {

enum class LoadSceneMode : int32_t { Single = 0, Additive = 1 };

class AsyncOperation {
public:
    [[nodiscard]] bool IsDone() const { return _done; }
    [[nodiscard]] bool Succeeded() const { return _succeeded; }
    [[nodiscard]] float Progress() const { return _done ? 1.f : 0.f; }
    // Raised once, when the load has finished (also on failure).
    Event<AsyncOperation&> Completed;

private:
    friend class SceneManager;
    friend class SceneLoaderModule;
    bool _done = false;
    bool _succeeded = false;
};

class SceneManager {
public:
    // False (with an error line) when the scene is unknown or its file unusable; nothing changes then.
    static bool LoadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    static bool LoadScene(int32_t buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view nameOrPath,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int32_t buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static bool UnloadScene(std::string_view name);

    [[nodiscard]] static Scene& GetActiveScene();
    static void SetActiveScene(Scene& scene);
    [[nodiscard]] static Scene* GetSceneByName(std::string_view name);
    [[nodiscard]] static size_t SceneCount();
    [[nodiscard]] static Scene* GetSceneAt(size_t index);

    // The build list, read from assets/build_scenes.json on first use.
    [[nodiscard]] static const std::vector<std::string>& BuildScenes();
    [[nodiscard]] static int32_t SceneCountInBuildSettings() { return static_cast<int32_t>(BuildScenes().size()); }
    [[nodiscard]] static int32_t BuildIndexOf(std::string_view name);
    static void ReloadBuildList();

    // Raised after a scene has loaded and woken, for every mode.
    static Event<Scene&, LoadSceneMode>& SceneLoaded();

private:
    friend class SceneLoaderModule;
    struct Target {
        std::string Name;
        std::string File;  // relative to the assets directory
        int32_t BuildIndex = -1;
    };
    static std::optional<Target> Find(std::string_view nameOrPath);
    static std::optional<Target> Find(int32_t buildIndex);
    static bool Load(const Target& target, LoadSceneMode mode);
    static std::shared_ptr<AsyncOperation> Queue(std::optional<Target> target, LoadSceneMode mode);
};

}  // namespace Platform
