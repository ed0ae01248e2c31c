#pragma once
// A scene slot for the boot components: the scene is named by `sceneName`. `sceneAsset` is the
// editor's handle on the same scene and is never read by the game.

#include <string>

#include "platform/assets/reflection.h"

namespace Utilities {

struct SceneField {
    static void Reflect(Platform::Reflector& r);

    [[nodiscard]] const std::string& SceneName() const { return sceneName; }
    operator const std::string&() const { return sceneName; }  // NOLINT: a slot reads as its scene name

    std::string sceneAsset;
    std::string sceneName;
};

}  // namespace Utilities
