/*
 * Runs CheckContent on small assets folders written to disk and compares its error count and
 * report with the faults planted there. Each test makes a Scratch, which lays down a scene list
 * and project settings, writes its own JSON on top and passes the folder and a string stream to
 * the checker. Some tests demand an exact count, others only a minimum, because one planted fault
 * may be reported more than once. Report lines are looked up as fragments, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/check_content.h"
#include "framework/localization_key.h"

namespace {

// The process id in the folder name keeps test processes that run side by side apart. Within one
// process the path is the same each time, so two Scratch objects must not live at once: the second
// would delete the first one's files.
struct Scratch {
    std::filesystem::path Root = std::filesystem::temp_directory_path() / ("ironvale-check-" + std::to_string(::getpid()));
    Scratch() {
        // A run that ended early may have left a folder under the same process id, and its files
        // would add errors of their own.
        std::filesystem::remove_all(Root);
        // The scene list names Level_01 but no scene file is written here. A test has to supply
        // scenes/Level_01.json, or the checker reports a listed scene without a file.
        Write("build_scenes.json", R"({"scenes": ["Level_01"]})");
        Write("project_settings.json", R"({"tags": ["Friend"]})");
    }
    ~Scratch() { std::filesystem::remove_all(Root); }
    // Makes the parent folders on the way and replaces a file that already exists, which is how a
    // test overrides the two defaults. The stream is a temporary, so the file is closed before the
    // call returns and the checker reads it whole.
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((Root / relative).parent_path());
        std::ofstream(Root / relative) << text;
    }
};

TEST(CheckContent, CleanContentHasNoProblems) {
    Scratch s;
    // The tag is the one that the default project settings define, and the template is written
    // just below, so both lookups succeed.
    s.Write("scenes/Level_01.json", R"({"objects": [{"name": "Ground", "tag": "Friend", "children": [{"template": "rock"}]}]})");
    s.Write("templates/rock.json", R"({"root": {"name": "Rock", "scale": [2, 1, 2]}})");
    std::ostringstream out;
    EXPECT_EQ(Ironvale::App::CheckContent(s.Root, out), 0) << out.str();
    // The count alone would let a stray message through, so the report must be empty too.
    EXPECT_EQ(out.str(), "");
}

TEST(CheckContent, EveryBrokenFileGetsLinesWithFileAndPath) {
    Scratch s;
    // Replaces the default list. Level_02 gets no file, which is the fault expected at scenes[1].
    s.Write("build_scenes.json", R"({"scenes": ["Level_01", "Level_02"]})");
    s.Write("scenes/Level_01.json", R"({"objects": [{"name": "A", "tag": "Wizard", "children": [{"template": "missing"}]}]})");
    s.Write("templates/broken.json", R"({"root": {"name": "B", "components": [{"type": "NoSuchThing"}]}})");
    s.Write("settings/odd.json", R"({"type": "NoSuchAsset"})");
    s.Write("settings/garbage.json", "{ not json");
    std::ostringstream out;
    const int errors = Ironvale::App::CheckContent(s.Root, out);
    const std::string report = out.str();
    // Six faults are planted: two in the scene (tag and template), one each in the three other
    // JSON files, and the listed scene without a file. The exact count also shows that one broken
    // file neither stops the check nor causes follow-up errors.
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

// Content that loads without a parse error but would hang, overflow or mislead the game: each
// must be reported with its file and path.
struct HostileCase {
    // Relative to the scratch folder. A case may name project_settings.json, and then its text
    // replaces the default one.
    const char* File;
    const char* Text;
    const char* Expected;  // a fragment of the report
};

// The report prints numbers in its own form, so the expected text can differ from the input:
// 0.000001 comes back as 1e-06 and 2000000000 as 2e+09, while 1e10 comes back as 10000000000. A
// new row has to use the printed form.
const HostileCase kHostile[] = {
    {"project_settings.json", R"({"fixedDelta": 1e-7})", "project_settings.json: fixedDelta: 1e-07 is out of range"},
    {"project_settings.json", R"({"frameDelta": 1e-30})", "project_settings.json: frameDelta: 1e-30 is out of range"},
    {"project_settings.json", R"({"navigation": {"cellSize": 0.000001}})", "navigation.cellSize: 1e-06 is out of range"},
    {"project_settings.json", R"({"headlessScreen": [1e10, 1920]})", "headlessScreen[0]: number 10000000000 is out of range"},
    {"project_settings.json", R"({"headlessScreen": [2.5, 1920]})", "headlessScreen[0]: expects a whole number"},
    {"scenes/Level_01.json", R"({"objects": [{"name": "Far", "position": [1e300, 0, 0]}]})",
     "objects[0].position[0]: number is too large for a float"},
    {"scenes/Level_01.json", R"({"objects": [{"name": "Far", "position": [0, 0, 3e7]}]})",
     "objects[0].position: 3e+07 is out of range"},
    {"settings/units/u.json", R"({"type": "UnitSettings", "maxHealth": 0})", "settings/units/u.json: maxHealth: 0 is out of range"},
    {"settings/units/u.json", R"({"type": "UnitSettings", "maxHealth": -4})", "maxHealth: -4 is out of range"},
    {"settings/units/u.json", R"({"type": "UnitSettings", "damage": -1})", "damage: -1 is out of range"},
    {"settings/units/u.json", R"({"type": "UnitSettings", "damage": 2000000000})", "damage: 2e+09 is out of range"},
    {"settings/units/u.json", R"({"type": "UnitSettings", "moveSpeed": 0})", "moveSpeed: 0 is out of range"},
    {"settings/units/u.json", R"({"type": "UnitSettings", "moveSpeed": 3e38})", "moveSpeed: 3e+38 is out of range"},
    {"settings/units/u.json", R"({"type": "UnitSettings", "attackSpeedMultiplier": -1})", "attackSpeedMultiplier: -1 is out of range"},
    {"settings/units/u.json", R"({"type": "UnitSettings", "bulletSpeed": -3})", "bulletSpeed: -3 is out of range"},
    {"settings/two.json", R"({"type": "UnitSettings"} {"type": "UnitSettings"})", "settings/two.json: not valid JSON"},
    {"settings/dup.json", R"({"type": "UnitSettings", "maxHealth": 3, "maxHealth": 400})",
     "settings/dup.json: not valid JSON: the key \"maxHealth\" appears twice"},
    {"scenes/Level_01.json", R"({"objects": [{"name": "A", "name": "B"}]})", "the key \"name\" appears twice"},
};

// Carries only the parameter; the folder is made inside the test body, so each case starts from a
// new one.
class CheckContentHostile : public testing::TestWithParam<HostileCase> {};

TEST_P(CheckContentHostile, IsReportedWithFileAndPath) {
    const HostileCase& c = GetParam();
    Scratch s;
    // An empty scene satisfies the Level_01 entry of the scene list, so the planted fault stands
    // alone. Cases that bring their own Level_01 do not need it.
    if (std::string(c.File) != "scenes/Level_01.json") s.Write("scenes/Level_01.json", R"({"objects": []})");
    s.Write(c.File, c.Text);
    std::ostringstream out;
    // Only a minimum is asked for, as a case may break more than one rule; the fragment below pins
    // down the one that is meant.
    EXPECT_GE(Ironvale::App::CheckContent(s.Root, out), 1) << out.str();
    EXPECT_NE(out.str().find(c.Expected), std::string::npos) << "report:\n" << out.str();
}

// Each row of the table becomes a test of its own, so a new case needs no more than a new row.
INSTANTIATE_TEST_SUITE_P(App, CheckContentHostile, testing::ValuesIn(kHostile));

// A parser that stops at the end of the first value, or at a zero byte, would accept this file.
// The zero after the closing brace hides the rest from code that treats the content as a C string.
TEST(CheckContent, BytesAfterTheValueAreAnError) {
    Scratch s;
    s.Write("scenes/Level_01.json", R"({"objects": []})");
    std::filesystem::create_directories(s.Root / "settings");
    {
        // The inner scope closes the stream before the check reads the file, and binary mode
        // writes the bytes unchanged.
        std::ofstream out(s.Root / "settings" / "tail.json", std::ios::binary);
        // The explicit length carries the text past the embedded zero, where the plain constructor
        // would stop: 24 bytes of JSON, the zero, 7 bytes of garbage and the literal's own
        // terminator make 33.
        const std::string text("{\"type\": \"UnitSettings\"}\0garbage", 33);
        out << text;
    }
    std::ostringstream out;
    EXPECT_GE(Ironvale::App::CheckContent(s.Root, out), 1) << out.str();
    EXPECT_NE(out.str().find("settings/tail.json: not valid JSON"), std::string::npos) << out.str();
}

// The checker sees what the game loads: folders reached through a link inside the assets folder
// are checked under the link's name, and a link that leads outside is reported and not read.
TEST(CheckContent, LinkedFoldersAreWalkedAndLinksOutsideAreRefused) {
    Scratch s;
    s.Write("scenes/Level_01.json", R"({"objects": []})");
    // The fault sits in the shared folder, outside templates, so a report under templates/linked
    // proves that the link was followed.
    s.Write("shared/rock.json", R"({"root": {"name": "Rock", "components": [{"type": "NoSuchThing"}]}})");
    std::filesystem::create_directories(s.Root / "templates");
    // A relative link is resolved from the folder that holds it, so from templates this leads to
    // the shared folder of the same assets folder.
    std::filesystem::create_directory_symlink("../shared", s.Root / "templates" / "linked");
    // Leads back to the assets folder, which contains templates and so this link again. A walk
    // that followed it without remembering where it had been would go round and round.
    std::filesystem::create_directory_symlink("..", s.Root / "templates" / "loop");
    // Appending to the string, not joining paths, puts this folder beside the assets folder. Its
    // path still begins with the assets folder's whole path, so comparing the two as plain text
    // would wrongly place it inside.
    const std::filesystem::path outside = s.Root.string() + "-outside";
    std::filesystem::create_directories(outside);
    // Valid content on purpose: the expected complaint is about where the link leads, not about
    // what the file says.
    std::ofstream(outside / "secret.json") << R"({"type": "UnitSettings"})";
    std::filesystem::create_directory_symlink(outside, s.Root / "settings-outside");
    std::filesystem::create_directories(s.Root / "settings");
    // The link above is to a folder and this one is to a single file, since a walk may meet either
    // kind.
    std::filesystem::create_symlink(outside / "secret.json", s.Root / "settings" / "secret.json");

    std::ostringstream out;
    // Three faults are certain, but the links let one file be reached under several names, so the
    // total is left open.
    EXPECT_GE(Ironvale::App::CheckContent(s.Root, out), 3);
    const std::string report = out.str();
    // This folder lies beside the scratch folder, so the Scratch destructor would leave it behind.
    std::filesystem::remove_all(outside);
    for (const char* expected : {
             "templates/linked/rock.json: root.components[0].type: unknown component type 'NoSuchThing'",
             "settings-outside: links outside the assets folder; not read",
             "settings/secret.json: links outside the assets folder; not read",
         }) {
        EXPECT_NE(report.find(expected), std::string::npos) << "missing: " << expected << "\nreport:\n" << report;
    }
}

// A key that code reads, so no LocalizedText names it.
const Keystack::Systems::Localization::LocalizationKey kReadByCode{"hud.read_by_code"};

// Texts: every kind of fault once, beside a key that is right in both languages.
TEST(CheckContent, TextsMissingUnusedOrWithOtherPlaceholders) {
    Scratch s;
    // Of the four labels, hud.title is right in both languages, hud.coins and hud.lives go wrong
    // in the Russian file, and hud.titel is a deliberate misspelling that no language has.
    s.Write("scenes/Level_01.json", R"({"objects": [{"name": "Hud", "children": [
        {"name": "Title", "components": [{"type": "Text"}, {"type": "LocalizedText", "key": "hud.title"}]},
        {"name": "Coins", "components": [{"type": "Text"}, {"type": "LocalizedText", "key": "hud.coins"}]},
        {"name": "Lives", "components": [{"type": "Text"}, {"type": "LocalizedText", "key": "hud.lives"}]},
        {"name": "Typo", "components": [{"type": "Text"}, {"type": "LocalizedText", "key": "hud.titel"}]}]}]})");
    // No label uses hud.old or hud.read_by_code. Only the first is a fault, because the second is
    // declared as a LocalizationKey in this program.
    s.Write("resources/Localization/English/hud.json", R"({"items": [
        {"key": "hud.title", "value": "Level {0}"}, {"key": "hud.coins", "value": "{0} coins"},
        {"key": "hud.lives", "value": "Lives"}, {"key": "hud.old", "value": "Old"},
        {"key": "hud.read_by_code", "value": "Code"}]})");
    // Holds three faults: hud.coins uses {1} where English has {0}, hud.lives is left out, and
    // hud.old appears twice. The repeat is reported at the second entry, items[3].
    s.Write("resources/Localization/Russian/hud.json", R"({"items": [
        {"key": "hud.title", "value": "Уровень {0}"}, {"key": "hud.coins", "value": "{1} монет"},
        {"key": "hud.old", "value": "Старое"}, {"key": "hud.old", "value": "Снова"},
        {"key": "hud.read_by_code", "value": "Код"}]})");
    // Levels name their tutorial banner's key in their settings.
    s.Write("resources/Localization/English/tutorial.json", R"({"items": [{"key": "tutorial.gate", "value": "Gate"}]})");
    s.Write("resources/Localization/Russian/tutorial.json", R"({"items": [{"key": "tutorial.gate", "value": "Ворота"}]})");
    // The only use of tutorial.gate is this setting, so the key would be reported as unused if
    // level settings were not searched.
    s.Write("settings/levels/Level_01.json", R"({"type": "LevelSettings", "scene": "Level_01", "tutorialString": "tutorial.gate"})");
    // The last letters of the key are swapped, so it matches no text.
    s.Write("settings/levels/Level_02.json", R"({"type": "LevelSettings", "scene": "Level_02", "tutorialString": "tutorial.gaet"})");
    std::ostringstream out;
    const int errors = Ironvale::App::CheckContent(s.Root, out);
    const std::string report = out.str();
    // One error for each line below. The scene Level_02, named in the second level's settings, has
    // no file here either, and the count leaves no room for an error about that.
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
    // The misspelled hud.titel does appear in the report, but it does not contain this text, so
    // the search cannot hit it by accident.
    EXPECT_EQ(report.find("hud.title"), std::string::npos) << "the right key is not reported\n" << report;
    EXPECT_EQ(report.find("'tutorial.gate'"), std::string::npos) << "a level's key counts as used\n" << report;
    EXPECT_EQ(report.find(kReadByCode.Key()), std::string::npos) << "a key code declares counts as used\n" << report;
}

// Bindings: names the reader does not know, a resource the registry does not have, a sound with no
// clips, an action of no kind, and events that raise each other.
TEST(CheckContent, BindingsNamingUnknownEventsSoundsOrResources) {
    Scratch s;
    s.Write("scenes/Level_01.json", R"({"objects": []})");
    // The sound has an entry but an empty clip list, so its name is accepted and only the lack of
    // clips is reported.
    s.Write("settings/SoundSettings.json", R"({"type": "SoundSettings", "sounds": [{"name": "UIClick", "clips": []}]})");
    // Good entries stand beside bad ones: Currency is a known resource next to the unknown Gold.
    // LevelVictory and LevelDefeat raise each other, and the last action has no type, which leaves
    // it with the kind None.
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
    // Six faults give seven errors, because the sound Fanfare is reported twice: once as an
    // unknown value and once because the action is then left without a sound. The loop of two
    // events counts once, not once for each event in it.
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
