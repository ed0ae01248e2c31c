#pragma once
// Reading the text files of one language: every .json file under
// assets/resources/Localization/<Language>/, in name order, each {"items": [{"key": …, "value": …}]}.
// A key occurs once per language; the game and check-content read the files the same way.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/system_language.h"
#include "platform/assets/reflection.h"

namespace Keystack::Systems::Localization {

struct LocalizationItem {
    std::string key;
    std::string value;
    std::string file;  // relative to the assets root, for problem lines
    size_t index = 0;  // position in its file's items
};

struct LanguageTexts {
    std::vector<LocalizationItem> items;  // in load order, each key once (the first kept)
    std::vector<Platform::ContentProblem> problems;
    size_t files = 0;
    std::unordered_map<std::string, size_t> firstOf;  // key → its place in items
};

// "resources/Localization/Russian"
[[nodiscard]] std::string LanguageFolder(std::string_view languageName);
// The folders under resources/Localization/ of this assets root, in name order.
[[nodiscard]] std::vector<std::string> LanguagesWithTexts(const std::filesystem::path& assetsRoot);
// Every file of one language's folder. A file that is not JSON or not shaped as above is left out
// with one problem line; a malformed item or a repeated key is left out, the rest is kept.
[[nodiscard]] LanguageTexts ReadLanguageTexts(const std::filesystem::path& assetsRoot, std::string_view languageName);
// One file's text read into `texts` the same way (`relative`: the file's path from the assets root,
// for problem lines); a key `texts` already has is a repeated key.
void AddLanguageFile(LanguageTexts& texts, std::string_view text, const std::string& relative,
                     std::string_view languageName);

// The placeholder numbers in a text ("{0} of {1}" → 0, 1), sorted, each once.
[[nodiscard]] std::vector<int> Placeholders(std::string_view text);

}  // namespace Keystack::Systems::Localization
