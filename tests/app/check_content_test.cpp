#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/check_content.h"
#include "framework/localization_key.h"

namespace {

struct Scratch {
    std::filesystem::path Root = std::filesystem::temp_directory_path() / ("ironvale-check-" + std::to_string(::getpid()));
    Scratch() {
        std::filesystem::remove_all(Root);
        Write("build_scenes.json", R"({"scenes": ["Level_01"]})");
        Write("project_settings.json", R"({"tags": ["Friend"]})");
    }
    ~Scratch() { std::filesystem::remove_all(Root); }
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((Root / relative).parent_path());
        std::ofstream(Root / relative) << text;
    }
};

TEST(CheckContent, CleanContentHasNoProblems) {
    Scratch s;
    s.Write("scenes/Level_01.json", R"({"objects": [{"name": "Ground", "tag": "Friend", "children": [{"template": "rock"}]}]})");
    s.Write("templates/rock.json", R"({"root": {"name": "Rock", "scale": [2, 1, 2]}})");
    std::ostringstream out;
    EXPECT_EQ(Ironvale::App::CheckContent(s.Root, out), 0) << out.str();
    EXPECT_EQ(out.str(), "");
}

TEST(CheckContent, EveryBrokenFileGetsLinesWithFileAndPath) {
    Scratch s;
    s.Write("build_scenes.json", R"({"scenes": ["Level_01", "Level_02"]})");
    s.Write("scenes/Level_01.json", R"({"objects": [{"name": "A", "tag": "Wizard", "children": [{"template": "missing"}]}]})");
    s.Write("templates/broken.json", R"({"root": {"name": "B", "components": [{"type": "NoSuchThing"}]}})");
    s.Write("settings/odd.json", R"({"type": "NoSuchAsset"})");
    s.Write("settings/garbage.json", "{ not json");
    std::ostringstream out;
    const int errors = Ironvale::App::CheckContent(s.Root, out);
    const std::string report = out.str();
    EXPECT_EQ(errors, 6) << report;
    for (const char* expected : {
             "scenes/Level_01.json: objects[0].tag: tag 'Wizard' is not defined",
             "scenes/Level_01.json: objects[0].children[0].template: template 'missing' not found",
             "templates/broken.json: root.components[0].type: unknown component type 'NoSuchThing'",
             "settings/odd.json: type: unknown asset type 'NoSuchAsset'",
             "settings/garbage.json: not valid JSON at line 1",
             "build_scenes.json: scenes[1]: scene 'Level_02' has no file in scenes/",
         }) {
        EXPECT_NE(report.find(expected), std::string::npos) << "missing: " << expected << "\nreport:\n" << report;
    }
}

// A key that code reads, so no LocalizedText names it.
const Keystack::Systems::Localization::LocalizationKey kReadByCode{"hud.read_by_code"};

// Texts: every kind of fault once, beside a key that is right in both languages.
TEST(CheckContent, TextsMissingUnusedOrWithOtherPlaceholders) {
    Scratch s;
    s.Write("scenes/Level_01.json", R"({"objects": [{"name": "Hud", "children": [
        {"name": "Title", "components": [{"type": "Text"}, {"type": "LocalizedText", "key": "hud.title"}]},
        {"name": "Coins", "components": [{"type": "Text"}, {"type": "LocalizedText", "key": "hud.coins"}]},
        {"name": "Lives", "components": [{"type": "Text"}, {"type": "LocalizedText", "key": "hud.lives"}]},
        {"name": "Typo", "components": [{"type": "Text"}, {"type": "LocalizedText", "key": "hud.titel"}]}]}]})");
    s.Write("resources/Localization/English/hud.json", R"({"items": [
        {"key": "hud.title", "value": "Level {0}"}, {"key": "hud.coins", "value": "{0} coins"},
        {"key": "hud.lives", "value": "Lives"}, {"key": "hud.old", "value": "Old"},
        {"key": "hud.read_by_code", "value": "Code"}]})");
    s.Write("resources/Localization/Russian/hud.json", R"({"items": [
        {"key": "hud.title", "value": "Уровень {0}"}, {"key": "hud.coins", "value": "{1} монет"},
        {"key": "hud.old", "value": "Старое"}, {"key": "hud.old", "value": "Снова"},
        {"key": "hud.read_by_code", "value": "Код"}]})");
    // Levels name their tutorial banner's key in their settings.
    s.Write("resources/Localization/English/tutorial.json", R"({"items": [{"key": "tutorial.gate", "value": "Gate"}]})");
    s.Write("resources/Localization/Russian/tutorial.json", R"({"items": [{"key": "tutorial.gate", "value": "Ворота"}]})");
    s.Write("settings/levels/Level_01.json", R"({"type": "LevelSettings", "scene": "Level_01", "tutorialString": "tutorial.gate"})");
    s.Write("settings/levels/Level_02.json", R"({"type": "LevelSettings", "scene": "Level_02", "tutorialString": "tutorial.gaet"})");
    std::ostringstream out;
    const int errors = Ironvale::App::CheckContent(s.Root, out);
    const std::string report = out.str();
    EXPECT_EQ(errors, 6) << report;
    for (const char* expected : {
             "resources/Localization/Russian: key 'hud.lives' is missing (resources/Localization/English/hud.json has it)",
             "resources/Localization/Russian/hud.json: items[1].value: key 'hud.coins' has placeholders {1}, English has {0}",
             "resources/Localization/English/hud.json: items[3].key: key 'hud.old' is used by no LocalizedText",
             "resources/Localization/Russian/hud.json: items[3].key: key 'hud.old' is given twice in Russian",
             "scenes/Level_01.json: LocalizedText key 'hud.titel' has no text in any language",
             "settings/levels/Level_02.json: tutorialString: key 'tutorial.gaet' has no text in any language",
         }) {
        EXPECT_NE(report.find(expected), std::string::npos) << "missing: " << expected << "\nreport:\n" << report;
    }
    EXPECT_EQ(report.find("hud.title"), std::string::npos) << "the right key is not reported\n" << report;
    EXPECT_EQ(report.find("'tutorial.gate'"), std::string::npos) << "a level's key counts as used\n" << report;
    EXPECT_EQ(report.find(kReadByCode.Key()), std::string::npos) << "a key code declares counts as used\n" << report;
}

// Bindings: names the reader does not know, a resource the registry does not have, a sound with no
// clips, an action of no kind, and events that raise each other.
TEST(CheckContent, BindingsNamingUnknownEventsSoundsOrResources) {
    Scratch s;
    s.Write("scenes/Level_01.json", R"({"objects": []})");
    s.Write("settings/SoundSettings.json", R"({"type": "SoundSettings", "sounds": [{"name": "UIClick", "clips": []}]})");
    s.Write("settings/GameLogicSettings.json", R"({"type": "GameLogicSettings", "eventBindings": [
        {"globalEventType": "LevelWon", "actions": []},
        {"globalEventType": "LevelVictory", "actions": [
            {"type": "PlaySound", "sound": "Fanfare"},
            {"type": "PlaySound", "sound": "UIClick"},
            {"type": "AddResource", "resourceValue": {"resourceType": "Gold", "value": 5}},
            {"type": "AddResource", "resourceValue": {"resourceType": "Currency", "value": 5}},
            {"type": "InvokeGlobalEvent", "invokeEventType": "LevelDefeat"}]},
        {"globalEventType": "LevelDefeat", "actions": [
            {"type": "InvokeGlobalEvent", "invokeEventType": "LevelVictory"},
            {"debugMessage": "no kind"}]}]})");
    std::ostringstream out;
    const int errors = Ironvale::App::CheckContent(s.Root, out);
    const std::string report = out.str();
    EXPECT_EQ(errors, 7) << report;
    for (const char* expected : {
             "settings/GameLogicSettings.json: eventBindings[0].globalEventType: unknown value 'LevelWon'",
             "settings/GameLogicSettings.json: eventBindings[1].actions[0].sound: unknown value 'Fanfare'",
             "settings/GameLogicSettings.json: eventBindings[1].actions[0].sound: PlaySound names no sound the game has",
             "settings/GameLogicSettings.json: eventBindings[1].actions[1].sound: sound 'UIClick' has no clips",
             "settings/GameLogicSettings.json: eventBindings[1].actions[2].resourceValue.resourceType: unknown "
             "resource 'Gold'",
             "settings/GameLogicSettings.json: eventBindings[2].actions[1].type: an action of kind None",
             "settings/GameLogicSettings.json: eventBindings: bindings raise each other for ever: LevelVictory -> "
             "LevelDefeat -> LevelVictory",
         }) {
        EXPECT_NE(report.find(expected), std::string::npos) << "missing: " << expected << "\nreport:\n" << report;
    }
}

}  // namespace
