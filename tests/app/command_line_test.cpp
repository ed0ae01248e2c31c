/*
 * Runs argument lists through ParseCommandLine and checks both outcomes: a filled Line, or an
 * empty one with an Error text. A table settles acceptance, command and frame count for many
 * combinations of flags, and two later tests check that the values of other flags reach their
 * fields. The remaining tests cover the helpers around the parser: the reason for refusing a
 * window, the list of levels, and the help text built from that list. No test leaves state for
 * another, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

using Ironvale::App::Mode;
using Ironvale::App::ParseCommandLine;

namespace {

// One argument list, without the program's name, and what must come of it. Command and Frames are
// compared just for rows with Valid set; in refused rows Mode::Play and std::nullopt are fillers.
struct ArgsCase {
    std::vector<std::string> Args;
    bool Valid;
    Mode Command;
    // In an accepted row std::nullopt is an expectation, not a wildcard: the parser must report no
    // frame count at all.
    std::optional<uint64_t> Frames;
};

// Neighbouring rows often differ in one thing, so that a failure points at one rule. For example,
// --max-seconds 86400 passes and 86400.5 does not, which makes the upper limit inclusive;
// --screenshot takes SHOT.PNG but not out.jpg, so upper case is fine in the ending. --size wants
// width and height for play, but a single number for render-icons.
const ArgsCase kCases[] = {
    {{}, true, Mode::Play, std::nullopt},
    {{"sim", "--frames", "120"}, true, Mode::Sim, 120},
    {{"play", "--seed", "9", "--data-dir", "/tmp/x"}, true, Mode::Play, std::nullopt},
    {{"--version"}, true, Mode::Version, std::nullopt},
    {{"--frames"}, false, Mode::Play, std::nullopt},          // value missing
    {{"sim", "--frames", "-3"}, false, Mode::Play, std::nullopt},
    {{"sim", "--frames", "12x"}, false, Mode::Play, std::nullopt},
    {{"--data-dir", ""}, false, Mode::Play, std::nullopt},
    {{"--fly"}, false, Mode::Play, std::nullopt},
    {{"sim", "play"}, false, Mode::Play, std::nullopt},      // one command only
    {{"play", "--size", "720x1280"}, true, Mode::Play, std::nullopt},
    {{"play", "--screenshot", "out.png", "--frames", "5"}, true, Mode::Play, 5},
    {{"play", "--size", "720"}, false, Mode::Play, std::nullopt},       // no height
    {{"play", "--size", "0x960"}, false, Mode::Play, std::nullopt},
    {{"play", "--size", "540x960x2"}, false, Mode::Play, std::nullopt},
    {{"play", "--screenshot", "out.png"}, false, Mode::Play, std::nullopt},  // which frame?
    {{"play", "--screenshot", "out.png", "--frames", "0"}, false, Mode::Play, std::nullopt},
    {{"sim", "--screenshot", "out.png", "--frames", "5"}, false, Mode::Play, std::nullopt},  // no window
    {{"sim", "--size", "540x960"}, false, Mode::Play, std::nullopt},
    {{"sim", "--level", "Level_01", "--script", "s.json", "--trace", "-", "--max-seconds", "90"}, true, Mode::Sim,
     std::nullopt},
    {{"play", "--level", "Level_02"}, true, Mode::Play, std::nullopt},
    {{"sim", "--level"}, false, Mode::Play, std::nullopt},                                  // which level?
    {{"sim", "--level", "Level_01", "--max-seconds", "0"}, false, Mode::Play, std::nullopt},
    {{"sim", "--level", "Level_01", "--max-seconds", "nan"}, false, Mode::Play, std::nullopt},
    {{"sim", "--level", "Level_01", "--frames", "9"}, false, Mode::Play, std::nullopt},    // bounded by seconds
    {{"sim", "--level", "Level_01", "--max-seconds", "86400"}, true, Mode::Sim, std::nullopt},  // a day: the most
    {{"sim", "--level", "Level_01", "--max-seconds", "86400.5"}, false, Mode::Play, std::nullopt},
    {{"sim", "--level", "Level_01", "--max-seconds", "1e12"}, false, Mode::Play, std::nullopt},  // for ever, in effect
    {{"sim", "--level", "Level_01", "--verbose"}, true, Mode::Sim, std::nullopt},
    {{"sim", "--script", "s.json"}, false, Mode::Play, std::nullopt},                      // a script needs a level
    {{"play", "--level", "Level_01", "--trace", "t.jsonl"}, false, Mode::Play, std::nullopt},
    {{"sim", "--session", "--script", "s.json", "--trace", "-"}, true, Mode::Sim, std::nullopt},
    {{"sim", "--session", "--level", "Level_01"}, false, Mode::Play, std::nullopt},  // the stored level or this one?
    {{"sim", "--session", "--frames", "9"}, false, Mode::Play, std::nullopt},        // bounded by seconds
    {{"play", "--session"}, false, Mode::Play, std::nullopt},
    {{"play", "--screenshot", "out.jpg", "--frames", "5"}, false, Mode::Play, std::nullopt},  // always PNG
    {{"play", "--level", "Level_01", "--script", "s.json", "--screenshot", "a.png", "--frames", "90"}, true, Mode::Play, 90},
    {{"play", "--level", "Level_01", "--script", "s.json"}, false, Mode::Play, std::nullopt},  // scripts play headless
    {{"play", "--screenshot", "out", "--frames", "5"}, false, Mode::Play, std::nullopt},
    {{"play", "--screenshot", "SHOT.PNG", "--frames", "5"}, true, Mode::Play, 5},
    {{"sim", "--level", "Level_01", "--trace", "-", "--trace-every", "0.5"}, true, Mode::Sim, std::nullopt},
    {{"sim", "--level", "Level_01", "--trace-every", "0.5"}, false, Mode::Play, std::nullopt},  // no trace
    {{"sim", "--level", "Level_01", "--trace", "-", "--trace-every", "0"}, false, Mode::Play, std::nullopt},
    // The solver's look at a level, or at the level list: headless only.
    {{"sim", "--level", "Level_01", "--describe", "l.json"}, true, Mode::Sim, std::nullopt},
    {{"sim", "--describe", "levels.json"}, true, Mode::Sim, std::nullopt},
    {{"play", "--level", "Level_01", "--describe", "l.json"}, false, Mode::Play, std::nullopt},
    {{"sim", "--describe"}, false, Mode::Play, std::nullopt},
    {{"play", "--pseudo-locale", "--level", "Level_01"}, true, Mode::Play, std::nullopt},
    {{"sim", "--level", "Level_01", "--pseudo-locale"}, true, Mode::Sim, std::nullopt},
    {{"check-content", "--pseudo-locale"}, false, Mode::Play, std::nullopt},  // nothing is shown
    // The item icons: a folder to write to, a square side.
    {{"render-icons", "--out", "icons", "--size", "96"}, true, Mode::RenderIcons, std::nullopt},
    {{"render-icons", "--out", "icons"}, true, Mode::RenderIcons, std::nullopt},
    {{"render-icons", "--size", "128"}, false, Mode::Play, std::nullopt},                    // where to?
    {{"render-icons", "--out", "icons", "--size", "96x96"}, false, Mode::Play, std::nullopt},  // one side
    {{"render-icons", "--out", "icons", "--size", "8"}, false, Mode::Play, std::nullopt},     // unreadable
    {{"render-icons", "--out", "icons", "--frames", "3"}, false, Mode::Play, std::nullopt},
    {{"play", "--out", "icons"}, false, Mode::Play, std::nullopt},
};

class CommandLineArgs : public testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLineArgs, ParseOrRefuse) {
    const ArgsCase& c = GetParam();
    const auto result = ParseCommandLine(c.Args);
    // This has to be an ASSERT: the comparisons below dereference Line, which must not happen when
    // it is empty. The streamed Error tells why a row that should pass was refused.
    ASSERT_EQ(result.Line.has_value(), c.Valid) << result.Error;
    if (!c.Valid) {
        // A refusal without a reason counts as a failure too. The return keeps refused rows away
        // from the empty Line.
        EXPECT_FALSE(result.Error.empty());
        return;
    }
    EXPECT_EQ(result.Line->Command, c.Command);
    // Both sides are optionals, so a missing count equals only another missing count. The row with
    // --frames 120 needs exactly 120, and a default of 0 would fail the rows that expect none.
    EXPECT_EQ(result.Line->Frames, c.Frames);
}

// No name generator is given, so the cases are numbered from 0 in table order: ParseOrRefuse/1 is
// the row with --frames 120. A row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(App, CommandLineArgs, testing::ValuesIn(kCases));

// Uses several command lines because the flags do not all go together; the table refuses --out
// with play, for one.
TEST(CommandLine, FlagsCarryTheirValues) {
    const auto result = ParseCommandLine({"sim", "--seed", "77", "--data-dir", "/tmp/d", "--assets", "assets"});
    ASSERT_TRUE(result.Line);
    EXPECT_EQ(result.Line->Seed, 77u);
    EXPECT_EQ(result.Line->DataDir, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(result.Line->Assets, std::filesystem::path("assets"));
    const auto level = ParseCommandLine({"sim", "--level", "Level_03", "--trace", "-", "--max-seconds", "2.5"});
    ASSERT_TRUE(level.Line) << level.Error;
    EXPECT_EQ(level.Line->Level, "Level_03");
    // The dash comes back as plain text, so giving it a meaning is left to whoever reads Trace.
    EXPECT_EQ(level.Line->Trace, "-");
    EXPECT_DOUBLE_EQ(level.Line->MaxSeconds, 2.5);
    const auto icons = ParseCommandLine({"render-icons", "--out", "/tmp/icons", "--size", "64"});
    ASSERT_TRUE(icons.Line) << icons.Error;
    EXPECT_EQ(icons.Line->Out, std::filesystem::path("/tmp/icons"));
    // For render-icons the value of --size lands in IconSize as one number, not in the width and
    // height pair that play fills.
    EXPECT_EQ(icons.Line->IconSize, 64);
    // Without --size the side falls back to 128. --out has no such fallback: the table refuses
    // render-icons without it.
    EXPECT_EQ(ParseCommandLine({"render-icons", "--out", "i"}).Line->IconSize, 128);
}

// A window with no display would open nowhere and run for ever: the run refuses instead.
TEST(CommandLine, AWindowNeedsADisplayOrAChosenDriver) {
    // The three pointers are what the lookup answers for the display, Wayland and driver
    // variables. Null means unset and "" means set but empty; for the display both must lead to a
    // refusal.
    struct Case {
        const char* What;
        const char* Display;
        const char* Wayland;
        const char* Driver;
        bool Refused;
    };
    // A static can be used in a lambda without being captured, so the lookup below stays
    // convertible to a plain function pointer. It must point at the row under test before
    // NoDisplayReason is called.
    static const Case* current = nullptr;
    const Case cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, true},
        {"an empty display", "", nullptr, nullptr, true},
        {"an X display", ":0", nullptr, nullptr, false},
        {"a Wayland display", nullptr, "wayland-0", nullptr, false},
        {"the offscreen driver", nullptr, nullptr, "offscreen", false},
    };
    for (const Case& c : cases) {
        current = &c;
        // Answers from the current row in place of the real environment, so the result does not
        // depend on the machine running the test. In the "an X display" row DISPLAY gives ":0" and
        // the other names give null, and the reason must come back empty.
        const std::string reason = Ironvale::App::NoDisplayReason([](const char* name) -> const char* {
            const std::string n = name;
            return n == "DISPLAY" ? current->Display : n == "WAYLAND_DISPLAY" ? current->Wayland
                   : n == "SDL_VIDEODRIVER"                                 ? current->Driver
                                                                            : nullptr;
        });
        // An empty reason means that the window may open, hence the negation.
        EXPECT_EQ(!reason.empty(), c.Refused) << c.What;
        if (c.Refused) {
            EXPECT_NE(reason.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << "says how to run headless";
            EXPECT_NE(reason.find("ironvale sim"), std::string::npos);
        }
    }
}

TEST(CommandLine, HelpListsTheShippedLevelsAndTheWindowsKeys) {
    const auto levels = Ironvale::App::ListedLevels(IRONVALE_SHIPPED_ASSETS);
    // Stops here if levels are missing, since front() on an empty vector is undefined.
    ASSERT_GE(levels.size(), 5u);
    EXPECT_EQ(levels.front(), "Level_01");
    const std::string help = Ironvale::App::HelpText(levels);
    // The space in front makes the match begin at the start of a word, not inside a longer name.
    for (const std::string& level : levels) EXPECT_NE(help.find(" " + level), std::string::npos) << level;
    for (const char* key : {"F follow", "Q and E turn"}) EXPECT_NE(help.find(key), std::string::npos) << key;
    // A folder that does not exist gives an empty list, and the help text must then say so instead
    // of showing a blank list.
    EXPECT_TRUE(Ironvale::App::ListedLevels("/nonexistent").empty());
    EXPECT_NE(Ironvale::App::HelpText({}).find("none found"), std::string::npos);
}

TEST(CommandLine, WindowFlagsCarryTheirValues) {
    // --frames is not incidental here: the table refuses --screenshot without it.
    const auto result = ParseCommandLine({"play", "--size", "1080x1920", "--screenshot", "shots/a.png", "--frames", "3"});
    ASSERT_TRUE(result.Line) << result.Error;
    // Size is an optional of its own inside Line, so it needs its own check before it is
    // dereferenced. Width comes first: 1080x1920 gives 1080, then 1920.
    ASSERT_TRUE(result.Line->Size);
    EXPECT_EQ(result.Line->Size->first, 1080);
    EXPECT_EQ(result.Line->Size->second, 1920);
    EXPECT_EQ(result.Line->Screenshot, std::filesystem::path("shots/a.png"));
    // Checks the default, so that the true below can be put down to the flag.
    EXPECT_FALSE(result.Line->PseudoLocale);
    const auto pseudo = ParseCommandLine({"play", "--pseudo-locale"});
    ASSERT_TRUE(pseudo.Line) << pseudo.Error;
    EXPECT_TRUE(pseudo.Line->PseudoLocale);
}

}  // namespace
