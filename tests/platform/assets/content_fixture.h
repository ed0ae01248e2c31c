/*
 * Points the asset store, scene manager and project settings, which are shared by the whole
 * process, at one content directory and builds an engine over it. ContentWorld makes the switch in
 * UseRoot, and ContentFixture calls that on the test data before each test body. ScratchDir gives
 * a test a throwaway directory to fill with Write and then pass to UseRoot as a root.
 */
#pragma once
// An engine over the test content in tests/platform/assets/data (or a scratch copy of it).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/engine.h"

namespace Testing {

inline std::filesystem::path TestData() { return IRONVALE_TEST_DATA; }

struct ContentWorld {
    Platform::LogCapture log;
    std::unique_ptr<Platform::Engine> engine;

    // Order matters: the old engine goes before the store is cleared, and the new one is built
    // only once root, build list and settings are in place.
    void UseRoot(const std::filesystem::path& root) {
        engine.reset();
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(root);
        Platform::SceneManager::ReloadBuildList();
        Platform::ProjectSettings::Load(root);
        engine = std::make_unique<Platform::Engine>();
    }
    ~ContentWorld() {
        engine.reset();
        Platform::AssetStore::Clear();
    }
};

struct ContentFixture : testing::Test, ContentWorld {
    void SetUp() override { UseRoot(TestData()); }
};

// A fresh directory under the test's temporary folder, removed afterwards.
struct ScratchDir {
    std::filesystem::path Path;
    ScratchDir() {
        Path = std::filesystem::temp_directory_path() /
               ("ironvale-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        for (char& c : const_cast<std::string&>(Path.native()))
            if (c == '<' || c == '>' || c == ' ') c = '_';
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~ScratchDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    void Write(const std::string& relative, const std::string& text) const {
        const auto file = Path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

}  // namespace Testing
