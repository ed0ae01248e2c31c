/*
 * Maps languages between their enum values, names, stored integers and locale codes, with Unknown
 * as the common fallback. The name and index lookups search the registered enum list, while
 * DeviceLanguage hands the platform's first preferred locale to LanguageFromLocale.
 */
#include "framework/system_language.h"

#include <cctype>
#include <utility>

#include "platform/sdk/preferred_locales.h"

namespace Keystack::Systems::Localization {

std::string_view LanguageName(SystemLanguage language) {
    for (const auto& [value, name] : Platform::EnumNames<SystemLanguage>::Values)
        if (value == language) return name;
    return "Unknown";
}

// Searches the list instead of casting, so a stored 99 becomes Unknown and not an enum value
// without a name.
SystemLanguage LanguageFromIndex(int32_t index) {
    for (const auto& entry : Platform::EnumNames<SystemLanguage>::Values)
        if (static_cast<int32_t>(entry.first) == index) return entry.first;
    return SystemLanguage::Unknown;
}

SystemLanguage LanguageFromLocale(std::string_view language, std::string_view country) {
    using L = SystemLanguage;
    // Several codes may share a language: "iw" and "in" are the older codes for Hebrew and
    // Indonesian, and "nb" and "nn" both count as Norwegian. "zh" is absent because it needs the
    // region too.
    static constexpr std::pair<std::string_view, L> codes[] = {
        {"af", L::Afrikaans}, {"ar", L::Arabic},     {"eu", L::Basque},     {"be", L::Belarusian},
        {"bg", L::Bulgarian}, {"ca", L::Catalan},    {"cs", L::Czech},      {"da", L::Danish},
        {"nl", L::Dutch},     {"en", L::English},    {"et", L::Estonian},   {"fo", L::Faroese},
        {"fi", L::Finnish},   {"fr", L::French},     {"de", L::German},     {"el", L::Greek},
        {"he", L::Hebrew},    {"iw", L::Hebrew},     {"hu", L::Hungarian},  {"is", L::Icelandic},
        {"id", L::Indonesian}, {"in", L::Indonesian}, {"it", L::Italian},   {"ja", L::Japanese},
        {"ko", L::Korean},    {"lv", L::Latvian},    {"lt", L::Lithuanian}, {"no", L::Norwegian},
        {"nb", L::Norwegian}, {"nn", L::Norwegian},  {"pl", L::Polish},     {"pt", L::Portuguese},
        {"ro", L::Romanian},  {"ru", L::Russian},    {"sh", L::SerboCroatian}, {"sr", L::SerboCroatian},
        {"hr", L::SerboCroatian}, {"bs", L::SerboCroatian}, {"sk", L::Slovak}, {"sl", L::Slovenian},
        {"es", L::Spanish},   {"sv", L::Swedish},    {"th", L::Thai},       {"tr", L::Turkish},
        {"uk", L::Ukrainian}, {"vi", L::Vietnamese},
    };
    std::string code(language);
    // The table is lowercase and compared whole, so "EN" matches but "en-US" does not; the region
    // has to arrive separately. The unsigned char cast keeps tolower defined for bytes above 0x7F.
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (code == "zh") {
        std::string region(country);
        for (char& c : region) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The second part may be a script or a country: "Hant" and "TW" both give Traditional,
        // while "CN", "Hans" or an empty region gives Simplified. The plain Chinese value is never
        // returned here.
        const bool traditional = region == "hant" || region == "tw" || region == "hk" || region == "mo";
        return traditional ? L::ChineseTraditional : L::ChineseSimplified;
    }
    for (const auto& [c, lang] : codes)
        if (c == code) return lang;
    return L::Unknown;
}

SystemLanguage DeviceLanguage() {
    const auto locales = Platform::Sdk::PreferredLocales();
    // Later locales are not tried: when the first has no match the answer is Unknown, even if the
    // second would have one.
    if (locales.empty()) return SystemLanguage::Unknown;
    return LanguageFromLocale(locales.front().Language, locales.front().Country);
}

}  // namespace Keystack::Systems::Localization
