/*
 * Every LocalizationKey built from a text adds it to one shared list, which Declared returns.
 */
#include "framework/localization_key.h"

namespace Keystack::Systems::Localization {

namespace {
std::vector<std::string>& Registry() {
    // Built on first use, because keys at namespace scope in other files may be constructed before
    // this file's own statics.
    static std::vector<std::string> keys;
    return keys;
}
}  // namespace

LocalizationKey::LocalizationKey(std::string_view key) : _key(key) { Registry().push_back(_key); }

const std::vector<std::string>& LocalizationKey::Declared() { return Registry(); }

}  // namespace Keystack::Systems::Localization
