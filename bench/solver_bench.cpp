// Playthroughs per second of the level solver: a fixed set of whole one-round plans of Level_03
// (every candidate drag, each played from the level's start to its end in a process of its own,
// the way `ironvale solve` plays them), on one core and on every core of the machine. Counter:
// playthroughs_per_s (wall clock). Measure in the release build; the sanitizer build is several
// times slower.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/child_process.h"
#include "solver/field_planner.h"
#include "solver/level_layout.h"
#include "solver/playthroughs.h"

namespace {

const std::filesystem::path Work = std::filesystem::temp_directory_path() / "ironvale_solver_bench";

std::optional<Ironvale::Solver::LevelLayout> Layout(const std::string& level) {
    std::filesystem::create_directories(Work / "data");
    const auto file = Work / "layout.json";
    const int32_t code = Platform::ChildProcess::Run(
        IRONVALE_PROGRAM, {"sim", "--level", level, "--describe", file.string(), "--assets", IRONVALE_SHIPPED_ASSETS,
                           "--data-dir", (Work / "data").string()},
        Work / "describe.log");
    if (code != 0) return std::nullopt;
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    return Ironvale::Solver::LayoutFromJson(text.str(), error);
}

void Playthroughs(benchmark::State& state) {
    const int32_t jobs = state.range(0) == 0 ? Platform::ChildProcess::Cores() : static_cast<int32_t>(state.range(0));
    const auto layout = Layout("Level_03");
    if (!layout) {
        state.SkipWithError("Level_03 could not be described");
        return;
    }
    std::vector<Ironvale::Solver::Plan> plans;
    for (const auto& drag : Ironvale::Solver::CandidateDrags(*layout)) plans.push_back({{drag}});
    // Enough plans to keep every job busy for a few rounds of work.
    while (static_cast<int32_t>(plans.size()) < 3 * jobs) plans.push_back(plans[plans.size() % 8]);
    Ironvale::Solver::PlaythroughOptions options;
    options.Program = IRONVALE_PROGRAM;
    options.Level = "Level_03";
    options.Assets = IRONVALE_SHIPPED_ASSETS;
    options.Jobs = jobs;
    options.WorkDir = Work;
    int64_t played = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        Ironvale::Solver::Playthroughs plays(options);
        const auto start = std::chrono::steady_clock::now();
        const auto outcomes = plays.Play(plans);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        played += static_cast<int64_t>(outcomes.size());
        for (const auto& o : outcomes)
            if (o.Kind == Ironvale::Solver::Result::Broken) state.SkipWithError(o.Error.c_str());
    }
    state.counters["jobs"] = jobs;
    state.counters["playthroughs_per_s"] = seconds > 0.0 ? static_cast<double>(played) / seconds : 0.0;
}

}  // namespace

// One core, then every core (0 = the machine's count).
BENCHMARK(Playthroughs)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
