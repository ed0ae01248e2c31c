/*
 * Turns the program's arguments into one checked CommandLine, or into a message saying why they
 * cannot be used. ParseCommandLine takes the mode word first, then walks the options from left to
 * right, handing numeric values to the small parsers above it, and last tests the combination as a
 * whole, when it no longer matters which option came first. The first failure ends the parse. The
 * help text, the level names and the display test stand apart from this path: they return strings
 * and leave any printing to the caller.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/assets/json.h"

namespace Ironvale::App {

namespace {
// Whole decimal numbers only. from_chars accepts no leading space or plus sign, and no minus sign
// for an unsigned type; a number too large for 64 bits comes back as an error instead of wrapping.
std::optional<uint64_t> ParseCount(const std::string& text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The ptr test refuses trailing characters: "12a" parses as 12 but stops before the "a".
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// Seconds: a number above 0, at most a day of game time.
std::optional<double> ParseSeconds(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan". The finite test is needed for nan, which would pass
    // both range comparisons because each of them is false for it.
    if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(value) || value <= 0.0 ||
        value > MaxSimSeconds)
        return std::nullopt;
    return value;
}

// "540x960": both sides from 1 to 16384.
std::optional<std::pair<int32_t, int32_t>> ParseSize(const std::string& text) {
    // Splits at the first x, so "540x960x2" leaves "960x2" as the height, which ParseCount
    // refuses. A missing side, as in "x960", fails there as an empty text.
    const size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto w = ParseCount(text.substr(0, x));
    const auto h = ParseCount(text.substr(x + 1));
    // The upper bound is tested on the 64-bit values, before the casts below, so a huge side
    // cannot shrink into the range by being narrowed.
    if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384) return std::nullopt;
    return std::pair<int32_t, int32_t>{static_cast<int32_t>(*w), static_cast<int32_t>(*h)};
}
}  // namespace

const char* UsageText() {
    return "usage: ironvale [play | sim] [--frames N] [--seed N] [--data-dir DIR] [--assets DIR] [--verbose]\n"
           "       ironvale play [--level NAME] [--size WxH] [--screenshot FILE --frames N [--script FILE]]\n"
           "                     [--pseudo-locale] [--designer-panel | --designer-levels] [--show-log]\n"
           "                     [--show-ad interstitial|rewarded|debugger]\n"
           "       ironvale sim --level NAME [--script FILE] [--trace FILE|-] [--seed N] [--data-dir DIR]\n"
           "                    [--max-seconds S] [--trace-every S]\n"
           "       ironvale sim --session [--script FILE] [--trace FILE|-] [--seed N] [--data-dir DIR]\n"
           "                    [--max-seconds S] [--trace-every S]\n"
           "       ironvale check-content [--assets DIR]\n"
           "       ironvale render-icons --out DIR [--size N] [--assets DIR]\n"

           "       ironvale --version | --help\n";
}

// Takes the level names as an argument and reads no files itself. An empty list adds a hint about
// --assets instead of a blank line.
std::string HelpText(const std::vector<std::string>& levels) {
    std::string text = UsageText();
    text += "\nLevels (--level NAME):";
    if (levels.empty()) text += " none found (is --assets right?)";
    for (const std::string& level : levels) text += " " + level;
    text +=
        "\n\nIn the window: drag from one of your units (the blue rings) across the field and lift the\n"
        "finger to run the round; drag from the end of a unit's path to go on from there.\n"
        "Keys, where the level's camera follows a unit: F follow on/off, Q and E turn the camera.\n"
        "Closing the window or Ctrl+C quits.\n"
        "\nWithout a display: SDL_VIDEODRIVER=offscreen ironvale play --screenshot F.png --frames N,\n"
        "or ironvale sim --level NAME.\n";
    return text;
}

// Gives the names in file order, duplicates included. A file that cannot be opened or parsed gives
// an empty list rather than an error, the same result as a file that lists no levels.
std::vector<std::string> ListedLevels(const std::filesystem::path& assets) {
    std::ifstream in(assets / "resources" / "Settings" / "LevelsList.json", std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    const auto document = Platform::JsonDocument::Parse(text.str(), nullptr);
    if (!document) return {};
    const Platform::JsonNode levels = document->Root().Get("levels");
    std::vector<std::string> names;
    // The array test is part of the loop condition, so a "levels" value of another kind gives no
    // names.
    for (size_t i = 0; levels.IsArray() && i < levels.Size(); ++i) {
        const auto asset = levels.At(i).Get("asset").AsString();
        // An entry without an asset text is passed over and does not end the list.
        if (!asset || asset->empty()) continue;
        // Keeps what follows the last slash: "Levels/Level_03" becomes "Level_03", and a text
        // without a slash is kept whole.
        const size_t slash = asset->rfind('/');
        names.emplace_back(slash == std::string::npos ? *asset : asset->substr(slash + 1));
    }
    return names;
}

// Returns an empty string when a window may be tried, otherwise the reason to show. The
// environment is read only through env, so the caller decides where the values come from.
std::string NoDisplayReason(const char* (*env)(const char*)) {
    auto set = [env](const char* name) {
        const char* value = env(name);
        // A variable that is set but empty counts as not set.
        return value != nullptr && value[0] != '\0';
    };
    // One of the three is enough. SDL_VIDEODRIVER=offscreen therefore passes without a display,
    // which is what the message below suggests.
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return {};
    return "there is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set). "
           "Headless: SDL_VIDEODRIVER=offscreen ironvale play --screenshot F.png --frames N, "
           "or ironvale sim --level NAME";
}

namespace {
// Ignores case, so "shot.PNG" passes. A file named just ".png" does not, since std::filesystem
// gives such a name no extension.
bool EndsWithPng(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for bytes beyond ASCII.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}
}  // namespace

// The result holds either a command line and an empty message, or no command line and the message.
// An option given twice keeps its last value.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    size_t i = 0;
    // The mode word counts only as the first argument; further on, "sim" is an unknown argument.
    // Without one, Command keeps its default and parsing starts at the first option.
    if (i < args.size()) {
        if (args[i] == "play") line.Command = Mode::Play;
        else if (args[i] == "sim") line.Command = Mode::Sim;
        else if (args[i] == "check-content") line.Command = Mode::CheckContent;
        else if (args[i] == "render-icons") line.Command = Mode::RenderIcons;
        if (args[i] == "play" || args[i] == "sim" || args[i] == "check-content" || args[i] == "render-icons") ++i;
    }
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Steps i onto the value, so the loop's own ++i then moves past it. The next argument is
        // taken whatever it looks like, which lets "--trace -" through; null means the arguments
        // ended. arg stays bound to the option, so messages can still name it.
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        if (arg == "--verbose") {
            line.Verbose = true;
        } else if (arg == "--version") {
            // Replaces the mode but does not end the parse: a bad argument further on still
            // returns its error, and a later --help wins over this.
            line.Command = Mode::Version;
        } else if (arg == "--help" || arg == "-h") {
            line.Command = Mode::Help;
        } else if (arg == "--frames" || arg == "--seed") {
            const std::string* text = value();
            // A missing value and a malformed one both end up as nullopt and share one message.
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
        } else if (arg == "--session") {
            line.Session = true;
        } else if (arg == "--script") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return {std::nullopt, "--script needs a file"};
            line.Script = *text;
        } else if (arg == "--trace") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return {std::nullopt, "--trace needs a file (or - for standard output)"};
            line.Trace = *text;
        } else if (arg == "--describe") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return {std::nullopt, "--describe needs a file"};
            line.Describe = *text;
        } else if (arg == "--max-seconds") {
            const std::string* text = value();
            const auto seconds = text != nullptr ? ParseSeconds(*text) : std::nullopt;
            if (!seconds) return {std::nullopt, "--max-seconds needs a number of seconds above 0 and at most 86400 (a day)"};
            line.MaxSeconds = *seconds;
        } else if (arg == "--trace-every") {
            const std::string* text = value();
            const auto seconds = text != nullptr ? ParseSeconds(*text) : std::nullopt;
            if (!seconds) return {std::nullopt, "--trace-every needs a number of seconds above 0"};
            line.TraceEvery = *seconds;
        } else if (arg == "--size" && line.Command == Mode::RenderIcons) {
            // Icons are square: one side in pixels.
            const std::string* text = value();
            // This branch has to stand before the general --size below, and it relies on the mode
            // word having been read already. Here "64" is valid and "64x64" is not; for the other
            // modes it is the reverse.
            const auto side = text != nullptr ? ParseCount(*text) : std::nullopt;
            if (!side || *side < 16 || *side > 1024) return {std::nullopt, "render-icons --size needs a side from 16 to 1024 pixels"};
            line.IconSize = static_cast<int32_t>(*side);
        } else if (arg == "--out") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return {std::nullopt, "--out needs a directory"};
            line.Out = *text;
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
        } else if (arg == "--pseudo-locale") {
            line.PseudoLocale = true;
        } else if (arg == "--designer-panel") {
            line.OpenDesignerPanel = true;
        } else if (arg == "--designer-levels") {
            // Sets the panel flag too, so the rule that ties the panel to play covers this option
            // without a test of its own.
            line.OpenDesignerPanel = line.OpenDesignerLevels = true;
        } else if (arg == "--show-log") {
            line.ShowLog = true;
        } else if (arg == "--screenshot") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return {std::nullopt, "--screenshot needs a file"};
            // The picture is always written as PNG: a file named otherwise would lie about it.
            if (!EndsWithPng(*text)) return {std::nullopt, "--screenshot writes a PNG: give a file ending in .png"};
            line.Screenshot = *text;
        } else {
            return {std::nullopt, "unknown argument '" + arg + "'"};
        }
    }
    // A headless run has no window to size or to take a picture of.
    if (line.Command == Mode::Sim && (line.Size || line.Screenshot || line.ShowAd))
        return {std::nullopt, "--size, --screenshot and --show-ad belong to play; sim has no window"};
    // Together with the next rule this leaves --session valid only in sim and only without
    // --level.
    if (line.Session && line.Command != Mode::Sim) return {std::nullopt, "--session belongs to sim"};
    if (line.Session && line.Level)
        return {std::nullopt, "sim --session plays the stored progress; it takes no --level"};
    if (line.Describe && line.Command != Mode::Sim) return {std::nullopt, "--describe belongs to sim"};
    // The one case outside sim where a script is allowed. Requiring no trace here is what makes
    // the next test refuse --trace in play, even beside --level and --screenshot.
    const bool scriptedPicture = line.Command == Mode::Play && line.Level && line.Screenshot && !line.Trace;
    // "sim --script F" alone fails, as it names neither a level nor a session. "play --level A
    // --screenshot F.png --script S" passes here, but still needs --frames further down.
    if ((line.Script || line.Trace) && !(line.Command == Mode::Sim && (line.Level || line.Session)) && !scriptedPicture)
        return {std::nullopt, "--script and --trace belong to sim --level NAME or sim --session (a script also to a play --screenshot)"};
    if (line.TraceEvery && !line.Trace) return {std::nullopt, "--trace-every samples the trace: give --trace too"};
    // Only sim with a level or a session refuses --frames; plain "sim --frames 100" is accepted.
    if ((line.Level || line.Session) && line.Command == Mode::Sim && line.Frames)
        return {std::nullopt, "sim --level and --session follow their script; bound them with --max-seconds, not --frames"};
    if (line.PseudoLocale && line.Command != Mode::Play && line.Command != Mode::Sim)
        return {std::nullopt, "--pseudo-locale belongs to play and sim"};
    if ((line.OpenDesignerPanel || line.ShowLog) && line.Command != Mode::Play)
        return {std::nullopt, "--designer-panel, --designer-levels and --show-log belong to play"};
    if (line.Out && line.Command != Mode::RenderIcons) return {std::nullopt, "--out belongs to render-icons"};
    if (line.Command == Mode::RenderIcons) {
        if (!line.Out) return {std::nullopt, "render-icons needs --out DIR (where the icons go)"};
        if (line.Frames || line.Level || line.Screenshot || line.ShowAd || line.Script || line.Trace || line.Describe)
            return {std::nullopt, "render-icons takes only --out, --size, --assets and --verbose"};
    }
    // Has to come before the next test, which reads *line.Frames. Frames is optional, so a missing
    // count and a count of 0 stay apart and get different messages.
    if (line.Screenshot && !line.Frames) return {std::nullopt, "--screenshot needs --frames N (the frame to take)"};
    if (line.Screenshot && *line.Frames == 0) return {std::nullopt, "--screenshot needs at least one frame"};
    return {line, {}};
}

}  // namespace Ironvale::App
