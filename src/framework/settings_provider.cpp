/*
 * Registers the first provider to wake; while that one lives, a later one only logs a warning
 * naming both objects and is left in place.
 */
#include "framework/settings_provider.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace Keystack::Systems::Settings {

void SettingsProvider::Awake() {
    if (_instance.IsNull()) {
        _instance = this;
        return;
    }
    Platform::Log::Warning(Platform::Format("SettingsProvider - |{0}| is a second provider; |{1}| stays registered",
                                            GetGameObject().Name(), _instance->GetGameObject().Name()));
}

}  // namespace Keystack::Systems::Settings
