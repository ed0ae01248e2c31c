/*
 * Routes debug lines through the active settings to the engine log. The static calls read
 * `_settings`, which Initialize fills from the instance's own Settings, so what they do depends on
 * whether that has run.
 */
#include "framework/debug_system.h"

#include <string>

#include "platform/core/log.h"

namespace Keystack::Systems::Debugging {

void DebugSystem::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("Settings", &DebugSystem::Settings);
}

// `_settings` is thread_local: this sets it for the calling thread only, and other threads keep
// taking the plain-log path in Write.
void DebugSystem::Initialize() { _settings = Settings; }

void DebugSystem::Awake() {
    Singleton::Awake();
    // An object that is not the registered instance must not replace the settings in force.
    if (Instance() == this && AutoInitializeOnStart) Initialize();
}

void DebugSystem::Log(std::string_view message, bool isWarning) { Write(message, isWarning, true); }

void DebugSystem::LogError(std::string_view message) { Platform::Log::Error(message); }

void DebugSystem::Write(std::string_view text, bool isWarning, bool isText) {
    const DebugSettings* settings = _settings.Get();
    if (settings == nullptr) {
        Platform::Log::Warning("DebugSystem - no debug settings in force yet; the line below goes to the plain log");
        Platform::Log::Write(isWarning ? Platform::LogLevel::Warning : Platform::LogLevel::Info, text);
        return;
    }
    if (!settings->enableConsole) return;
    if (isText && !settings->Passes(text)) return;
    std::string line;
    line.reserve(prefixString.size() + text.size());
    line.append(prefixString).append(text);
    Platform::Log::Write(isWarning ? Platform::LogLevel::Warning : Platform::LogLevel::Info, line);
}

}  // namespace Keystack::Systems::Debugging

IRONVALE_REGISTER_COMPONENT(Keystack::Systems::Debugging::DebugSystem)
