/*
 * Checks that ParseSimScript turns JSON text into the expected steps and ad settings, that it
 * turns down malformed text with a usable reason, and that KeyFromName maps names to key codes.
 * The parse tests share one pattern: an error string goes in by reference, the result is tested as
 * a condition, and then either the script's contents are read or the string is searched. Accepted
 * scripts are written out inside their tests, while the refused ones sit in a table that feeds a
 * single parameterized test.
 */
#include <gtest/gtest.h>

#include "app/sim_script.h"

using Ironvale::App::KeyFromName;
using Ironvale::App::ParseSimScript;
using Ironvale::App::SimAction;
using Platform::Input::KeyCode;

namespace {

// The five steps cover three kinds of wait (after, on_status, on_event) and four acts (drag,
// game_event, key, tap). The assertions find a step by its position, so a step inserted in the
// middle shifts the indexes that follow it.
TEST(SimScript, ReadsEveryWaitAndAct) {
    std::string error;
    const auto script = ParseSimScript(R"({"steps": [
        {"after": 0.5, "drag": {"from": "PlayerSpawn_1", "to": [[0, -4], [2.5, 3]], "seconds": 1.2}},
        {"on_status": "Finished", "game_event": "SpeedUpPlayback"},
        {"on_event": "LevelVictory", "key": "F"},
        {"after": 2},
        {"on_event": "RoundStageRunning", "tap": "Hud/Restart"}
    ]})",
                                       error);
    // ASSERT ends the test on failure, which matters because the lines below dereference script.
    // The size check after it protects the indexing up to Steps[4] in the same way.
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->Steps.size(), 5u);
    const auto& drag = script->Steps[0];
    EXPECT_EQ(drag.After, 0.5);
    EXPECT_EQ(drag.Action, SimAction::Drag);
    EXPECT_EQ(drag.Drag.From, "PlayerSpawn_1");
    ASSERT_EQ(drag.Drag.To.size(), 2u);
    // Points keep their script order with x first, so [[0, -4], [2.5, 3]] gives To[1] = (2.5, 3).
    EXPECT_FLOAT_EQ(drag.Drag.To[1].x, 2.5f);
    EXPECT_FLOAT_EQ(drag.Drag.To[1].y, 3.f);
    EXPECT_DOUBLE_EQ(drag.Drag.Seconds, 1.2);
    EXPECT_EQ(script->Steps[1].OnStatus, Ironvale::RoundStatus::Finished);
    EXPECT_EQ(script->Steps[1].GameEvent, "SpeedUpPlayback");
    EXPECT_EQ(script->Steps[2].OnEvent, "LevelVictory");
    EXPECT_EQ(script->Steps[2].Key, KeyCode::F);
    // A step holding just {"after": 2} is accepted: a wait without an act is stored as None.
    EXPECT_EQ(script->Steps[3].Action, SimAction::None);
    EXPECT_EQ(script->Steps[4].Action, SimAction::Tap);
    EXPECT_EQ(script->Steps[4].Tap, "Hud/Restart");
}

// One row of the refusal table. The rows below fill both pointers with string literals, which live
// as long as the program, so copying a row is fine.
struct BadScript {
    const char* Text;
    const char* Mentions;  // the error names what is wrong
};

class SimScriptRefuses : public testing::TestWithParam<BadScript> {};

TEST_P(SimScriptRefuses, WithAReason) {
    std::string error;
    EXPECT_FALSE(ParseSimScript(GetParam().Text, error));
    // A substring match, so the rest of the message can be reworded without breaking a row. On a
    // mismatch the full message is printed.
    EXPECT_NE(error.find(GetParam().Mentions), std::string::npos) << error;
}

// Messages number steps from one but drag points from zero: in [{}, {"wait": 1}] the second object
// is reported as step 2, while the sole point of [[0]] is point 0. Keep a new row to a single
// fault, since with two the parser may report the other one and the expected text would not be
// found.
INSTANTIATE_TEST_SUITE_P(App, SimScriptRefuses,
                         testing::Values(BadScript{"{\"steps\": [", "not valid JSON"},
                                         BadScript{"[]", "{\"steps\""},
                                         BadScript{R"({"steps": [{"after": -1}]})", "step 1"},
                                         BadScript{R"({"steps": [{}, {"wait": 1}]})", "step 2 has an unknown key"},
                                         BadScript{R"({"steps": [{"on_status": "Paused"}]})", "on_status"},
                                         BadScript{R"({"steps": [{"drag": {"to": [[0, 0]], "seconds": 1}}]})",
                                                   "from"},
                                         BadScript{R"({"steps": [{"drag": {"from": "A", "to": [], "seconds": 1}}]})",
                                                   "to"},
                                         BadScript{R"({"steps": [{"drag": {"from": "A", "to": [[0]], "seconds": 1}}]})",
                                                   "point 0"},
                                         BadScript{R"({"steps": [{"drag": {"from": "A", "to": [[0, 1]]}}]})",
                                                   "seconds"},
                                         BadScript{R"({"steps": [{"key": "Hyper"}]})", "key"},
                                         BadScript{R"({"steps": [{"key": "F", "game_event": "X"}]})",
                                                   "more than one"},
                                         BadScript{R"({"steps": [{"on_ad": "banner"}]})", "on_ad"},
                                         BadScript{R"({"steps": [{"ad": "skip"}]})", "\"ad\""},
                                         BadScript{R"({"steps": [{"ad": "watch", "show_rewarded": "x"}]})",
                                                   "more than one"},
                                         BadScript{R"({"steps": [{"show_rewarded": ""}]})", "placement"},
                                         BadScript{R"({"ads": {"fill": 1}, "steps": []})", "\"ads\" has an unknown key"},
                                         BadScript{R"({"ads": {"on_show": "none"}, "steps": []})", "on_show"},
                                         BadScript{R"({"ads": {"rewarded": {"fill": 1.5}}, "steps": []})",
                                                   "\"rewarded\" \"fill\""},
                                         BadScript{R"({"ads": {"interstitial": {"latency": [2, 1]}}, "steps": []})",
                                                   "latency"},
                                         BadScript{R"({"ads": {"rewarded": {"load_failures": []}}, "steps": []})",
                                                   "load_failures"},
                                         BadScript{R"({"steps": [{"tap": "Hud/Restart", "key": "F"}]})",
                                                   "more than one"},
                                         BadScript{R"({"steps": [{"tap": ""}]})", "tap"},
                                         BadScript{R"({"steps": [{"tap": "Hud//Restart"}]})", "tap"},
                                         BadScript{R"({"steps": [{"tap": 3}]})", "tap"},
                                         // The second "after" would silently win.
                                         BadScript{R"({"steps": [{"after": 1, "after": 900}]})",
                                                   "the key \"after\" appears twice"},
                                         BadScript{R"({"steps": []} {"steps": [{"after": 1}]})", "not valid JSON"}),
                         [](const testing::TestParamInfo<BadScript>& info) {
                             // GoogleTest needs these names to be unique and free of spaces and
                             // punctuation, so they come from the row index, which starts at zero:
                             // the third row is Script2. A row inserted in the middle renames
                             // those after it, which changes what a test filter selects.
                             return "Script" + std::to_string(info.index);
                         });

TEST(SimScript, ReadsTheAdNetworkAndTheAdSteps) {
    std::string error;
    const auto script = ParseSimScript(R"({"ads": {"trace_analytics": true, "on_show": "close", "reachable": false,
                                                   "seed": 9, "rewarded": {"fill": 0.25, "latency": [1, 2],
                                                   "load_failures": [204, -1], "display_failure": 0.5,
                                                   "length": 6, "close_after": 1}},
                                           "steps": [{"on_ad": "rewarded", "ad": "fail"},
                                                     {"on_event": "LevelVictory", "show_rewarded": "double_coins_button"}]})",
                                       error);
    ASSERT_TRUE(script) << error;
    const auto& ads = script->Ads;
    EXPECT_TRUE(ads.TraceAnalytics);
    EXPECT_EQ(ads.OnShow, Platform::Sdk::AdAction::Close);
    EXPECT_FALSE(ads.Reachable);
    EXPECT_EQ(ads.Seed, 9u);
    // Exact comparison works here because 0.25 and 0.5 have exact binary forms.
    EXPECT_EQ(ads.Rewarded.Fill, 0.25f);
    EXPECT_EQ(ads.Rewarded.Latency, Platform::Vector2(1.f, 2.f));
    EXPECT_EQ(ads.Rewarded.LoadFailures, (std::vector<int32_t>{204, -1}));
    EXPECT_EQ(ads.Rewarded.DisplayFailure, 0.5f);
    EXPECT_EQ(ads.Rewarded.Length, 6.f);
    EXPECT_EQ(ads.Rewarded.CloseAfter, 1.f);
    // The script has no "interstitial" block, so the field must stay empty; a zero would be
    // indistinguishable from a fill that was given as 0.
    EXPECT_FALSE(ads.Interstitial.Fill.has_value()) << "what is not given keeps the content's value";
    EXPECT_EQ(script->Steps[0].OnAd, "rewarded");
    EXPECT_EQ(script->Steps[0].Action, SimAction::Ad);
    EXPECT_EQ(script->Steps[0].Ad, Platform::Sdk::AdAction::Fail);
    EXPECT_EQ(script->Steps[1].Action, SimAction::ShowRewarded);
    EXPECT_EQ(script->Steps[1].Placement, "double_coins_button");
}

// Covers letters in either case, digits, function keys and a named key. An unknown or empty name
// yields nullopt, so F12 is found while F13 is not.
TEST(SimScript, KeyNames) {
    EXPECT_EQ(KeyFromName("A"), KeyCode::A);
    EXPECT_EQ(KeyFromName("z"), KeyCode::Z);
    EXPECT_EQ(KeyFromName("7"), KeyCode::Alpha7);
    EXPECT_EQ(KeyFromName("F12"), KeyCode::F12);
    EXPECT_EQ(KeyFromName("Escape"), KeyCode::Escape);
    EXPECT_EQ(KeyFromName("F13"), std::nullopt);
    // "F" is also the start of the function key names, yet alone it must give the letter.
    EXPECT_EQ(KeyFromName("F"), KeyCode::F);
    EXPECT_EQ(KeyFromName(""), std::nullopt);
}

}  // namespace
