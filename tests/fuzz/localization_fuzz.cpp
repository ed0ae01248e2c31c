// Feeds arbitrary bytes to the reader of the languages' text files and to what their texts go
// through before they are shown: the bytes are cut at NUL bytes into English/a.json,
// Russian/a.json and English/b.json, read as the game and check-content read them, the languages
// are compared as check-content compares them, and every text is pseudo-localized and formatted
// with arguments ({0}). Whatever the bytes: problems reported, never a crash or undefined
// behaviour; each key is kept once (its first text), and the pseudo-language keeps a text's
// placeholders and brackets and never shortens it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "framework/content_checks.h"
#include "framework/localization_data.h"
#include "framework/pseudo_locale.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/ui/utf8.h"

namespace {

using namespace Keystack::Systems::Localization;

struct File {
    const char* Language;
    const char* Path;
};
constexpr File kFiles[] = {{"English", "resources/Localization/English/a.json"},
                           {"Russian", "resources/Localization/Russian/a.json"},
                           {"English", "resources/Localization/English/b.json"}};

// Stops the run with the input that broke a rule the game relies on.
void Require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Platform::LogCapture& quiet = *new Platform::LogCapture;  // never destroyed: it ends with the thread
    quiet.Clear();

    std::map<std::string, LanguageTexts> languages;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const File& file : kFiles) {
        const size_t cut = rest.find('\0');
        AddLanguageFile(languages[file.Language], rest.substr(0, cut), file.Path, file.Language);
        if (cut == std::string_view::npos) break;
        rest = rest.substr(cut + 1);
    }

    std::set<std::string, std::less<>> used;
    for (const auto& [language, texts] : languages) {
        Require(texts.firstOf.size() == texts.items.size());
        for (size_t i = 0; i < texts.items.size(); ++i) {
            const LocalizationItem& item = texts.items[i];
            const auto first = texts.firstOf.find(item.key);
            Require(first != texts.firstOf.end() && first->second == i);
            if (i % 2 == 0) used.insert(item.key);

            const std::string shown = PseudoLocalize(item.value);
            Require(shown.size() >= 2 && shown.front() == '[' && shown.back() == ']');
            Require(Placeholders(shown) == Placeholders(item.value));
            Require(Platform::UI::Utf8::Length(shown) >= Platform::UI::Utf8::Length(item.value));
            // A placeholder without an argument stays as written.
            Require(Platform::Format(item.value) == item.value);
            (void)Platform::Format(item.value, 7, "seven", 7.5f, item.key);
            (void)Platform::Format(shown, item.value);
        }
    }
    (void)Keystack::Systems::ContentChecks::CompareLanguages(languages, used);
    quiet.Clear();
    return 0;
}
