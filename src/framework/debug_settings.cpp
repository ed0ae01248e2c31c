/*
 * Exposes the debug filter settings to content by field name and decides whether a text line may
 * be logged. The keyword filter runs first and the exclusion filter can only take away what it let
 * through.
 */
#include "framework/debug_settings.h"

namespace Keystack::Systems::Debugging {

void ConsoleModeElement::Reflect(Platform::Reflector& r) {
    r.Field("enabled", &ConsoleModeElement::enabled);
    r.Field("key", &ConsoleModeElement::key);
}

void DebugSettings::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("enableConsole", &DebugSettings::enableConsole);
    r.Field("enableFilter", &DebugSettings::enableFilter);
    r.Field("keywords", &DebugSettings::keywords);
    r.Field("enableExceptFilter", &DebugSettings::enableExceptFilter);
    r.Field("consoleExceptWords", &DebugSettings::consoleExceptWords);
}

// Matching is a case-sensitive substring search. With the keyword filter on and no enabled,
// non-empty keyword, nothing passes. Given keyword "Sound" and excluded word "loop", "Sound start"
// passes and "Sound loop" does not.
bool DebugSettings::Passes(std::string_view message) const {
    bool pass = !enableFilter;
    if (enableFilter) {
        for (const ConsoleModeElement& keyword : keywords) {
            // An enabled keyword with an empty key would match every line; it matches none.
            if (keyword.enabled && !keyword.key.empty() && message.find(keyword.key) != std::string_view::npos) {
                pass = true;
                break;
            }
        }
    }
    if (pass && enableExceptFilter) {
        for (const std::string& word : consoleExceptWords) {
            if (!word.empty() && message.find(word) != std::string_view::npos) return false;
        }
    }
    return pass;
}

}  // namespace Keystack::Systems::Debugging

IRONVALE_REGISTER_ASSET(Keystack::Systems::Debugging::DebugSettings)
