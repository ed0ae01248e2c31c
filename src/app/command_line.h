#pragma once
// What `ironvale` was asked to do.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ironvale::App {

enum class Mode : int32_t { Play = 0, Sim = 1, CheckContent = 2, Version = 3, Help = 4, RenderIcons = 5 };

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
    // sim --session: the whole game headless from the boot scene, with the stored progress of the
    // data directory, across level loads.
    bool Session = false;
    // sim --level / --session: the playthrough script, the trace file ("-" = standard output), the bound on
    // game seconds.
    std::optional<std::filesystem::path> Script;
    std::optional<std::string> Trace;
    double MaxSeconds = 600.0;
    // sim --level --trace: every this many game seconds, one line per living unit (off: none).
    std::optional<double> TraceEvery;
    // sim: write what the solver needs to know of the level (--level) or the level list, as JSON,
    // to this file and stop before playing.
    std::optional<std::filesystem::path> Describe;
    // Every log line on the terminal, not only warnings and errors.
    bool Verbose = false;
    // play/sim: every shown text in the testers' pseudo-language (longer, accented).
    bool PseudoLocale = false;
    // play: open the designer panel (the global settings must allow it) and/or the log viewer
    // at start, for testers and pictures.
    bool OpenDesignerPanel = false;
    bool OpenDesignerLevels = false;  // the panel with its level list open
    bool ShowLog = false;
    // render-icons: the folder the item icons go to (skins/, weapons/) and their side in pixels.
    std::optional<std::filesystem::path> Out;
    int32_t IconSize = 128;
};

// The longest a headless level may be asked to run: a day of game time.
inline constexpr double MaxSimSeconds = 86400.0;

struct ParseResult {
    std::optional<CommandLine> Line;  // empty when the arguments are wrong
    std::string Error;                // why, for the usage message
};

[[nodiscard]] ParseResult ParseCommandLine(const std::vector<std::string>& args);
[[nodiscard]] const char* UsageText();
// The usage, the levels that can be played (in the level list's order) and the window's keys.
[[nodiscard]] std::string HelpText(const std::vector<std::string>& levels);
// The level names of the level list under `assets` (resources/Settings/LevelsList.json), read
// without starting the game; empty when the list cannot be read.
[[nodiscard]] std::vector<std::string> ListedLevels(const std::filesystem::path& assets);

// Why a window cannot be shown, or empty when it can: without a display (neither DISPLAY nor
// WAYLAND_DISPLAY set) and without a chosen video driver (SDL_VIDEODRIVER), a window would open
// nowhere. `env` reads an environment variable (null when unset).
[[nodiscard]] std::string NoDisplayReason(const char* (*env)(const char*));

}  // namespace Ironvale::App
