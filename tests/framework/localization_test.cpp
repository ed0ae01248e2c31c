/*
 * Checks how the game picks its language, loads that language's texts and shows them in labels and
 * images. Most tests write small text files under a scratch assets root, set the device's locales
 * by an override, add the manager and step the engine, then ask for values by key or switch on an
 * inactive object that holds a localized component. The choice of language draws on three sources:
 * an override on the manager, a number stored in the preferences and the device's locales. These
 * must be set before the manager starts, or before the first lookup if that comes sooner. Separate
 * tests cover locale codes, the pseudo-language and the shipped font.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/localization_data.h"
#include "framework/localization_manager.h"
#include "framework/localized_graphic.h"
#include "framework/localized_text.h"
#include "framework/pseudo_locale.h"
#include "platform/assets/asset_store.h"
#include "platform/render/font.h"
#include "platform/sdk/preferred_locales.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"
#include "services_world.h"

namespace FrameworkTesting {
namespace {

using namespace Keystack::Systems::Localization;
using Platform::GameObject;
using Platform::LogLevel;
using Platform::Prefs;
using Platform::Sdk::PreferredLocale;

// The preference that holds the chosen language as its number in SystemLanguage, for example 10
// for English and 30 for Russian. The spelling is part of the key, so changing it would miss what
// is stored.
constexpr const char* kStored = "ChoosenLanguageIndex";

// Texts in English (two files) and Russian, under a scratch assets root; the device's locales are
// the test's. The manager wakes when asked for.
struct Texts : ServicesWorld {
    ScratchDir assets;

    Texts() {
        assets.Write("resources/Localization/English/a.json",
                     R"({"items": [{"key": "hello", "value": "Hello"}, {"key": "coins", "value": "{0} coins"}]})");
        assets.Write("resources/Localization/English/b.json", R"({"items": [{"key": "bye", "value": "Bye"}]})");
        assets.Write("resources/Localization/Russian/all.json",
                     R"({"items": [{"key": "hello", "value": "Привет"}, {"key": "coins", "value": "{0} монет"},
                                   {"key": "bye", "value": "Пока"}]})");
        // Runs after the base world is built, so from here on the manager finds the scratch files.
        Platform::AssetStore::SetRoot(assets.Path);
        Device({{"en", "US"}});
    }
    // Both settings are static and would outlast the test, so a test that follows would start with
    // this one's device or with lengthened texts.
    ~Texts() {
        Platform::Sdk::SetPreferredLocalesOverride(std::nullopt);
        LocalizationManager::SetPseudoLocale(false);
    }

    static void Device(std::vector<PreferredLocale> locales) { Platform::Sdk::SetPreferredLocalesOverride(std::move(locales)); }

    // With start false the manager is added but no frame has run, so the caller can still set its
    // fields, or make a lookup before it is initialized.
    LocalizationManager& Manager(bool start = true) {
        auto& manager = Add<LocalizationManager>("Localization");
        if (start) engine->Step();
        return manager;
    }
};

struct LocalizationTest : testing::Test, Texts {};

// ------------------------------------------------------------------ which language

struct ChoiceCase {
    const char* Name;
    // In order of preference; only the first entry counts, as the German and Russian row shows.
    std::vector<PreferredLocale> Device;
    // Empty means that nothing is stored, as on a first launch.
    std::optional<int32_t> Stored;
    std::optional<SystemLanguage> Override;
    SystemLanguage Current;
    // What the preference holds after starting. The chosen language is stored even when its texts
    // are missing and English is shown in its place.
    int32_t StoredAfter;
    const char* Hello;          // what the key shows
    bool SaysFallback;          // one line saying English stands in
};

class LanguageChoice : public LocalizationTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(LanguageChoice, ChoosesStoresAndLoads) {
    const ChoiceCase& c = GetParam();
    Device(c.Device);
    if (c.Stored) Prefs::SetInt(kStored, *c.Stored);
    // Added without a Step, because the override must be on the manager before it chooses.
    auto& manager = Manager(false);
    if (c.Override) {
        manager.overrideLocalization = true;
        manager.overrideLocIndex = *c.Override;
    }
    engine->Step();
    EXPECT_EQ(manager.CurrentLanguage(), c.Current);
    EXPECT_TRUE(manager.CurrentLanguageIs(c.Current));
    // The -1 would show that nothing was stored; no row expects it.
    EXPECT_EQ(Prefs::GetInt(kStored, -1), c.StoredAfter);
    EXPECT_EQ(manager.GetLocalizedValue("hello"), c.Hello);
    size_t fallbackLines = 0;
    // Adds one for each line that holds the phrase, so a notice given twice fails as well as a
    // missing one.
    for (const auto& line : log.Lines()) fallbackLines += line.Text.find("showing English texts") != std::string::npos;
    EXPECT_EQ(fallbackLines, c.SaysFallback ? 1u : 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Two rows are easy to misread. A French device stores 14 and stays French, though the texts shown
// are English. A stored 99 is outside the list and becomes Unknown, stored as 42, and doesn't fall
// back to the Russian device, because a stored number is taken ahead of the device even when it is
// bad.
const ChoiceCase kChoices[] = {
    {"FirstLaunchOnARussianDevice", {{"ru", "RU"}}, std::nullopt, std::nullopt, SystemLanguage::Russian, 30, "Привет",
     false},
    {"LaterLaunchesKeepTheStoredLanguage", {{"en", "GB"}}, 30, std::nullopt, SystemLanguage::Russian, 30, "Привет",
     false},
    {"TheOverrideWinsAndIsStored", {{"ru", "RU"}}, 30, SystemLanguage::English, SystemLanguage::English, 10, "Hello",
     false},
    {"AnUnshippedLanguageShowsEnglishAndStaysChosen", {{"fr", "FR"}}, std::nullopt, std::nullopt,
     SystemLanguage::French, 14, "Hello", true},
    {"AnUnknownDeviceLanguageShowsEnglish", {{"tlh", ""}}, std::nullopt, std::nullopt, SystemLanguage::Unknown, 42,
     "Hello", true},
    {"ADeviceThatNamesNoLanguage", {}, std::nullopt, std::nullopt, SystemLanguage::Unknown, 42, "Hello", true},
    {"AStoredNumberOutsideTheListIsUnknown", {{"ru", ""}}, 99, std::nullopt, SystemLanguage::Unknown, 42, "Hello",
     true},
    {"OnlyTheMostPreferredLocaleCounts", {{"de", "DE"}, {"ru", "RU"}}, std::nullopt, std::nullopt,
     SystemLanguage::German, 15, "Hello", true},
};
INSTANTIATE_TEST_SUITE_P(Framework, LanguageChoice, testing::ValuesIn(kChoices),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.Name; });

TEST(LanguageCodes, FromTheDevicesLocale) {
    struct Case {
        const char* Language;
        const char* Country;
        SystemLanguage Expected;
    };
    // Letter case doesn't matter, and the older code iw still gives Hebrew. For Chinese the second
    // part decides: TW or the script name Hant gives the traditional form, CN or nothing the
    // simplified one.
    const Case cases[] = {
        {"en", "US", SystemLanguage::English},       {"RU", "", SystemLanguage::Russian},
        {"uk", "UA", SystemLanguage::Ukrainian},     {"nb", "NO", SystemLanguage::Norwegian},
        {"iw", "", SystemLanguage::Hebrew},          {"sr", "RS", SystemLanguage::SerboCroatian},
        {"zh", "CN", SystemLanguage::ChineseSimplified}, {"zh", "Hant", SystemLanguage::ChineseTraditional},
        {"zh", "TW", SystemLanguage::ChineseTraditional}, {"zh", "", SystemLanguage::ChineseSimplified},
        {"c", "", SystemLanguage::Unknown},          {"", "", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageFromLocale(c.Language, c.Country), c.Expected) << c.Language << "_" << c.Country;
    EXPECT_EQ(LanguageName(SystemLanguage::Russian), "Russian");
    EXPECT_EQ(LanguageFromIndex(30), SystemLanguage::Russian);
    EXPECT_EQ(LanguageFromIndex(-1), SystemLanguage::Unknown);
}

TEST_F(LocalizationTest, FirstLanguageIsTheOverrideOrTheDeviceNeverTheStored) {
    Device({{"ru", ""}});
    // German is stored but is neither the override nor the device's language, so it must not turn
    // up in either answer.
    Prefs::SetInt(kStored, static_cast<int32_t>(SystemLanguage::German));
    auto& manager = Manager();
    EXPECT_EQ(manager.GetFirstLanguage(), SystemLanguage::Russian);
    manager.overrideLocalization = true;
    manager.overrideLocIndex = SystemLanguage::English;
    EXPECT_EQ(manager.GetFirstLanguage(), SystemLanguage::English);
    EXPECT_TRUE(manager.HasLocalizationFileForLanguage(SystemLanguage::Russian));
    EXPECT_FALSE(manager.HasLocalizationFileForLanguage(SystemLanguage::German));
}

TEST_F(LocalizationTest, ChangeLanguageReloadsAndStores) {
    auto& manager = Manager();
    // The key bye is only in the second English file, so finding it shows that a language's files
    // are merged.
    EXPECT_EQ(manager.GetLocalizedValue("bye"), "Bye") << "both English files";
    manager.ChangeLanguage(SystemLanguage::Russian);
    EXPECT_EQ(manager.GetLocalizedValue("bye"), "Пока");
    EXPECT_EQ(manager.GetLocalizedValue("coins"), "{0} монет");
    EXPECT_EQ(Prefs::GetInt(kStored), 30);
    // Three keys, not six: the Russian texts replace the English ones and aren't added to them.
    EXPECT_EQ(manager.LoadedCount(), 3u);
}

// ------------------------------------------------------------------ missing texts and bad files

TEST_F(LocalizationTest, AMissingKeyShowsTheMarkAndIsLoggedOncePerKey) {
    auto& manager = Manager();
    log.Clear();
    EXPECT_EQ(manager.GetLocalizedValue("shop.title"), "%NOTFOUND%");
    EXPECT_EQ(manager.GetLocalizedValue("shop.title"), "%NOTFOUND%");
    EXPECT_EQ(manager.GetLocalizedValue("shop.buy"), "%NOTFOUND%");
    // Three lookups of two different keys give two warnings.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no text for key |shop.title| in English; showing %NOTFOUND%"));
    // Changing the language forgets which keys were reported, so shop.title warns once more and
    // the count goes from two to three.
    manager.ChangeLanguage(SystemLanguage::Russian);  // a new language: told again
    (void)manager.GetLocalizedValue("shop.title");
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}

TEST_F(LocalizationTest, ABadFileOrARepeatedKeyLosesOnlyItselfWithOneLine) {
    // Replaces the file the fixture wrote. Counting from zero, item 1 repeats a key and item 2 has
    // no value; with the unreadable b.json that makes the three errors counted below. This must be
    // written before the manager starts and reads the files.
    assets.Write("resources/Localization/English/a.json",
                 R"({"items": [{"key": "hello", "value": "Hello"}, {"key": "hello", "value": "Again"},
                               {"key": "coins"}, {"key": "after", "value": "After"}]})");
    assets.Write("resources/Localization/English/b.json", "{ not json");
    assets.Write("resources/Localization/English/c.json", R"({"items": [{"key": "bye", "value": "Bye"}]})");
    auto& manager = Manager();
    EXPECT_EQ(manager.GetLocalizedValue("hello"), "Hello") << "the first is kept";
    EXPECT_EQ(manager.GetLocalizedValue("after"), "After") << "entries after the repeat still load";
    EXPECT_EQ(manager.GetLocalizedValue("bye"), "Bye") << "files after the bad one still load";
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "resources/Localization/English/a.json: items[1].key: key 'hello' is given twice"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "resources/Localization/English/a.json: items[2]:"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "resources/Localization/English/b.json"));
}

// ------------------------------------------------------------------ the pseudo-language

TEST(PseudoLocale, LongerAccentedAndPlaceholdersKept) {
    const char* cases[] = {"Draw a path", "{0} coins", "Drag from your warrior to the enemies and lift your finger!",
                           "OK", "Проведите путь", "Level {0} of {1}"};
    for (const char* text : cases) {
        const std::string pseudo = PseudoLocalize(text);
        SCOPED_TRACE(std::string(text) + " -> " + pseudo);
        // Lengths are counted in characters and not bytes, as a Cyrillic letter takes two bytes in
        // UTF-8.
        const double original = static_cast<double>(Platform::UI::Utf8::Length(text));
        const double longer = static_cast<double>(Platform::UI::Utf8::Length(pseudo));
        // The brackets count towards the length. OK has 2 characters, so its result must lie
        // between 2.8 and 5.8, that is 3 to 5 characters. The margin of 3 leaves room for the
        // brackets and for rounding in short texts.
        EXPECT_GE(longer, original * 1.4);
        EXPECT_LE(longer, original * 1.4 + 3);
        EXPECT_EQ(pseudo.front(), '[');
        EXPECT_EQ(pseudo.back(), ']');
        // The same placeholders must come back unchanged, or numbers could no longer be filled in.
        EXPECT_EQ(Placeholders(pseudo), Placeholders(text));
        std::string outsidePlaceholders = pseudo;
        // Cuts out each piece from an opening brace to its closing one, so that what stands inside
        // a placeholder isn't held to the rule below.
        for (size_t open; (open = outsidePlaceholders.find('{')) != std::string::npos;)
            outsidePlaceholders.erase(open, outsidePlaceholders.find('}', open) + 1 - open);
        // No plain Latin letter may be left: one that is would be a letter the accenting missed.
        // The bytes of accented and Cyrillic letters are outside these ranges.
        for (char c : outsidePlaceholders) EXPECT_FALSE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << c;
        EXPECT_EQ(Platform::UI::Utf8::InvalidBytes(pseudo), 0u);
    }
    EXPECT_EQ(PseudoLocalize(""), "[]");
}

// The font under assets/ is cut down to the letters the game shows: every shipped text, as it is
// and in the testers' pseudo-language, finds each of its letters there (none falls back to the
// replacement mark).
TEST(ShippedFont, HasEveryLetterOfEveryShippedText) {
    // This test reads the shipped assets and not the scratch ones, so it has no fixture and sets
    // the root itself.
    const std::filesystem::path root = Platform::AssetStore::ResolveRoot(std::nullopt);
    Platform::AssetStore::SetRoot(root);
    ASSERT_TRUE(std::filesystem::is_regular_file(root / "fonts" / "DejaVuSans.ttf")) << root;
    const Platform::Render::Font* font = Platform::Render::Font::Get("fonts/DejaVuSans");
    ASSERT_NE(font, nullptr);
    size_t texts = 0;
    for (const std::string& language : LanguagesWithTexts(root)) {
        for (const LocalizationItem& item : ReadLanguageTexts(root, language).items) {
            for (const std::string& text : {item.value, PseudoLocalize(item.value)}) {
                // There is no step in the loop header because Next moves at past the letter it
                // reads.
                for (size_t at = 0; at < text.size();) {
                    const char32_t letter = Platform::UI::Utf8::Next(text, at);
                    // Characters below the space, such as line breaks, need no glyph.
                    if (letter >= U' ' && !font->HasGlyph(letter))
                        ADD_FAILURE() << language << " " << item.key << ": U+" << std::hex << static_cast<uint32_t>(letter)
                                      << " is not in the font (" << text << ")";
                }
            }
            ++texts;
        }
    }
    // Without this the test would pass if the walk found no texts at all.
    EXPECT_GT(texts, 20u);
    EXPECT_TRUE(font->HasGlyph(U'\uFFFD')) << "the mark a missing letter shows";
}

// Each expected value is the English text lengthened, although the device is Russian, while 30 for
// Russian is still what gets stored. The missing key keeps its plain mark.
TEST_F(LocalizationTest, ThePseudoSwitchShowsEveryEnglishTextLengthened) {
    Device({{"ru", ""}});
    LocalizationManager::SetPseudoLocale(true);
    auto& manager = Manager();
    EXPECT_EQ(manager.GetLocalizedValue("hello"), PseudoLocalize("Hello"));
    EXPECT_EQ(manager.GetLocalizedValue("nothing"), "%NOTFOUND%") << "a missing text stays recognisable";
    EXPECT_EQ(Prefs::GetInt(kStored), 30) << "the player's language is untouched";
    LocalizationManager::SetPseudoLocale(false);
    // Set after the texts were loaded, and it must still change the next lookup.
    manager.pseudoLocalization = true;  // the same switch on the object, for the designer panel
    EXPECT_EQ(manager.GetLocalizedValue("bye"), PseudoLocalize("Bye"));
}

// ------------------------------------------------------------------ labels and images

Platform::UI::Text& Label(const std::string& name, const std::string& authored) {
    // Made inactive so that a test can add the localized component and its key before anything
    // wakes; the text is looked up when the object is switched on.
    GameObject& object = GameObject::CreateInactive(name);
    auto& text = object.AddComponent<Platform::UI::Text>();
    text.SetText(authored);
    return text;
}

TEST_F(LocalizationTest, ALabelTakesItsKeysTextWhenCreatedAndOnSetKey) {
    Device({{"ru", ""}});
    Manager(false);  // awake, not started: the label's lookup loads the texts
    auto& text = Label("Title", "authored");
    auto& localized = text.GetGameObject().AddComponent<LocalizedText>();
    localized.key = "hello";
    text.GetGameObject().SetActive(true);
    EXPECT_EQ(text.GetText(), "Привет");
    // A new key changes the shown text at once, with no Step in between.
    localized.SetKey("bye");
    EXPECT_EQ(text.GetText(), "Пока");
    engine->Step();  // the manager's Initialize keeps what the lookup loaded
    // A warning here would mean that a key was looked up before its texts were there.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(LocalizationTest, ALabelWithNoKeyKeepsItsTextAndWarns) {
    Manager();
    auto& text = Label("Unkeyed", "authored");
    text.GetGameObject().AddComponent<LocalizedText>();
    text.GetGameObject().SetActive(true);
    EXPECT_EQ(text.GetText(), "authored");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Localization Manager - Unkeyed - Нет локализационного ключа. Оставляем "
                                                "значение по умолчанию"));
}

// No manager is added here. The label must keep its text even though its key is one that the files
// hold.
TEST_F(LocalizationTest, WithoutTheServiceALabelKeepsItsText) {
    auto& text = Label("Lonely", "authored");
    text.GetGameObject().AddComponent<LocalizedText>().key = "hello";
    text.GetGameObject().SetActive(true);
    EXPECT_EQ(text.GetText(), "authored");
}

struct GraphicCase {
    const char* Name;
    std::vector<LocalizedGraphicSetting> Sprites;
    // Written to the preferences, so it becomes the current language whatever the device says.
    SystemLanguage Stored;
    std::vector<PreferredLocale> Device;
    // Empty means that the image ends up with no sprite, not that it keeps the authored one.
    const char* Shown;  // the image's sprite afterwards
    size_t Warnings, Errors;
};

class Graphics : public LocalizationTest, public testing::WithParamInterface<GraphicCase> {};

TEST_P(Graphics, PickTheSpriteForTheLanguage) {
    const GraphicCase& c = GetParam();
    Device(c.Device);
    Prefs::SetInt(kStored, static_cast<int32_t>(c.Stored));
    Manager();
    // French has no texts, so starting the manager may already have logged; only the graphic's own
    // lines are to be counted.
    log.Clear();
    GameObject& object = GameObject::CreateInactive("Banner");
    auto& image = object.AddComponent<Platform::UI::Image>();
    image.SetSprite("sprites/authored");
    // Must be set before the object is switched on, since that is when the sprite is picked.
    object.AddComponent<LocalizedGraphic>().settings = c.Sprites;
    object.SetActive(true);
    EXPECT_EQ(image.Sprite(), c.Shown);
    EXPECT_EQ(log.Count(LogLevel::Warning), c.Warnings);
    EXPECT_EQ(log.Count(LogLevel::Error), c.Errors);
}

// The picture is sought for the current language first, then for the device's. With French
// current, an English device and only an English sprite, the second try succeeds at the cost of
// one warning. With a French device too, both tries fail: the warning is followed by an error and
// the sprite is cleared.
const GraphicCase kGraphics[] = {
    {"TheCurrentLanguagesSpriteSilently",
     {{SystemLanguage::English, "sprites/en"}, {SystemLanguage::Russian, "sprites/ru"}},
     SystemLanguage::Russian, {{"en", ""}}, "sprites/ru", 0, 0},
    {"NoneForFrenchTheDevicesEnglishOne", {{SystemLanguage::English, "sprites/en"}}, SystemLanguage::French,
     {{"en", ""}}, "sprites/en", 1, 0},
    {"FrenchEverywhereNoSprite", {{SystemLanguage::English, "sprites/en"}}, SystemLanguage::French, {{"fr", ""}}, "",
     1, 1},
};
INSTANTIATE_TEST_SUITE_P(Framework, Graphics, testing::ValuesIn(kGraphics),
                         [](const testing::TestParamInfo<GraphicCase>& info) { return info.param.Name; });

// With no manager in the world the graphic must name its object in the error, so that the faulty
// one can be found in the scene.
TEST_F(LocalizationTest, AGraphicWithoutTheServiceSaysSo) {
    GameObject& object = GameObject::CreateInactive("Banner");
    object.AddComponent<Platform::UI::Image>();
    object.AddComponent<LocalizedGraphic>();
    object.SetActive(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LocalizedGraphic - Объект Banner не обнаружил экземпляр системы"));
}

}  // namespace
}  // namespace FrameworkTesting
