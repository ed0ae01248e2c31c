#pragma once
// What `ironvale` was asked to do.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ironvale::App {

enum class Mode : int32_t { Play = 0, Sim = 1, CheckContent = 2, Version = 3, Help = 4 };

struct CommandLine {
    Mode Command = Mode::Play;
    std::optional<uint64_t> Frames;  // play/sim: stop after this many frames
    uint64_t Seed = 0;
    std::optional<std::filesystem::path> DataDir;
    std::optional<std::filesystem::path> Assets;
    // play: window size in points (--size WxH); default portrait 540 × 960.
    std::optional<std::pair<int32_t, int32_t>> Size;
    // play: write a PNG after --frames frames and exit.
    std::optional<std::filesystem::path> Screenshot;
    std::optional<std::string> ShowAd;  // play: "interstitial", "rewarded" or "debugger", once one can be shown
    // play/sim: the level to play, by its name in the level list.
    std::optional<std::string> Level;
    // sim --level: the playthrough script, the trace file ("-" = standard output), the bound on
    // game seconds.
    std::optional<std::filesystem::path> Script;
    std::optional<std::string> Trace;
    double MaxSeconds = 600.0;
    // Every log line on the terminal, not only warnings and errors.
    bool Verbose = false;
};

// The longest a headless level may be asked to run: a day of game time.
inline constexpr double MaxSimSeconds = 86400.0;

struct ParseResult {
    std::optional<CommandLine> Line;  // empty when the arguments are wrong
    std::string Error;                // why, for the usage message
};

[[nodiscard]] ParseResult ParseCommandLine(const std::vector<std::string>& args);
[[nodiscard]] const char* UsageText();

}  // namespace Ironvale::App
