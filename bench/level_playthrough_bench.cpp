// The wall time of one whole scripted playthrough of Level_03 (boot, level load, every round of
// its winning script, one second after the result), headless, the way `ironvale sim` runs it.
// Every playthrough reads its content afresh, as a run of the program does. Counters: peak_MB (peak resident memory of the process, from VmHWM) and won (1 when the
// script won, as it must). Target: at most 0.3 s per playthrough.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/level_sim.h"
#include "app/project_setup.h"
#include "app/sim_script.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_module.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_module.h"
#include "platform/input/scripted_input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_module.h"
#include "platform/ui/event_system.h"

namespace {

double PeakResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void Playthrough(benchmark::State& state, const char* level) {
    // The game's own lines are not what is measured (IRONVALE_PLAYTHROUGH_TRACE shows them and the trace).
    Platform::Log::SetStderrEnabled(std::getenv("IRONVALE_PLAYTHROUGH_TRACE") != nullptr);
    const std::filesystem::path assets = IRONVALE_SHIPPED_ASSETS;
    const std::filesystem::path scriptFile = std::filesystem::path(IRONVALE_LEVEL_SCRIPTS) / (std::string(level) + ".win.json");
    std::string error;
    const auto script = Ironvale::App::LoadSimScript(scriptFile, error);
    if (!script) {
        state.SkipWithError(("script: " + error).c_str());
        return;
    }
    const auto data = std::filesystem::temp_directory_path() / "ironvale_playthrough_bench";
    Platform::Prefs::Open(data);

    std::ostringstream trace;
    int won = 0;
    for (auto _ : state) {
        trace.str({});
        // Cold, as every `ironvale sim` starts: content read afresh for each engine (templates
        // belong to the engine that read them).
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(assets);
        Platform::SceneManager::ReloadBuildList();
        const auto& settings = Platform::ProjectSettings::Load(assets);
        Ironvale::App::ApplyProjectSettings(settings);
        Platform::EngineConfig config;
        config.Headless = true;
        config.FrameDelta = settings.frameDelta;
        config.FixedDelta = settings.fixedDelta;
        Platform::Engine engine(config);
        engine.AddModule(std::make_unique<Platform::Render::RenderModule>());
        engine.AddModule(std::make_unique<Platform::Audio::AudioModule>(Platform::Audio::BackendChoice::Silent));
        auto input = std::make_unique<Platform::Input::ScriptedInput>();
        Ironvale::App::LevelSim sim(Ironvale::App::LevelSimOptions{level, *script, &trace, 600.0}, *input);
        sim.Install(engine);
        engine.AddModule(std::make_unique<Platform::Input::InputModule>(std::move(input)));
        engine.AddModule(std::make_unique<Platform::UI::EventSystem>());
        if (!sim.Boot(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (!sim.Run(engine, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        won = trace.str().find("\"ev\":\"summary\",\"result\":\"Win\"") != std::string::npos ? 1 : 0;
        if (std::getenv("IRONVALE_PLAYTHROUGH_TRACE") != nullptr) std::fputs(trace.str().c_str(), stderr);
    }
    state.counters["peak_MB"] = PeakResidentMB();
    state.counters["won"] = won;
}

// Five by default; IRONVALE_PLAYTHROUGH_ITERATIONS to look at fewer.
int IterationsFromEnv() {
    const char* text = std::getenv("IRONVALE_PLAYTHROUGH_ITERATIONS");
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 5;
}

}  // namespace

BENCHMARK_CAPTURE(Playthrough, Level_03, "Level_03")->Unit(benchmark::kMillisecond)->Iterations(IterationsFromEnv());
