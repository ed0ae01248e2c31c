#pragma once
// A text key that code asks for (not named by any LocalizedText in a scene or template). Declare it
// where it is used, at namespace scope, so check-content knows it is in use:
//
//     const Keystack::Systems::Localization::LocalizationKey kLevelNumber{"hud.level_number"};
//     label.SetText(LocalizationManager::Instance()->GetLocalizedValue(kLevelNumber));

#include <string>
#include <string_view>
#include <vector>

namespace Keystack::Systems::Localization {

class LocalizationKey {
public:
    explicit LocalizationKey(std::string_view key);
    [[nodiscard]] const std::string& Key() const { return _key; }
    operator std::string_view() const { return _key; }  // NOLINT: a key reads as its text

    // Every key declared so, in declaration order (static initialization order across files).
    [[nodiscard]] static const std::vector<std::string>& Declared();

private:
    std::string _key;
};

}  // namespace Keystack::Systems::Localization
