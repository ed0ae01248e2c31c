/*
 * Builds and tears down the world the framework tests run in, and gives them small file helpers. A
 * world loads its assets and settings from one root, starts an engine over them and zeroes the
 * static counters, which would otherwise carry over from the test before.
 */
#include "framework_types.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/reflection.h"
#include "platform/assets/scene_manager.h"

namespace FrameworkTesting {

void TestGlobals::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("speed", &TestGlobals::speed);
}

FrameworkWorld::FrameworkWorld(const std::filesystem::path& root) {
    Platform::AssetStore::Clear();
    Platform::AssetStore::SetRoot(root);
    // The root must be set before this, since the build list is read again for the new root.
    Platform::SceneManager::ReloadBuildList();
    Platform::ProjectSettings::Load(root);
    engine = std::make_unique<Platform::Engine>();
    Probe::Initialized = 0;
    Companion::Awakened = 0;
    Companion::Started = 0;
    TestGlobals::Loads = 0;
}

FrameworkWorld::~FrameworkWorld() {
    // Reset by hand so that the engine goes before the store is cleared; left to the member's own
    // destruction, it would go after.
    engine.reset();
    Platform::AssetStore::Clear();
}

void ScratchDir::Write(const std::string& relative, const std::string& text) const {
    const auto file = Path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string ScratchDir::Read(const std::string& relative) const {
    std::ifstream in(Path / relative, std::ios::binary);
    std::ostringstream text;
    // A file that is missing leaves the text empty, with no error.
    text << in.rdbuf();
    return text.str();
}

}  // namespace FrameworkTesting

IRONVALE_REGISTER_COMPONENT(FrameworkTesting::Probe)
IRONVALE_REGISTER_COMPONENT(FrameworkTesting::LocalProbe)
IRONVALE_REGISTER_COMPONENT(FrameworkTesting::Companion)
IRONVALE_REGISTER_ASSET(FrameworkTesting::TestGlobals)
IRONVALE_REGISTER_ASSET(FrameworkTesting::MissingGlobals)
