/*
 * Carries out two commands: one solves a single level, the other solves each level of the list and
 * writes the report page. Both parse their arguments, locate the program's own executable, open a
 * temporary `WorkDir` and go through `SolveLevel`, which describes the level in a child process,
 * searches it and replays a found win. Results come back in `Solved`, and failures as text in
 * `error`, which the single-level command refuses with and the report stores in the level's row.
 * Inside `SolveLevel` the description has to come first, since it supplies the layout and creates
 * the folder that later steps write to.
 */
#include "solver/solve_command.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>

#include "platform/core/child_process.h"
#include "solver/level_layout.h"
#include "solver/playthroughs.h"
#include "solver/report_page.h"
#include "solver/search.h"

namespace Ironvale::Solver {

namespace {

// Shared by both commands; `Parse` decides which arguments each one accepts. An empty optional
// means the argument was not given.
struct Options {
    std::optional<std::string> Level;
    SolveOptions Search;
    int32_t Jobs = Platform::ChildProcess::Cores();
    std::optional<std::filesystem::path> Out;     // solve: the script; report: the page's folder
    std::optional<std::string> Report;            // solve: the JSON report ("-": standard output)
    std::optional<std::filesystem::path> Assets;
    bool Timing = true;
};

// The returned 2 is the exit code for a command that could not do its work, as opposed to 1 for a
// level without a win.
int Refuse(const std::string& message) {
    std::cerr << "ironvale: " << message << '\n';
    return 2;
}

// The entire text has to be a number that fits: "12x", "+5", an empty text and values beyond 64
// bits all give none.
std::optional<int64_t> Whole(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// `std::from_chars` also accepts "inf" and "nan", so the result is checked for being finite; an
// endless budget would otherwise get through.
std::optional<double> Number(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// None with the reason in `error`.
std::optional<Options> Parse(const std::vector<std::string>& args, bool report, std::string& error) {
    Options o;
    // The default is set before the arguments are read, so a budget given on the command line
    // replaces it.
    o.Search.BudgetSeconds = report ? 90.0 : 60.0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::string* value = i + 1 < args.size() ? &args[i + 1] : nullptr;
        // Checks that a value follows and steps over it, so the loop does not read it as an
        // argument of its own. `value` was taken before the step and still points at the right
        // text afterwards. An empty value counts as missing.
        auto need = [&](const char* what) -> bool {
            if (value == nullptr || value->empty()) {
                error = arg + " needs " + what;
                return false;
            }
            ++i;
            return true;
        };
        // The lowest accepted value comes from the caller, so 0 passes for the samples and the
        // seed but not for the jobs. `into` is written only on success.
        auto positive = [&](int64_t& into, int64_t lowest) -> bool {
            if (!need("a whole number")) return false;
            const auto n = Whole(*value);
            if (!n || *n < lowest) {
                error = arg + " needs a whole number of at least " + std::to_string(lowest);
                return false;
            }
            into = *n;
            return true;
        };
        int64_t n = 0;
        // In report mode this test fails and the argument ends up in the unknown branch, because
        // the report takes its levels from the list.
        if (arg == "--level" && !report) {
            if (!need("a level name")) return std::nullopt;
            o.Level = *value;
        } else if (arg == "--max-rounds") {
            if (!positive(n, 1)) return std::nullopt;
            // Larger numbers are lowered quietly, so 40 becomes 16. The bound is applied in 64
            // bits before the cast, which keeps a huge number from wrapping.
            o.Search.MaxRounds = static_cast<int32_t>(std::min<int64_t>(n, 16));
        } else if (arg == (report ? "--budget-per-level" : "--budget")) {
            if (!need("a number of seconds")) return std::nullopt;
            const auto s = Number(*value);
            if (!s || *s <= 0.0) {
                error = arg + " needs a number of seconds above 0";
                return std::nullopt;
            }
            o.Search.BudgetSeconds = *s;
        } else if (arg == "--jobs") {
            if (!positive(n, 1)) return std::nullopt;
            o.Jobs = static_cast<int32_t>(std::min<int64_t>(n, 256));
        } else if (arg == "--evaluations") {
            if (!positive(n, 1)) return std::nullopt;
            o.Search.MaxEvaluations = n;
        } else if (arg == "--samples") {
            if (!positive(n, 0)) return std::nullopt;
            o.Search.Samples = static_cast<int32_t>(std::min<int64_t>(n, 10000));
        } else if (arg == "--seed") {
            if (!positive(n, 0)) return std::nullopt;
            o.Search.Seed = static_cast<uint64_t>(n);
        } else if (arg == "--out") {
            if (!need(report ? "a folder" : "a file")) return std::nullopt;
            o.Out = *value;
        } else if (arg == "--report" && !report) {
            if (!need("a file (or - for standard output)")) return std::nullopt;
            o.Report = *value;
        } else if (arg == "--assets") {
            if (!need("a folder")) return std::nullopt;
            o.Assets = *value;
        } else if (arg == "--no-timing") {
            o.Timing = false;
        } else {
            error = "unknown argument '" + arg + "'";
            return std::nullopt;
        }
    }
    if (!report && !o.Level) {
        error = "solve needs --level NAME";
        return std::nullopt;
    }
    if (report && !o.Out) {
        error = "report needs --out DIR";
        return std::nullopt;
    }
    return o;
}

// A file that cannot be opened gives an empty text and no error; in `Reason` this leads to the
// fallback.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The line the program gave as its reason, or a fallback.
std::string Reason(const std::filesystem::path& log, const std::string& fallback) {
    std::istringstream lines(ReadFile(log));
    std::string line;
    // The prefix is 10 characters long, so "ironvale: bad level" gives "bad level". It matches
    // what `Refuse` prints, and dropping it keeps the name from appearing twice when the reason is
    // passed on.
    while (std::getline(lines, line))
        // The first line the child said of itself, past the one that names its log file.
        if (line.rfind("ironvale: ", 0) == 0 && line.rfind("ironvale: log ", 0) != 0) return line.substr(10);
    return fallback;
}

// Owns a randomly named folder under the system's temporary directory and removes it with all its
// contents at the end of its scope. Whatever is still needed from it must be read or copied before
// then.
class WorkDir {
public:
    WorkDir() {
        std::random_device device;
        _path = std::filesystem::temp_directory_path() / ("ironvale-solve-" + std::to_string(device()) + std::to_string(device()));
        std::filesystem::create_directories(_path);
    }
    ~WorkDir() {
        // The overload with an error code does not throw on file system errors; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    // Two copies would own the same folder, and the first one destroyed would delete it under the
    // other.
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

std::vector<std::string> AssetArgs(const Options& o) {
    if (!o.Assets) return {};
    return {"--assets", o.Assets->string()};
}

// Runs `sim --describe` for the level (or for the level list when `level` is empty); the JSON text,
// or none with the reason in `error`.
std::optional<std::string> Describe(const std::filesystem::path& program, const Options& o, const std::string& level,
                                    const std::filesystem::path& dir, std::string& error) {
    // This also makes `dir` and its parents. `SolveLevel` passes a subfolder of its own work
    // folder, so that folder exists by the time the winner's script is written there.
    std::filesystem::create_directories(dir / "data");
    std::vector<std::string> args{"sim", "--describe", (dir / "layout.json").string(), "--data-dir", (dir / "data").string()};
    if (!level.empty()) args.insert(args.end(), {"--level", level});
    const auto assets = AssetArgs(o);
    args.insert(args.end(), assets.begin(), assets.end());
    const int32_t code = Platform::ChildProcess::Run(program, args, dir / "describe.log");
    if (code != 0) {
        error = Reason(dir / "describe.log", "the level could not be described (exit " + std::to_string(code) + ")");
        return std::nullopt;
    }
    return ReadFile(dir / "layout.json");
}

// Filled by `SolveLevel` when it returns 0 or 1. `Script` is set when the search found a plan,
// even if the replay then failed, so callers must go by the return code before using it.
struct Solved {
    SolveReport Report;
    LevelLayout Layout;
    std::string Script;
};

// 0, 1 or 2 as the command exits; the report filled for 0 and 1.
int SolveLevel(const std::filesystem::path& program, const Options& o, const std::string& level,
               const std::filesystem::path& work, Solved& solved, std::string& error) {
    const auto text = Describe(program, o, level, work / "describe", error);
    if (!text) return 2;
    auto layout = LayoutFromJson(*text, error);
    if (!layout) return 2;
    // Checked before the search, because without a player unit there is nothing to drag and the
    // default round limit would be 0.
    if (layout->Players.empty()) {
        error = "level '" + level + "' has no player units to draw a path from";
        return 2;
    }
    PlaythroughOptions po;
    po.Program = program;
    po.Level = level;
    // An empty path stands for no assets folder given.
    po.Assets = o.Assets.value_or(std::filesystem::path());
    po.Seed = o.Search.Seed;
    po.Jobs = o.Jobs;
    po.WorkDir = work;
    Playthroughs plays(po);
    SolveReport report = Solve(*layout, plays, o.Search);
    if (report.Won) {
        // Never a win on the search's word alone: the plan's own script, as a designer would keep
        // it, replays through the normal sim to the same win.
        solved.Script = PlanScript(report.Winner, false);
        const std::filesystem::path script = work / "winner.json";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // fully written before `Replay` reads it.
        std::ofstream(script, std::ios::binary) << solved.Script;
        const Outcome replay = plays.Replay(script, report.FewestRounds);
        // A win in another number of rounds does not count, since the report would then state a
        // figure the script does not reproduce.
        report.Verified = replay.Won() && replay.Rounds == report.FewestRounds;
        // A plan that fails its replay is reported as no win, so the command exits with 1. The
        // reason for stopping is replaced and a note is added to tell this apart from a search
        // that found nothing.
        if (!report.Verified) {
            report.Won = false;
            report.Winner.Rounds.clear();
            report.StoppedBy = "replay";
            report.Broken.push_back("the found plan did not replay to its win");
        }
        // `Solve` stored this count before the replay, so it is read again here.
        report.Evaluations = plays.Played();
    }
    solved.Report = std::move(report);
    solved.Layout = std::move(*layout);
    return solved.Report.Won ? 0 : 1;
}

}  // namespace

const char* SolveUsage() {
    return "       ironvale solve --level NAME [--max-rounds N] [--budget SECONDS] [--jobs N] [--evaluations N]\n"
           "                      [--samples N] [--seed N] [--out SCRIPT] [--report FILE|-] [--assets DIR]\n"
           "       ironvale report --out DIR [--budget-per-level SECONDS] [--jobs N] [--evaluations N]\n"
           "                      [--max-rounds N] [--samples N] [--seed N] [--assets DIR]\n";
}

int SolveCommand(const std::vector<std::string>& args) {
    std::string error;
    const auto o = Parse(args, false, error);
    if (!o) return Refuse("solve: " + error);
    const std::filesystem::path program = Platform::ChildProcess::SelfExecutable();
    if (program.empty()) return Refuse("solve: this program's own file cannot be found to play levels with");
    WorkDir work;
    Solved solved;
    const int code = SolveLevel(program, *o, *o->Level, work.Path(), solved, error);
    if (code == 2) return Refuse("solve: " + error);
    // The JSON report is written with or without a win, before the exit code is settled; the
    // script further down needs a win.
    const std::string json = ReportJson(solved.Report, o->Timing);
    if (o->Report) {
        // Status lines go to the error stream throughout, so standard output holds nothing but the
        // JSON and can be piped.
        if (*o->Report == "-") std::cout << json;
        else if (!(std::ofstream(*o->Report, std::ios::binary) << json)) return Refuse("solve: " + *o->Report + " cannot be written");
    }
    const SolveReport& r = solved.Report;
    if (code == 0) {
        if (o->Out && !(std::ofstream(*o->Out, std::ios::binary) << solved.Script))
            return Refuse("solve: " + o->Out->string() + " cannot be written");
        std::cerr << "solve: " << r.Level << ": won in " << r.FewestRounds << " round(s)"
                  << (r.FewerRuledOut ? ", fewer ruled out" : "") << ", " << r.Evaluations << " playthroughs\n";
        return 0;
    }
    std::cerr << "ironvale: solve: " << r.Level << ": no win found within the budget (" << r.Evaluations
              << " playthroughs, up to " << r.MaxRounds << " round(s), stopped by " << r.StoppedBy << ")\n";
    return 1;
}

int ReportCommand(const std::vector<std::string>& args) {
    std::string error;
    const auto o = Parse(args, true, error);
    if (!o) return Refuse("report: " + error);
    const std::filesystem::path program = Platform::ChildProcess::SelfExecutable();
    if (program.empty()) return Refuse("report: this program's own file cannot be found to play levels with");
    std::error_code made;
    std::filesystem::create_directories(*o->Out, made);
    if (made) return Refuse("report: " + o->Out->string() + " cannot be made");
    WorkDir work;
    // The empty level name makes `Describe` leave out `--level`, which yields the level list
    // instead of one layout.
    const auto list = Describe(program, *o, "", work.Path() / "list", error);
    if (!list) return Refuse("report: " + error);
    const std::vector<std::string> levels = LevelListFromJson(*list);
    if (levels.empty()) return Refuse("report: the level list is empty");

    std::vector<LevelRow> rows;
    int failures = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        LevelRow row;
        row.Index = static_cast<int32_t>(i + 1);
        Solved solved;
        // Each level gets its own folder, so logs and scripts do not overwrite each other. It is
        // numbered rather than named after the level, which avoids characters a path cannot hold;
        // the numbers start at 0, while `row.Index` starts at 1.
        const std::filesystem::path dir = work.Path() / ("level_" + std::to_string(i));
        const int code = SolveLevel(program, *o, levels[i], dir, solved, error);
        // A level that cannot be solved at all does not stop the report. `solved` was not filled
        // in this case, so the name is set by hand and the row carries the reason.
        if (code == 2) {
            row.Report.Level = levels[i];
            row.Problem = error;
            ++failures;
        } else {
            row.Report = std::move(solved.Report);
            row.Layout = std::move(solved.Layout);
            // A level without a win counts as a failure as well, but it still gets its layout and
            // picture on the page.
            if (code != 0) ++failures;
            // The level's own picture, as the renderer draws it offscreen.
            row.Picture = TakePicture(program, levels[i], AssetArgs(*o), dir);
            // A missing picture is only noted and does not count as a failure.
            if (!row.Picture.Problem.empty())
                std::cerr << "report: " << levels[i] << ": no picture (" << row.Picture.Problem << ")\n";
        }
        std::cerr << "report: " << levels[i] << ": "
                  << (row.Report.Won ? "won in " + std::to_string(row.Report.FewestRounds) + " round(s)" : "no win") << '\n';
        rows.push_back(std::move(row));
    }
    if (!WritePage(*o->Out, rows, error)) return Refuse("report: " + error);
    std::cerr << "report: " << (*o->Out / "index.html").string() << '\n';
    // The page is written even when levels failed; the exit code of 1 tells a calling script that
    // at least one was not won.
    return failures == 0 ? 0 : 1;
}

}  // namespace Ironvale::Solver
