#pragma once
// Base of a settings asset the game has exactly one of, kept in the built-in resource store at
// "Settings/" + the class name (Settings/LevelsList, Settings/StaticGlobalSettings). Loaded on first
// use and held from then on; a missing asset answers null and is looked for again next time.

#include <string>

#include "platform/assets/asset.h"
#include "platform/assets/asset_store.h"
#include "platform/core/ref.h"

namespace Keystack::Miscellaneous {

template <class T>
class StaticSettingsAsset : public Platform::SettingsAsset {
public:
    using Super = Platform::SettingsAsset;

    [[nodiscard]] static T* Instance() {
        // Per thread: the asset belongs to the store of this thread's engine.
        thread_local Platform::Ref<T> instance;
        if (T* held = instance.Get()) return held;
        instance = Platform::Resources::Load<T>(ResourcePath());
        return instance.Get();
    }

    // "Settings/StaticGlobalSettings"
    [[nodiscard]] static const std::string& ResourcePath() {
        static const std::string path = "Settings/" + std::string(T::StaticTypeName);
        return path;
    }
};

}  // namespace Keystack::Miscellaneous
