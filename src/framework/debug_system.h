#pragma once
// The filtered debug log every framework and game trace line goes through. Lines that pass the
// DebugSettings filters reach the engine log behind "DEBUG : "; errors skip the filter. Until the
// service has initialized, lines go to the plain engine log, each after a warning saying so.

#include <string>
#include <string_view>
#include <type_traits>

#include "framework/debug_settings.h"
#include "framework/singleton.h"
#include "platform/core/format.h"
#include "platform/core/ref.h"

namespace Keystack::Systems::Debugging {

class DebugSystem final : public Miscellaneous::Singleton<DebugSystem> {
public:
    IRONVALE_COMPONENT(DebugSystem, Miscellaneous::Singleton<DebugSystem>)

    static constexpr std::string_view prefixString = "DEBUG : ";

    static void Reflect(Platform::Reflector& r);

    // Text lines pass the keyword filters.
    static void Log(std::string_view message, bool isWarning = false);
    // Anything else is written in its text form, unfiltered (only the master switch applies).
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static void Log(const T& message, bool isWarning = false) {
        Write(Platform::Detail::ToText(message), isWarning, false);
    }
    template <class T>
    static void LogWarning(const T& message) {
        Log(message, true);
    }
    // Straight to the engine's error log, never filtered or prefixed.
    static void LogError(std::string_view message);

    // The settings in force for the static calls become this object's Settings.
    void Initialize() override;
    // The registered service puts its settings in force at once: it is the first object of the
    // boot scene, so every line of the run after it is filtered (Start initializes again, the same).
    void Awake() override;

    // The settings the static calls use; null until a DebugSystem initialized.
    [[nodiscard]] static const DebugSettings* ActiveSettings() { return _settings.Get(); }

    // Editor-set.
    Platform::Ref<const DebugSettings> Settings;

private:
    static void Write(std::string_view text, bool isWarning, bool isText);

    static inline thread_local Platform::Ref<const DebugSettings> _settings;
};

}  // namespace Keystack::Systems::Debugging
