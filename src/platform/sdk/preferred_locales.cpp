#include "platform/sdk/preferred_locales.h"

#include <SDL.h>

#include <cctype>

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
}  // namespace

std::vector<PreferredLocale> PreferredLocales() {
    if (Override()) return *Override();
    std::vector<PreferredLocale> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) return out;
    for (const SDL_Locale* l = locales; l->language != nullptr; ++l)
        out.push_back({Lower(l->language), l->country != nullptr ? l->country : ""});
    SDL_free(locales);
    return out;
}

void SetPreferredLocalesOverride(std::optional<std::vector<PreferredLocale>> locales) { Override() = std::move(locales); }

}  // namespace Platform::Sdk
