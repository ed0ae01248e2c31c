/*
 * Turns a language's folder of JSON files into one list of items and one list of problems.
 * ReadLanguageTexts collects and sorts the files, then passes each text to AddLanguageFile, which
 * appends to the same LanguageTexts. Its firstOf map carries over from file to file, so a repeated
 * key is caught across files too. Bad content is recorded as a problem and the reading goes on.
 */
#include "framework/localization_data.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "platform/assets/asset_store.h"
#include "platform/assets/json.h"
#include "platform/core/format.h"

namespace Keystack::Systems::Localization {

std::string LanguageFolder(std::string_view languageName) {
    return "resources/Localization/" + std::string(languageName);
}

std::vector<std::string> LanguagesWithTexts(const std::filesystem::path& assetsRoot) {
    std::vector<std::string> names;
    // With the error_code overloads a missing folder throws nothing: ec is set, the loop does not
    // start and the result is empty.
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(assetsRoot / "resources/Localization", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->is_directory(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

LanguageTexts ReadLanguageTexts(const std::filesystem::path& assetsRoot, std::string_view languageName) {
    LanguageTexts out;
    const std::string folder = LanguageFolder(languageName);
    std::vector<std::filesystem::path> files;
    // A missing folder ends as no files, no items and no problem line, so a caller that cares has
    // to look at the files count.
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(assetsRoot / folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    // Directory order is unspecified. Sorting makes the load order stable, and with it which of
    // two equal keys counts as the first and is kept.
    std::sort(files.begin(), files.end());

    for (const auto& path : files) {
        const std::string relative = folder + "/" + path.filename().string();
        std::string text;
        if (!Platform::AssetStore::ReadFile(path, text)) {
            out.problems.push_back({relative, "", "cannot be read", false});
            continue;
        }
        AddLanguageFile(out, text, relative, languageName);
    }
    return out;
}

void AddLanguageFile(LanguageTexts& out, std::string_view text, const std::string& relative,
                     std::string_view languageName) {
    auto problem = [&](std::string jsonPath, std::string message) {
        out.problems.push_back({relative, std::move(jsonPath), std::move(message), false});
    };
    std::string error;
    const auto document = Platform::JsonDocument::Parse(text, &error);
    if (!document) {
        problem("", error);
        return;
    }
    // Counted as soon as the text parses: a JSON file of the wrong shape is included, one that is
    // not JSON is not.
    ++out.files;
    const Platform::JsonNode root = document->Root();
    const Platform::JsonNode items = root.IsObject() ? root.Get("items") : Platform::JsonNode();
    if (!items.IsArray()) {
        problem(root.IsObject() ? "items" : "", "a text file is {\"items\": [{\"key\": …, \"value\": …}, …]}");
        return;
    }
    for (size_t i = 0; i < items.Size(); ++i) {
        const Platform::JsonNode item = items.At(i);
        const std::string where = "items[" + std::to_string(i) + "]";
        const auto key = item.IsObject() ? item.Get("key").AsString() : std::nullopt;
        const auto value = item.IsObject() ? item.Get("value").AsString() : std::nullopt;
        // An empty value is accepted as a text, while an empty key is refused.
        if (!key || key->empty() || !value) {
            problem(where, "an item has a non-empty text \"key\" and a text \"value\"");
            continue;
        }
        // items.size() is the index this item will get, so nothing may be added to items between
        // here and the push_back below. For a known key emplace changes nothing and first leads to
        // the earlier item, whose file and index go into the message.
        const auto [first, inserted] = out.firstOf.emplace(*key, out.items.size());
        if (!inserted) {
            const LocalizationItem& earlier = out.items[first->second];
            problem(where + ".key", "key '" + *key + "' is given twice in " + std::string(languageName) + " (first at " +
                                        earlier.file + ": items[" + std::to_string(earlier.index) +
                                        "]); the first is kept");
            continue;
        }
        out.items.push_back({*key, *value, relative, i});
    }
}

std::vector<int> Placeholders(std::string_view text) {
    std::set<int> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        // Reads at most six digits, so number stays within 999999 and cannot overflow. "{12}"
        // gives 12; "{}" has no digit, "{0:x}" has no brace right after its digits and a
        // seven-digit run stops before its last digit, so none of these is counted.
        size_t j = i + 1;
        int number = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - i <= 6) number = number * 10 + (text[j++] - '0');
        if (j > i + 1 && j < text.size() && text[j] == '}') found.insert(number);
    }
    return {found.begin(), found.end()};
}

}  // namespace Keystack::Systems::Localization
