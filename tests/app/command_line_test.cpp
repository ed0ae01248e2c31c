#include <gtest/gtest.h>

#include "app/command_line.h"

using Ironvale::App::Mode;
using Ironvale::App::ParseCommandLine;

namespace {

struct ArgsCase {
    std::vector<std::string> Args;
    bool Valid;
    Mode Command;
    std::optional<uint64_t> Frames;
};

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
};

class CommandLineArgs : public testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLineArgs, ParseOrRefuse) {
    const ArgsCase& c = GetParam();
    const auto result = ParseCommandLine(c.Args);
    ASSERT_EQ(result.Line.has_value(), c.Valid) << result.Error;
    if (!c.Valid) {
        EXPECT_FALSE(result.Error.empty());
        return;
    }
    EXPECT_EQ(result.Line->Command, c.Command);
    EXPECT_EQ(result.Line->Frames, c.Frames);
}

INSTANTIATE_TEST_SUITE_P(App, CommandLineArgs, testing::ValuesIn(kCases));

TEST(CommandLine, FlagsCarryTheirValues) {
    const auto result = ParseCommandLine({"sim", "--seed", "77", "--data-dir", "/tmp/d", "--assets", "assets"});
    ASSERT_TRUE(result.Line);
    EXPECT_EQ(result.Line->Seed, 77u);
    EXPECT_EQ(result.Line->DataDir, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(result.Line->Assets, std::filesystem::path("assets"));
}

}  // namespace
