/*
 * Checks which lines the debug logger lets through, and with what text and level. A table of
 * filter settings drives one parameterised test: each row fills a DebugSettings, a DebugSystem
 * component takes it on when the engine steps, and the static log call is judged by the lines the
 * world's capture then holds. The fixture tests call Initialize directly instead, except one that
 * logs with no system made. The logging calls are static, so the settings must be in force before
 * the line under test, and the capture is cleared in between to keep start-up lines out of the
 * counts.
 */
#include <gtest/gtest.h>

#include "framework/debug_system.h"
#include "framework_types.h"

namespace FrameworkTesting {
namespace {

using Keystack::Systems::Debugging::ConsoleModeElement;
using Keystack::Systems::Debugging::DebugSettings;
using Keystack::Systems::Debugging::DebugSystem;
using Platform::LogLevel;

// One row: the settings, one message and the line it should become. A line that passes gains the
// prefix DEBUG : and Written holds that whole line, so it differs from Message even when nothing
// is filtered.
struct FilterCase {
    const char* Name;
    bool Console;
    bool Filter;
    std::vector<ConsoleModeElement> Keywords;
    bool Except;
    std::vector<std::string> ExceptWords;
    std::string Message;
    std::string Written;  // empty: dropped
};

// Sound is listed but switched off, which doesn't veto a line: SoundSettings - Ads volume holds
// both words and passes on Ads, while a line with Sound alone, or with neither word, is dropped.
const std::vector<ConsoleModeElement> kAdsNotSound = {{true, "Ads"}, {false, "Sound"}};

const FilterCase kFilters[] = {
    {"ConsoleOffDropsEverything", false, false, {}, false, {}, "[CORE] Round |1|", ""},
    {"NoFiltersPassEverything", true, false, {}, false, {}, "[CORE] Round |1|", "DEBUG : [CORE] Round |1|"},
    {"EnabledKeywordPasses", true, true, kAdsNotSound, false, {},
     "[AdsSystem] - Rewarded Ads isn't ready, can't show", "DEBUG : [AdsSystem] - Rewarded Ads isn't ready, can't show"},
    {"DisabledKeywordDoesNotPass", true, true, kAdsNotSound, false, {}, "SoundSettings - no clip for Coin", ""},
    {"AnyEnabledKeywordInTheLinePasses", true, true, kAdsNotSound, false, {}, "SoundSettings - Ads volume",
     "DEBUG : SoundSettings - Ads volume"},
    {"KeywordsAreCaseSensitive", true, true, kAdsNotSound, false, {}, "ads are off", ""},
    {"AnEmptyKeyMatchesNothing", true, true, {{true, ""}}, false, {}, "anything at all", ""},
    {"AnExcludedWordDrops", true, false, {}, true, {"Subscribe"}, "GlobalEventsSystem - Subscribe (LevelStarted)", ""},
    {"OtherLinesPassTheExclusion", true, false, {}, true, {"Subscribe"}, "GlobalEventsSystem - Raise (LevelStarted)",
     "DEBUG : GlobalEventsSystem - Raise (LevelStarted)"},
    {"ExclusionWinsOverAKeyword", true, true, kAdsNotSound, true, {"Subscribe"}, "[AdsSystem] - Subscribe", ""},
    {"AnEmptyExcludedWordExcludesNothing", true, false, {}, true, {""}, "[CORE] Round |2|", "DEBUG : [CORE] Round |2|"},
};

class DebugFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(DebugFilter, PassesOrDropsTextLines) {
    const FilterCase& c = GetParam();
    FrameworkWorld world;
    DebugSettings settings;
    settings.enableConsole = c.Console;
    settings.enableFilter = c.Filter;
    settings.keywords = c.Keywords;
    settings.enableExceptFilter = c.Except;
    settings.consoleExceptWords = c.ExceptWords;
    Platform::GameObject::Create("Debug").AddComponent<DebugSystem>().Settings = &settings;
    world.engine->Step();  // Initialize puts the settings in force
    world.log.Clear();

    DebugSystem::Log(c.Message);
    if (c.Written.empty()) {
        EXPECT_TRUE(world.log.Lines().empty());
    } else {
        ASSERT_EQ(world.log.Lines().size(), 1u);
        EXPECT_EQ(world.log.Lines()[0].Text, c.Written);
        EXPECT_EQ(world.log.Lines()[0].Level, LogLevel::Info);
    }
}

INSTANTIATE_TEST_SUITE_P(Framework, DebugFilter, testing::ValuesIn(kFilters),
                         [](const testing::TestParamInfo<FilterCase>& info) { return info.param.Name; });

struct DebugLog : testing::Test, FrameworkWorld {
    DebugSettings settings;
    // Puts the two switches in force without an engine step. The log is cleared last, so a test
    // counts only what it writes itself.
    void Use(bool console, bool filter) {
        settings.enableConsole = console;
        settings.enableFilter = filter;
        DebugSystem& system = Platform::GameObject::Create("Debug").AddComponent<DebugSystem>();
        system.Settings = &settings;
        system.Initialize();
        log.Clear();
    }
};

TEST_F(DebugLog, ErrorsAndWarningsKeepTheirLevel) {
    Use(false, false);
    // With the console off the error still gets through, and without the DEBUG : prefix; the
    // warning after it is dropped.
    DebugSystem::LogError("[AdsSystem] - no network");
    DebugSystem::LogWarning("dropped with the console off");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text, "[AdsSystem] - no network");
    EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);

    // The system was handed a pointer to these settings, so the change counts at once, with no
    // second Initialize.
    settings.enableConsole = true;
    log.Clear();
    DebugSystem::LogWarning("[POOL] empty");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text, "DEBUG : [POOL] empty");
    EXPECT_EQ(log.Lines()[0].Level, LogLevel::Warning);
}

TEST_F(DebugLog, MessagesThatAreNotTextSkipTheKeywordFilter) {
    Use(true, true);  // no keyword enabled: every text line is dropped
    DebugSystem::Log("text line");
    DebugSystem::Log(42);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text, "DEBUG : 42");
}

TEST_F(DebugLog, BeforeInitializeLinesGoToThePlainLogAfterAWarning) {
    // No DebugSystem exists here, so one call leaves two lines: a warning, then the message
    // without its prefix. Nothing is cleared first, so the count of two also requires that
    // building the world logs nothing.
    DebugSystem::Log("[CORE] early", true);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].Level, LogLevel::Warning);
    EXPECT_EQ(log.Lines()[1].Text, "[CORE] early");
    EXPECT_EQ(log.Lines()[1].Level, LogLevel::Warning);
}

}  // namespace
}  // namespace FrameworkTesting
