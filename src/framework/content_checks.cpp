/*
 * Collects mistakes in event bindings and localized texts as a list of problems, going on after
 * each one it finds. The binding check looks at the actions one by one, notes which event raises
 * which, then searches that graph for loops. The text check loads the languages, gathers the keys
 * that code, scenes, templates and the caller name, and only then compares the languages, since a
 * key can be called unused only against the full set.
 */
#include "framework/content_checks.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "framework/game_logic_settings.h"
#include "framework/global_events_system.h"
#include "framework/localization_data.h"
#include "framework/localization_key.h"
#include "framework/resource.h"
#include "framework/sound_settings.h"
#include "framework/string_hash.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/json.h"

namespace Keystack::Systems::ContentChecks {

using GameLogic::GlobalEventBindingType;
using GlobalEvents::GlobalEventsSystem;
using GlobalEvents::GlobalEventType;
using Platform::ContentProblem;

namespace {
// Numbers 0 and 2 become "{0}, {2}"; an empty list becomes "none", so the message still reads as a
// sentence.
std::string JoinNumbers(const std::vector<int>& numbers) {
    std::string out;
    for (int n : numbers) out += (out.empty() ? "{" : ", {") + std::to_string(n) + "}";
    return out.empty() ? "none" : out;
}
}  // namespace

std::vector<ContentProblem> CheckBindings(const GameLogic::GameLogicSettings& settings,
                                          const Sound::SoundSettings* sounds) {
    std::vector<ContentProblem> problems;
    const std::string file = settings.AssetPath() + ".json";
    auto error = [&](std::string path, std::string message) {
        problems.push_back({file, std::move(path), std::move(message), false});
    };
    const auto& kinds = Resources::KnownResourceKinds();
    // The ordered containers keep the walk below, and so the report, in a stable order. The set
    // folds two actions that raise the same event into one edge.
    std::map<GlobalEventType, std::set<GlobalEventType>> raises;  // event → events its bindings raise
    for (size_t b = 0; b < settings.eventBindings.size(); ++b) {
        const auto& binding = settings.eventBindings[b];
        for (size_t a = 0; a < binding.actions.size(); ++a) {
            const auto& action = binding.actions[a];
            const std::string at = "eventBindings[" + std::to_string(b) + "].actions[" + std::to_string(a) + "]";
            switch (action.type) {
                case GlobalEventBindingType::None:
                    error(at + ".type", "an action of kind None: it and every binding after it are not made");
                    break;
                case GlobalEventBindingType::PlaySound:
                    // A value without a name comes back as its bare number, so equality with that
                    // number's text means the sound is unknown. With no sound table this is the
                    // only sound test.
                    if (Sound::IdentifierName(action.sound) == std::to_string(static_cast<int32_t>(action.sound)))
                        error(at + ".sound", "PlaySound names no sound the game has");
                    else if (sounds != nullptr &&
                        std::none_of(sounds->sounds.begin(), sounds->sounds.end(), [&](const Sound::SoundElement& e) {
                            // The enum value is compared with the hash of the entry's name. An
                            // entry that matches but has no clips counts as missing.
                            return Miscellaneous::StringHash(e.name) == static_cast<int32_t>(action.sound) &&
                                   !e.clips.empty();
                        }))
                        error(at + ".sound", "sound '" + Sound::IdentifierName(action.sound) + "' has no clips in " +
                                                 sounds->AssetPath());
                    break;
                case GlobalEventBindingType::AddResource:
                case GlobalEventBindingType::SetResource:
                    if (std::find(kinds.begin(), kinds.end(), action.resourceValue.resourceType) == kinds.end()) {
                        std::string known;
                        for (auto kind : kinds) known += (known.empty() ? "" : ", ") + std::string(kind);
                        error(at + ".resourceValue.resourceType", "unknown resource '" +
                                                                      action.resourceValue.resourceType +
                                                                      "' (one of: " + known + ")");
                    }
                    break;
                case GlobalEventBindingType::InvokeGlobalEvent:
                    raises[binding.globalEventType].insert(action.invokeEventType);
                    break;
                case GlobalEventBindingType::PlayMusic:
                case GlobalEventBindingType::DebugMessage: break;
            }
        }
    }
    // Every chain that comes back to where it started, reported once from its smallest event.
    std::set<std::string> reported;
    std::vector<GlobalEventType> chain;
    // Walks the raises depth first, with `chain` as the path so far. If LevelVictory (2) and
    // XPChanged (5) raise each other, the walk from 2 holds 2, 5, meets 2 again and reports
    // "LevelVictory -> XPChanged -> LevelVictory"; the walk from 5 finds 2 smaller than its own
    // start and stays silent.
    std::function<void(GlobalEventType)> walk = [&](GlobalEventType type) {
        // Looking before pushing ends the recursion: an event already on the chain is not entered
        // again.
        if (const auto again = std::find(chain.begin(), chain.end(), type); again != chain.end()) {
            if (*std::min_element(again, chain.end()) != *again) return;
            std::string text;
            for (auto it = again; it != chain.end(); ++it) text.append(GlobalEventsSystem::TypeName(*it)).append(" -> ");
            text.append(GlobalEventsSystem::TypeName(type));
            // A loop can be met from several starts, as in 1 -> 2 -> 5 -> 2 and 2 -> 5 -> 2. The
            // text begins at the repeated event both times, so the set drops the second.
            if (reported.insert(text).second)
                error("eventBindings", "bindings raise each other for ever: " + text +
                                           " (the game stops the inner raise and logs it)");
            return;
        }
        const auto next = raises.find(type);
        if (next == raises.end()) return;
        chain.push_back(type);
        for (GlobalEventType target : next->second) walk(target);
        // Sibling branches must see only their own ancestors; left on the chain, an event that two
        // branches share would look like a loop.
        chain.pop_back();
    };
    for (const auto& [type, targets] : raises) walk(type);
    return problems;
}

namespace {
// Keys named by LocalizedText components anywhere in a scene or template document.
void CollectUsedKeys(const Platform::JsonNode& node, std::set<std::string>& used) {
    if (node.IsArray()) {
        for (size_t i = 0; i < node.Size(); ++i) CollectUsedKeys(node.At(i), used);
        return;
    }
    if (!node.IsObject()) return;
    if (node.Get("type").AsString() == std::optional<std::string>("LocalizedText"))
        if (const auto key = node.Get("key").AsString(); key && !key->empty()) used.insert(*key);
    // Runs for a LocalizedText too, so components nested inside its values are also found.
    for (size_t i = 0; i < node.Size(); ++i) CollectUsedKeys(node.ValueAt(i), used);
}
}  // namespace

// For each key the yardstick is the first language, in folder name order, that has it. If "de" has
// {0} and "en" has {0} and {1}, the problem is filed against the "en" item and quotes both lists.
// An unused key is reported once, at that first language's item, not once per language.
std::vector<ContentProblem> CompareLanguages(const std::map<std::string, Localization::LanguageTexts>& languages,
                                             const std::set<std::string, std::less<>>& used) {
    std::vector<ContentProblem> problems;
    // key → language → item
    std::map<std::string, std::map<std::string, const Localization::LocalizationItem*>> byKey;
    // The pointers lead into `languages`, which must outlive this map. A key repeated within one
    // language keeps its last item here.
    for (const auto& [language, texts] : languages)
        for (const auto& item : texts.items) byKey[item.key][language] = &item;

    for (const auto& [key, texts] : byKey) {
        const auto& [firstLanguage, first] = *texts.begin();
        for (const auto& [language, unused] : languages)
            if (!texts.contains(language))
                problems.push_back({Localization::LanguageFolder(language), "",
                                    "key '" + key + "' is missing (" + first->file + " has it)", false});
        const std::vector<int> expected = Localization::Placeholders(first->value);
        for (const auto& [language, item] : texts) {
            const std::vector<int> found = Localization::Placeholders(item->value);
            if (found != expected)
                problems.push_back({item->file, "items[" + std::to_string(item->index) + "].value",
                                    "key '" + key + "' has placeholders " + JoinNumbers(found) + ", " + firstLanguage +
                                        " has " + JoinNumbers(expected),
                                    false});
        }
        if (!used.contains(key))
            problems.push_back({first->file, "items[" + std::to_string(first->index) + "].key",
                                "key '" + key + "' is used by no LocalizedText in a scene or template and declared by "
                                                "no code (LocalizationKey)",
                                false});
    }
    return problems;
}

std::vector<ContentProblem> CheckTexts(const std::filesystem::path& assetsRoot, const std::vector<KeyReference>& named) {
    std::vector<ContentProblem> problems;
    std::map<std::string, Localization::LanguageTexts> languages;
    for (const std::string& language : Localization::LanguagesWithTexts(assetsRoot)) {
        Localization::LanguageTexts texts = Localization::ReadLanguageTexts(assetsRoot, language);
        problems.insert(problems.end(), texts.problems.begin(), texts.problems.end());
        languages.emplace(language, std::move(texts));
    }

    // Keys declared in code only count as used; the search for keys without any text further down
    // covers those from content files and from `named`.
    std::set<std::string, std::less<>> used(Localization::LocalizationKey::Declared().begin(),
                                            Localization::LocalizationKey::Declared().end());
    std::vector<std::pair<std::string, std::set<std::string>>> usedIn;  // file → keys, for missing-key lines
    for (const char* folder : {"scenes", "templates"}) {
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        // The error_code overloads keep a missing folder from throwing: the loop ends and the
        // files gathered so far, perhaps none, are still read.
        for (auto it = std::filesystem::recursive_directory_iterator(assetsRoot / folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
        // Directory iteration has no fixed order; sorting keeps the problem list the same from run
        // to run.
        std::sort(files.begin(), files.end());
        for (const auto& path : files) {
            std::string text;
            if (!Platform::AssetStore::ReadFile(path, text)) continue;
            const auto document = Platform::JsonDocument::Parse(text);
            if (!document) continue;  // the scene or template check reports it
            std::set<std::string> keys;
            CollectUsedKeys(document->Root(), keys);
            // Copied into the common set first, because the next statement moves `keys` away.
            used.insert(keys.begin(), keys.end());
            usedIn.emplace_back(path.lexically_relative(assetsRoot).generic_string(), std::move(keys));
        }
    }

    for (const KeyReference& reference : named) used.insert(reference.Key);

    // Must come after every insert into `used`, or keys named by a later source would be reported
    // as unused.
    const std::vector<ContentProblem> compared = CompareLanguages(languages, used);
    problems.insert(problems.end(), compared.begin(), compared.end());
    // One language with the key is enough here; its absence from the others is already reported by
    // CompareLanguages.
    auto hasText = [&](const std::string& key) {
        return std::any_of(languages.begin(), languages.end(),
                           [&](const auto& language) { return language.second.firstOf.contains(key); });
    };
    // With no languages loaded, each key in use would be reported as lacking text, so the search
    // is skipped.
    if (!languages.empty()) {
        for (const auto& [file, keys] : usedIn)
            for (const std::string& key : keys)
                if (!hasText(key))
                    problems.push_back(
                        {file, "", "LocalizedText key '" + key + "' has no text in any language", false});
        for (const KeyReference& reference : named)
            if (!hasText(reference.Key))
                problems.push_back({reference.File, reference.JsonPath,
                                    "key '" + reference.Key + "' has no text in any language", false});
    }
    return problems;
}

}  // namespace Keystack::Systems::ContentChecks
