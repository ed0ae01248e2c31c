#pragma once
// The boot scene's entry: marks the run as initialised, takes over a forward from a level scene
// that was started directly (see PlayModeController), and before its first frame loads the scene
// to go back to, or the first scene when it is set to load one.

#include <string>

#include "flow/scene_field.h"
#include "platform/core/component.h"

namespace Utilities {

class GameStartPoint final : public Platform::Component {
public:
    IRONVALE_COMPONENT(GameStartPoint, Platform::Component)

    static void Reflect(Platform::Reflector& r);

    // True once the boot scene has been entered in this run.
    [[nodiscard]] static bool IsInitialized() { return _isInitialized; }
    // True when this run's boot took over a forward and goes back to the scene it came from.
    [[nodiscard]] static bool ReturnsToForwardedScene() { return _returnsToForwardedScene; }

    void Awake() override;
    void Start() override;

    SceneField LoadingScene;      // loaded first when a loading screen is wanted
    SceneField FirstScene;        // loaded first otherwise
    bool needLoadingScreen = false;
    bool autoStartLoading = true;  // whether to load anything at all
    std::string GoToSceneName;     // the scene a forward comes back to; cleared once loaded

private:
    // A run is one engine's life: the next engine on the thread starts uninitialised.
    static inline thread_local bool _isInitialized = false;
    static inline thread_local bool _returnsToForwardedScene = false;
    static const bool s_dropsWithEngine;
};

}  // namespace Utilities
