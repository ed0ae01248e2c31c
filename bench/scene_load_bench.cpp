// Loading a scene file of 2,000 objects with 5 components each, from text to awake objects.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/engine.h"

namespace Bench {

// Five small component types with the kinds of fields level content carries.
class Mover final : public Platform::Component {
public:
    // The text after the macro gives the data: Reflect pairs each JSON field name with the member
    // it fills, and the names match those WriteContent writes.
    IRONVALE_COMPONENT(Mover, Platform::Component)
    float speed = 1.f;
    Platform::Vector3 direction{0.f, 0.f, 1.f};
    static void Reflect(Platform::Reflector& r) { r.Field("speed", &Mover::speed).Field("direction", &Mover::direction); }
};
// The scene text sets current to 7 and maximum to 12, so a loaded object differs from the default
// of 10 in both fields.
class Health final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Health, Platform::Component)
    int32_t current = 10;
    int32_t maximum = 10;
    static void Reflect(Platform::Reflector& r) { r.Field("current", &Health::current).Field("maximum", &Health::maximum); }
};
class Label final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Label, Platform::Component)
    std::string text;
    Platform::Color color{1.f};
    static void Reflect(Platform::Reflector& r) { r.Field("text", &Label::text).Field("color", &Label::color); }
};
// The scene text fills target with {"ref": "Object1"}, a name that has to be resolved to another
// object of the same scene.
class Link final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Link, Platform::Component)
    Platform::Ref<Platform::GameObject> target;
    static void Reflect(Platform::Reflector& r) { r.Field("target", &Link::target); }
};
class Flags final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Flags, Platform::Component)
    bool visible = true;
    std::vector<int32_t> groups;
    static void Reflect(Platform::Reflector& r) { r.Field("visible", &Flags::visible).Field("groups", &Flags::groups); }
};

}  // namespace Bench

// The scene text refers to these five types by their unqualified names, "Mover" rather than
// "Bench::Mover".
IRONVALE_REGISTER_COMPONENT(Bench::Mover)
IRONVALE_REGISTER_COMPONENT(Bench::Health)
IRONVALE_REGISTER_COMPONENT(Bench::Label)
IRONVALE_REGISTER_COMPONENT(Bench::Link)
IRONVALE_REGISTER_COMPONENT(Bench::Flags)

namespace {

// Writes a small assets folder under the system's temporary directory and returns its root, which
// the caller has to delete. The folder name is fixed, so a later run writes over what an earlier
// one left.
std::filesystem::path WriteContent(int objects) {
    const auto root = std::filesystem::temp_directory_path() / "ironvale-bench-content";
    // Creates the root as well, and accepts folders that already exist. It must come first,
    // because an ofstream does not create missing directories.
    std::filesystem::create_directories(root / "scenes");
    // "Big" has to agree with the file name scenes/Big.json below and with the name passed to
    // LoadScene.
    std::ofstream(root / "build_scenes.json") << R"({"scenes": ["Big"]})";
    std::ofstream(root / "project_settings.json") << "{}";
    std::ostringstream scene;
    scene << "{\"objects\": [";
    for (int i = 0; i < objects; ++i) {
        if (i > 0) scene << ',';
        // Object 125 gets position [5, 0, 1] and rotation 155 (875 % 360). Its Link names
        // Object126, which stands later in the text; the last object wraps round to Object0, so
        // each reference has a target.
        scene << "{\"name\": \"Object" << i << "\", \"position\": [" << i % 12 << ", 0, " << i / 100 << "],"
              << " \"rotation\": [0, " << (i * 7) % 360 << ", 0], \"components\": ["
              << "{\"type\": \"Mover\", \"speed\": 2.5, \"direction\": [1, 0, 0]},"
              << "{\"type\": \"Health\", \"current\": 7, \"maximum\": 12},"
              << "{\"type\": \"Label\", \"text\": \"unit " << i << "\", \"color\": \"#3B82F6\"},"
              << "{\"type\": \"Link\", \"target\": {\"ref\": \"Object" << (i + 1) % objects << "\"}},"
              << "{\"type\": \"Flags\", \"visible\": true, \"groups\": [1, 2, 3]}]}";
    }
    scene << "]}";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // root is returned.
    std::ofstream(root / "scenes" / "Big.json") << scene.str();
    return root;
}

void LoadSceneOf2000Objects(benchmark::State& state) {
    const auto root = WriteContent(2000);
    Platform::AssetStore::SetRoot(root);
    // Takes no path, so the root has to be set before this call.
    Platform::SceneManager::ReloadBuildList();
    Platform::ProjectSettings::Load(root);
    Platform::Engine engine;
    for (auto _ : state) {
        // SkipWithError does not leave the loop body, so the line below still runs once after a
        // failed load.
        if (!Platform::SceneManager::LoadScene("Big")) state.SkipWithError("scene did not load");
        benchmark::DoNotOptimize(Platform::SceneManager::GetActiveScene().RootCount());
    }
    // Runs after the last iteration, so each iteration of this call loads the same files.
    std::filesystem::remove_all(root);
}
BENCHMARK(LoadSceneOf2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
