#pragma once
// In every level scene: a level started before the boot scene ran (a developer starting the game
// in a level) is switched off at once and forwarded to the boot scene, which brings up the
// services and, with GetBackHere, comes back to this level.
//
// Put it on the scene's first object: objects that woke before it have already started their work.

#include <optional>
#include <string>

#include "flow/scene_field.h"
#include "platform/core/component.h"

namespace Utilities {

class PlayModeController final : public Platform::Component {
public:
    IRONVALE_COMPONENT(PlayModeController, Platform::Component)

    static void Reflect(Platform::Reflector& r);

    // A forward to the boot scene is under way.
    [[nodiscard]] static bool IsForwardingToInitialization() { return _isForwardingToInitialization; }
    // The scene to come back to; none when the forward does not come back.
    [[nodiscard]] static const std::optional<std::string>& GetBackToSceneName() { return _getBackToSceneName; }
    // The boot scene took the forward over.
    static void FinalizeForwarding();

    void Awake() override;

    SceneField InitializationScene;  // the scene holding the GameStartPoint
    bool GetBackHere = true;

private:
    static inline thread_local bool _isForwardingToInitialization = false;
    static inline thread_local std::optional<std::string> _getBackToSceneName;
    static const bool s_dropsWithEngine;
};

}  // namespace Utilities
