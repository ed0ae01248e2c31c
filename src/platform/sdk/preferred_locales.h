#pragma once
// The device's preferred languages, most preferred first, as the operating system reports them
// (on a desktop: the LANGUAGE / LC_ALL / LC_MESSAGES / LANG settings).

#include <optional>
#include <string>
#include <vector>

namespace Platform::Sdk {

struct PreferredLocale {
    std::string Language;  // ISO 639 code, lower case: "en", "ru", "zh"
    std::string Country;   // ISO 3166 code or script, may be empty: "US", "RU", "Hant"
};

// Asked of the system each call; empty when it names none.
[[nodiscard]] std::vector<PreferredLocale> PreferredLocales();

// Tests and tools stand in for the device: while set, PreferredLocales answers this list. Kept
// for the calling thread until its engine ends.
void SetPreferredLocalesOverride(std::optional<std::vector<PreferredLocale>> locales);

}  // namespace Platform::Sdk
