#pragma once
// What check-content asks of the framework's content beyond what the reader already reports
// (unknown event, sound or action names are refused while reading).
//
// Bindings: an action of kind None (it stops every later binding from being made), a resource kind
// the registry does not have, a sound the sound table has no clips for, and chains of bindings that
// raise each other for ever.
//
// Texts: a key missing from one of the languages, a key no scene, template or code uses, a key used
// by a LocalizedText that no language has, different placeholders ({0}) for one key in two
// languages, and the file problems of the loader (bad files, repeated keys).

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/reflection.h"

namespace Keystack::Systems::GameLogic {
class GameLogicSettings;
}
namespace Keystack::Systems::Sound {
class SoundSettings;
}
namespace Keystack::Systems::Localization {
struct LanguageTexts;
}

namespace Keystack::Systems::ContentChecks {

// `sounds` may be null (no clip check then).
[[nodiscard]] std::vector<Platform::ContentProblem> CheckBindings(const GameLogic::GameLogicSettings& settings,
                                                                  const Sound::SoundSettings* sounds);

// A key some other content names (a level's tutorialString): used, and it must have a text.
struct KeyReference {
    std::string File;
    std::string JsonPath;
    std::string Key;
};

// The texts of the languages (by folder name) held against each other: a key missing from a
// language, placeholders that differ from the first language's, a key `used` does not name.
[[nodiscard]] std::vector<Platform::ContentProblem> CompareLanguages(
    const std::map<std::string, Localization::LanguageTexts>& languages,
    const std::set<std::string, std::less<>>& used);

[[nodiscard]] std::vector<Platform::ContentProblem> CheckTexts(const std::filesystem::path& assetsRoot,
                                                               const std::vector<KeyReference>& named = {});

}  // namespace Keystack::Systems::ContentChecks
