#include "app/command_line.h"

#include <charconv>

namespace Ironvale::App {

namespace {
std::optional<uint64_t> ParseCount(const std::string& text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}
}  // namespace

const char* UsageText() {
    return "usage: ironvale [play | sim] [--frames N] [--seed N] [--data-dir DIR] [--assets DIR]\n"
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
        if (arg == "--version") {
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
        } else {
            return {std::nullopt, "unknown argument '" + arg + "'"};
        }
    }
    return {line, {}};
}

}  // namespace Ironvale::App
