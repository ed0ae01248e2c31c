#include "app/command_line.h"

#include <charconv>
#include <cmath>

namespace Ironvale::App {

namespace {
std::optional<uint64_t> ParseCount(const std::string& text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// Seconds: a number above 0, at most a day of game time.
std::optional<double> ParseSeconds(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(value) || value <= 0.0 ||
        value > MaxSimSeconds)
        return std::nullopt;
    return value;
}

// "540x960": both sides from 1 to 16384.
std::optional<std::pair<int32_t, int32_t>> ParseSize(const std::string& text) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto w = ParseCount(text.substr(0, x));
    const auto h = ParseCount(text.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384) return std::nullopt;
    return std::pair<int32_t, int32_t>{static_cast<int32_t>(*w), static_cast<int32_t>(*h)};
}
}  // namespace

const char* UsageText() {
    return "usage: ironvale [play | sim] [--frames N] [--seed N] [--data-dir DIR] [--assets DIR] [--verbose]\n"
           "       ironvale play [--level NAME] [--size WxH] [--screenshot FILE --frames N]\n"
           "                     [--show-ad interstitial|rewarded|debugger]\n"
           "       ironvale sim --level NAME [--script FILE] [--trace FILE|-] [--seed N] [--data-dir DIR]\n"
           "                    [--max-seconds S]\n"
           "       ironvale check-content [--assets DIR]\n"
           "       ironvale --version | --help\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    size_t i = 0;
    if (i < args.size()) {
        if (args[i] == "play") line.Command = Mode::Play;
        else if (args[i] == "sim") line.Command = Mode::Sim;
        else if (args[i] == "check-content") line.Command = Mode::CheckContent;
        if (args[i] == "play" || args[i] == "sim" || args[i] == "check-content") ++i;
    }
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        if (arg == "--verbose") {
            line.Verbose = true;
        } else if (arg == "--version") {
            line.Command = Mode::Version;
        } else if (arg == "--help" || arg == "-h") {
            line.Command = Mode::Help;
        } else if (arg == "--frames" || arg == "--seed") {
            const std::string* text = value();
            const auto count = text != nullptr ? ParseCount(*text) : std::nullopt;
            if (!count) return {std::nullopt, arg + " needs a whole number"};
            if (arg == "--frames") line.Frames = *count;
            else line.Seed = *count;
        } else if (arg == "--data-dir" || arg == "--assets") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return {std::nullopt, arg + " needs a directory"};
            if (arg == "--data-dir") line.DataDir = *text;
            else line.Assets = *text;
        } else if (arg == "--level") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return {std::nullopt, "--level needs a level name"};
            line.Level = *text;
        } else if (arg == "--script") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return {std::nullopt, "--script needs a file"};
            line.Script = *text;
        } else if (arg == "--trace") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return {std::nullopt, "--trace needs a file (or - for standard output)"};
            line.Trace = *text;
        } else if (arg == "--max-seconds") {
            const std::string* text = value();
            const auto seconds = text != nullptr ? ParseSeconds(*text) : std::nullopt;
            if (!seconds) return {std::nullopt, "--max-seconds needs a number of seconds above 0 and at most 86400 (a day)"};
            line.MaxSeconds = *seconds;
        } else if (arg == "--size") {
            const std::string* text = value();
            const auto size = text != nullptr ? ParseSize(*text) : std::nullopt;
            if (!size) return {std::nullopt, "--size needs WIDTHxHEIGHT, e.g. 540x960"};
            line.Size = *size;
        } else if (arg == "--show-ad") {
            const std::string* text = value();
            if (text == nullptr || (*text != "interstitial" && *text != "rewarded" && *text != "debugger"))
                return {std::nullopt, "--show-ad needs interstitial, rewarded or debugger"};
            line.ShowAd = *text;
        } else if (arg == "--screenshot") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return {std::nullopt, "--screenshot needs a file"};
            line.Screenshot = *text;
        } else {
            return {std::nullopt, "unknown argument '" + arg + "'"};
        }
    }
    // A headless run has no window to size or to take a picture of.
    if (line.Command == Mode::Sim && (line.Size || line.Screenshot || line.ShowAd))
        return {std::nullopt, "--size, --screenshot and --show-ad belong to play; sim has no window"};
    if ((line.Script || line.Trace) && !(line.Command == Mode::Sim && line.Level))
        return {std::nullopt, "--script and --trace belong to sim --level NAME"};
    if (line.Level && line.Command == Mode::Sim && line.Frames)
        return {std::nullopt, "sim --level runs to the level's end; bound it with --max-seconds, not --frames"};
    if (line.Screenshot && !line.Frames) return {std::nullopt, "--screenshot needs --frames N (the frame to take)"};
    if (line.Screenshot && *line.Frames == 0) return {std::nullopt, "--screenshot needs at least one frame"};
    return {line, {}};
}

}  // namespace Ironvale::App
