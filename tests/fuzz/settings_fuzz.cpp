// Feeds arbitrary bytes to the readers of the one-of-a-kind files: the first byte picks
// project_settings.json, build_scenes.json or a settings asset (any type the game registers; its
// references lead nowhere, the content target follows them into the shipped assets). Whatever
// the bytes, the result is problems reported with defaults kept, never a crash or undefined
// behaviour.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {
struct World {
    Platform::LogCapture Quiet;
    std::filesystem::path Scratch = std::filesystem::temp_directory_path() /
                                    ("ironvale-fuzz-settings-" + std::to_string(::getpid()));
    std::unique_ptr<Platform::Engine> Engine;
    int Runs = 0;
    World() {
        std::filesystem::create_directories(Scratch);
        Renew();
    }
    void Renew() {
        Engine.reset();
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(Scratch);
        Engine = std::make_unique<Platform::Engine>();
        Runs = 0;
    }
    void Write(const char* name, std::string_view text) const {
        std::ofstream(Scratch / name, std::ios::binary | std::ios::trunc) << text;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World& world = *new World;  // never destroyed: the engine state it leans on ends with the thread
    if (size == 0) return 0;
    if (++world.Runs > 1024 || Platform::AssetStore::Problems().size() > 4096) world.Renew();
    world.Quiet.Clear();
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            world.Write("project_settings.json", text);
            const Platform::ProjectSettings& settings = Platform::ProjectSettings::Load(world.Scratch);
            // What the program checks before it starts: the values must be in their ranges.
            if (Platform::ProjectSettings::LoadProblems().empty() &&
                (!(settings.frameDelta >= 0.001f) || !(settings.fixedDelta >= 0.001f)))
                __builtin_trap();
            break;
        }
        case 1: {
            world.Write("build_scenes.json", text);
            Platform::SceneManager::ReloadBuildList();
            (void)Platform::SceneManager::BuildScenes();
            break;
        }
        default: (void)Platform::AssetStore::LoadFromText("settings/fuzz", text); break;
    }
    return 0;
}
