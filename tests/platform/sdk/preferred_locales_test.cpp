#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/preferred_locales.h"

namespace {

using Platform::Sdk::PreferredLocale;
using Platform::Sdk::PreferredLocales;

constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// The locale environment set to exactly `values` (in kVariables' order; null: unset) while alive.
class LocaleEnvironment {
public:
    explicit LocaleEnvironment(const std::vector<const char*>& values) {
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            const char* old = std::getenv(kVariables[i]);
            _saved.emplace_back(old != nullptr, old != nullptr ? old : "");
            if (i < values.size() && values[i] != nullptr) setenv(kVariables[i], values[i], 1);
            else unsetenv(kVariables[i]);
        }
    }
    ~LocaleEnvironment() {
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            if (_saved[i].first) setenv(kVariables[i], _saved[i].second.c_str(), 1);
            else unsetenv(kVariables[i]);
        }
    }

private:
    std::vector<std::pair<bool, std::string>> _saved;
};

std::string Describe(const std::vector<PreferredLocale>& locales) {
    std::string out;
    for (const PreferredLocale& l : locales) out += (out.empty() ? "" : " ") + l.Language + "/" + l.Country;
    return out;
}

// The language list comes first, then the first of LC_ALL, LC_MESSAGES, LANG that is set; codesets
// and modifiers go, "C" and "POSIX" name nothing, and nothing is listed twice.
TEST(PreferredLocales, ReadFromTheLocaleEnvironment) {
    struct Case {
        std::vector<const char*> Environment;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        const char* Expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{nullptr, nullptr, nullptr, "C.UTF-8"}, ""},
        {{nullptr, nullptr, nullptr, "POSIX"}, ""},
        {{nullptr, nullptr, nullptr, "ru_RU.UTF-8"}, "ru/RU"},
        {{nullptr, nullptr, nullptr, "de"}, "de/"},
        {{nullptr, "fr_CA.UTF-8", "it_IT", "de_DE"}, "fr/CA"},
        {{nullptr, "", "it_IT.UTF-8", "de_DE"}, "it/IT"},
        {{"pt_BR:pt:en", nullptr, nullptr, "pt_BR.UTF-8"}, "pt/BR pt/ en/"},
        {{"sr@latin::EN_gb", nullptr, nullptr, "C"}, "sr/ en/gb"},
        {{"zh_Hant", nullptr, nullptr, "en_US.UTF-8"}, "zh/Hant en/US"},
    };
    for (const Case& c : cases) {
        LocaleEnvironment environment(c.Environment);
        EXPECT_EQ(Describe(PreferredLocales()), c.Expected) << "LANGUAGE=" << (c.Environment.empty() || !c.Environment[0] ? "" : c.Environment[0]);
    }
}

// A stand-in list answers instead of the environment while it is set.
TEST(PreferredLocales, TheOverrideStandsInForTheDevice) {
    LocaleEnvironment environment({nullptr, nullptr, nullptr, "ru_RU.UTF-8"});
    Platform::Sdk::SetPreferredLocalesOverride(std::vector<PreferredLocale>{{"ja", "JP"}});
    EXPECT_EQ(Describe(PreferredLocales()), "ja/JP");
    Platform::Sdk::SetPreferredLocalesOverride(std::nullopt);
    EXPECT_EQ(Describe(PreferredLocales()), "ru/RU");
}

}  // namespace
