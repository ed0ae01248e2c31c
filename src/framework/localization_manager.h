#pragma once
// Holds the texts of one language and answers lookups by key. The language is chosen once — the
// designer's override, else the stored "ChoosenLanguageIndex", else the device's language, which is
// then stored — and loaded from every text file of Localization/<Language>/.
//
// Beyond the plain lookup:
// - a language the game ships no texts for (French on a French phone) is remembered as chosen but
//   shows the English texts, with one line saying so, instead of a screen of missing-text marks;
// - a key that is not loaded shows missingTextString and is logged once per key;
// - the testers' pseudo-language (`--pseudo-locale`, or `pseudoLocalization` on the object) shows
//   every English text about 40 % longer with accented letters (pseudo_locale.h);
// - labels created before the service's first frame (a level loaded right after the boot scene)
//   load the texts on first lookup; Initialize then keeps them.

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/singleton.h"
#include "framework/system_language.h"

namespace Keystack::Systems::Localization {

class LocalizationManager final : public Miscellaneous::Singleton<LocalizationManager> {
public:
    IRONVALE_COMPONENT(LocalizationManager, Miscellaneous::Singleton<LocalizationManager>)
    static void Reflect(Platform::Reflector& r);

    static constexpr const char* ChoosenLanguageIndexKey = "ChoosenLanguageIndex";
    // Whose texts stand in for a language the game does not ship.
    static constexpr SystemLanguage FallbackLanguage = SystemLanguage::English;

    // Loads the current language unless a lookup already did.
    void Initialize() override;
    void LoadLocalizedText() { ChangeLanguage(GetCurrentLanguage()); }
    // Loads that language and stores it as the chosen one.
    void ChangeLanguage(SystemLanguage language);

    // The text for `key`, or missingTextString when no text is loaded for it.
    [[nodiscard]] std::string GetLocalizedValue(std::string_view key);

    [[nodiscard]] SystemLanguage GetCurrentLanguage() const;
    // The override, else the device's language (never the stored one).
    [[nodiscard]] SystemLanguage GetFirstLanguage() const;
    [[nodiscard]] bool CurrentLanguageIs(SystemLanguage language) const { return language == currentLang; }
    [[nodiscard]] bool HasLocalizationFileForLanguage(SystemLanguage language) const;

    [[nodiscard]] SystemLanguage CurrentLanguage() const { return currentLang; }
    // The language whose files were read: English when the current one has none.
    [[nodiscard]] SystemLanguage LoadedTextsLanguage() const { return _loadedFrom; }
    [[nodiscard]] size_t LoadedCount() const { return localizedText.size(); }

    // The testers' switch for the whole run (`--pseudo-locale`), set up before the engine like the
    // assets directory and kept for the thread; read at every lookup.
    static void SetPseudoLocale(bool on) { _pseudoFromCommandLine = on; }
    [[nodiscard]] bool PseudoLocaleOn() const { return _pseudoFromCommandLine || pseudoLocalization; }

    // Editor-set.
    bool overrideLocalization = false;
    SystemLanguage overrideLocIndex = SystemLanguage::English;
    std::string missingTextString = "%NOTFOUND%";
    bool pseudoLocalization = false;

private:
    std::unordered_map<std::string, std::string> localizedText;
    SystemLanguage currentLang = SystemLanguage::Unknown;
    SystemLanguage _loadedFrom = SystemLanguage::Unknown;
    bool _loaded = false;
    std::set<std::string, std::less<>> _reportedMissing;

    static inline thread_local bool _pseudoFromCommandLine = false;
};

}  // namespace Keystack::Systems::Localization
