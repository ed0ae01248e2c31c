#pragma once
// Which debug lines reach the log: a master switch, a keyword filter (a line must contain one of
// the enabled keywords) and an exclusion filter (a line must contain none of the excluded words).

#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"

namespace Keystack::Systems::Debugging {

struct ConsoleModeElement {
    bool enabled = false;
    std::string key;

    static void Reflect(Platform::Reflector& r);
};

class DebugSettings final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(DebugSettings, Platform::SettingsAsset)

    static void Reflect(Platform::Reflector& r);

    bool enableConsole = false;
    bool enableFilter = false;
    std::vector<ConsoleModeElement> keywords;
    bool enableExceptFilter = false;
    std::vector<std::string> consoleExceptWords;

    // Whether a text line passes both filters (the master switch is not looked at here).
    [[nodiscard]] bool Passes(std::string_view message) const;
};

}  // namespace Keystack::Systems::Debugging
