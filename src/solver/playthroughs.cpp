/*
 * Runs a batch of sim scripts as child processes, at most Jobs at a time, and returns their
 * outcomes in the order of the scripts. Play makes the scripts from plans and Replay reads one
 * from disk; both go through Run. Run fills the free slots, waits for a child to end, and uses its
 * process id to find the script's index, under which the outcome read from the trace is stored.
 */
#include "solver/playthroughs.h"

#include "platform/core/child_process.h"

#include <fstream>
#include <map>
#include <sstream>

namespace Ironvale::Solver {

namespace {

// A file that cannot be opened gives an empty text, so a run that left no trace reads as one
// without a summary and comes out Broken.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Playthroughs::Playthroughs(PlaythroughOptions options) : _options(std::move(options)) {
    if (_options.Jobs < 1) _options.Jobs = 1;
}

std::vector<Outcome> Playthroughs::Play(const std::vector<Plan>& plans) {
    std::vector<std::string> scripts;
    std::vector<int32_t> rounds;
    for (const Plan& plan : plans) {
        scripts.push_back(PlanScript(plan, true));
        rounds.push_back(static_cast<int32_t>(plan.Rounds.size()));
    }
    return Run(scripts, rounds);
}

Outcome Playthroughs::Replay(const std::filesystem::path& script, int32_t rounds) {
    return Run({ReadFile(script)}, {rounds}).front();
}

std::vector<Outcome> Playthroughs::Run(const std::vector<std::string>& scripts, const std::vector<int32_t>& rounds) {
    std::vector<Outcome> outcomes(scripts.size());
    std::map<int64_t, size_t> running;
    std::map<size_t, std::filesystem::path> dirs;
    size_t next = 0;
    const auto finish = [&](size_t index, int32_t code) {
        const std::filesystem::path& dir = dirs[index];
        Outcome o = OutcomeFromTrace(ReadFile(dir / "trace.jsonl"));
        if (o.Kind == Result::Broken) {
            std::string log = ReadFile(dir / "log.txt");
            if (const size_t cut = log.find('\n'); cut != std::string::npos) log.resize(cut);
            o.Error += " (exit " + std::to_string(code) + (log.empty() ? "" : ": " + log) + ")";
        }
        outcomes[index] = std::move(o);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        ++_played;
    };
    while (next < scripts.size() || !running.empty()) {
        while (next < scripts.size() && static_cast<int32_t>(running.size()) < _options.Jobs) {
            const size_t index = next++;
            // _serial runs on across calls, so no two runs of this object share a directory, even
            // while they overlap.
            const std::filesystem::path dir = _options.WorkDir / ("play_" + std::to_string(_serial++));
            std::filesystem::create_directories(dir / "data");
            std::ofstream(dir / "script.json", std::ios::binary) << scripts[index];
            // The time bound grows with the plan: three rounds at 40 seconds give 120, and a count
            // of zero still gets one round's share.
            std::vector<std::string> args{"sim", "--level", _options.Level, "--script", (dir / "script.json").string(),
                                          "--trace", (dir / "trace.jsonl").string(), "--data-dir", (dir / "data").string(),
                                          "--seed", std::to_string(_options.Seed), "--max-seconds",
                                          std::to_string(_options.SecondsPerRound * std::max(1, rounds[index]))};
            if (!_options.Assets.empty()) args.insert(args.end(), {"--assets", _options.Assets.string()});
            dirs[index] = dir;
            const auto pid = Platform::ChildProcess::Start(_options.Program, args, dir / "log.txt");
            if (!pid) {
                // A failed start takes no slot and does not count in _played; the inner loop goes
                // straight on to the next script.
                outcomes[index].Error = "the program could not be started";
                std::error_code ignored;
                std::filesystem::remove_all(dir, ignored);
                continue;
            }
            running[*pid] = index;
        }
        if (running.empty()) continue;
        const auto done = Platform::ChildProcess::WaitAny();
        if (!done) break;
        const auto it = running.find(done->Id);
        // A child that is not among this call's running ones has no index to store under, so it is
        // passed over.
        if (it == running.end()) continue;
        const size_t index = it->second;
        running.erase(it);
        finish(index, done->ExitCode);
    }
    return outcomes;
}

}  // namespace Ironvale::Solver
