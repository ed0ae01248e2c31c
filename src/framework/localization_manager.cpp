/*
 * Loads the texts of one language into a map and answers lookups from it. Initialize or the first
 * GetLocalizedValue, whichever comes first, starts the load, and _loaded keeps the other from
 * repeating it. GetCurrentLanguage picks the language and ChangeLanguage reads it, keeping the
 * chosen language, which goes into the prefs, apart from the source language whose files are used.
 */
#include "framework/localization_manager.h"

#include "framework/debug_system.h"
#include "framework/localization_data.h"
#include "framework/pseudo_locale.h"
#include "platform/assets/asset_store.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace Keystack::Systems::Localization {

using Debugging::DebugSystem;

void LocalizationManager::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("overrideLocalization", &LocalizationManager::overrideLocalization);
    r.Field("overrideLocIndex", &LocalizationManager::overrideLocIndex);
    r.Field("missingTextString", &LocalizationManager::missingTextString);
    r.Field("pseudoLocalization", &LocalizationManager::pseudoLocalization);
}

void LocalizationManager::Initialize() {
    if (!_loaded) LoadLocalizedText();
}

SystemLanguage LocalizationManager::GetCurrentLanguage() const {
    // The prefs are not touched here, but LoadLocalizedText passes the override on to
    // ChangeLanguage, which stores it as the chosen language.
    if (overrideLocalization) return overrideLocIndex;
    if (Platform::Prefs::HasKey(ChoosenLanguageIndexKey))
        return LanguageFromIndex(Platform::Prefs::GetInt(ChoosenLanguageIndexKey));
    const SystemLanguage device = DeviceLanguage();
    // Although the method is const, its first call without a stored choice writes one. From then
    // on a change of the device's language has no effect on the result.
    Platform::Prefs::SetInt(ChoosenLanguageIndexKey, static_cast<int32_t>(device));
    return device;
}

SystemLanguage LocalizationManager::GetFirstLanguage() const {
    return overrideLocalization ? overrideLocIndex : DeviceLanguage();
}

// One .json file is enough and its content is not looked at; a missing folder sets ec and gives
// false.
bool LocalizationManager::HasLocalizationFileForLanguage(SystemLanguage language) const {
    std::error_code ec;
    const auto folder = Platform::AssetStore::Root() / LanguageFolder(LanguageName(language));
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") return true;
    return false;
}

void LocalizationManager::ChangeLanguage(SystemLanguage language) {
    localizedText.clear();
    // Cleared with the texts, so a key missing in the new language too is logged again.
    _reportedMissing.clear();
    currentLang = language;
    // Set even if no text gets loaded below; otherwise every lookup would read the folder again.
    _loaded = true;
    Platform::Prefs::SetInt(ChoosenLanguageIndexKey, static_cast<int32_t>(language));

    // With French chosen and no French files, currentLang and the stored index stay French while
    // source and _loadedFrom become English. English itself is not checked for files: without them
    // the map stays empty and lookups return missingTextString.
    SystemLanguage source = language;
    if (PseudoLocaleOn()) {
        source = FallbackLanguage;
        Platform::Log::Info(Platform::Format(
            "Localization Manager - pseudo-language: {0} texts, lengthened and accented", LanguageName(source)));
    } else if (language != FallbackLanguage && !HasLocalizationFileForLanguage(language)) {
        source = FallbackLanguage;
        Platform::Log::Warning(Platform::Format(
            "Localization Manager - the game has no {0} texts; showing {1} texts (the chosen language stays {0})",
            LanguageName(language), LanguageName(source)));
    }
    _loadedFrom = source;
    LanguageTexts texts = ReadLanguageTexts(Platform::AssetStore::Root(), LanguageName(source));
    for (const Platform::ContentProblem& problem : texts.problems) Platform::Log::Error("Content: " + problem.ToString());
    // Each key is already unique in items, so no emplace is dropped, and texts is local, so its
    // strings can be moved out.
    for (LocalizationItem& item : texts.items) localizedText.emplace(std::move(item.key), std::move(item.value));
}

std::string LocalizationManager::GetLocalizedValue(std::string_view key) {
    if (!_loaded) LoadLocalizedText();
    const auto found = localizedText.find(std::string(key));
    if (found == localizedText.end()) {
        if (_reportedMissing.emplace(key).second)
            Platform::Log::Warning(Platform::Format("Localization Manager - no text for key |{0}| in {1}; showing {2}",
                                                    key, LanguageName(_loadedFrom), missingTextString));
        return missingTextString;
    }
    // The switch is read here at each lookup, but the source language only in ChangeLanguage.
    // Turning it on after a load therefore accents the texts already loaded, in whatever language
    // they are.
    return PseudoLocaleOn() ? PseudoLocalize(found->second) : found->second;
}

}  // namespace Keystack::Systems::Localization

IRONVALE_REGISTER_COMPONENT(Keystack::Systems::Localization::LocalizationManager)
