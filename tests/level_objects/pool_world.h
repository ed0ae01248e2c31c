/*
 * Gives each test a fresh start by resetting the static asset store and identifier registry both
 * before its engine is created and after it is gone.
 */
#pragma once
// An engine over tests/level_objects/data with an empty identifier registry and a captured log.

#include <filesystem>
#include <memory>

#include "level_objects/scene_object_guid_manager.h"
#include "platform/assets/asset_store.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace LevelObjectsTesting {

struct PoolWorld {
    Platform::LogCapture log;
    std::unique_ptr<Platform::Engine> engine;

    PoolWorld() {
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(std::filesystem::path(IRONVALE_TEST_DATA));
        Ironvale::SceneObjectGuidManager::Cleanup();
        engine = std::make_unique<Platform::Engine>();
    }
    // The engine is released first, so its teardown still finds the registry and the store as the
    // test left them.
    ~PoolWorld() {
        engine.reset();
        Ironvale::SceneObjectGuidManager::Cleanup();
        Platform::AssetStore::Clear();
    }
};

inline Platform::Guid MakeGuid(uint64_t low) { return Platform::Guid{0, low}; }

}  // namespace LevelObjectsTesting
