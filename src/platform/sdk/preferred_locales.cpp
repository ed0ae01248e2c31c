#include "platform/sdk/preferred_locales.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "platform/core/engine_state.h"

namespace Platform::Sdk {

namespace {
// A test hook: engine state, dropped when the engine ends.
std::optional<std::vector<PreferredLocale>>& Override() {
    thread_local std::optional<std::vector<PreferredLocale>> locales;
    return locales;
}
[[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] { Override().reset(); });

std::string Lower(const char* text) {
    std::string out = text != nullptr ? text : "";
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// One locale name ("ru_RU.UTF-8", "sr@latin", "pt_BR") added to `out`: its codeset and modifier
// go, the language is lower-cased, the country follows the underscore. "C" and "POSIX" name no
// language; a locale already listed is not listed again.
void AddLocale(std::string_view name, std::vector<PreferredLocale>& out) {
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return;
    const size_t underscore = name.find('_');
    PreferredLocale locale{Lower(std::string(name.substr(0, underscore)).c_str()),
                           underscore == std::string_view::npos ? std::string() : std::string(name.substr(underscore + 1))};
    if (locale.Language.empty()) return;
    for (const PreferredLocale& known : out)
        if (known.Language == locale.Language && known.Country == locale.Country) return;
    out.push_back(std::move(locale));
}
}  // namespace

std::vector<PreferredLocale> PreferredLocales() {
    if (Override()) return *Override();
    std::vector<PreferredLocale> out;
    // The list of languages, most wanted first, then the locale the messages are shown in.
    if (const char* list = std::getenv("LANGUAGE"); list != nullptr) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            AddLocale(rest.substr(0, colon), out);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        AddLocale(value, out);
        break;
    }
    return out;
}

void SetPreferredLocalesOverride(std::optional<std::vector<PreferredLocale>> locales) { Override() = std::move(locales); }

}  // namespace Platform::Sdk
