#pragma once
// Headless playthroughs: one level (`ironvale sim --level`: boot, load the level, follow the
// script) or the whole game (`ironvale sim --session`: the boot scene with the stored progress,
// across every level load the game makes). Both follow the level through its reloads.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/sim_script.h"
#include "platform/core/event.h"

namespace Platform {
class Engine;
class Scene;
}
namespace Platform::Input {
class ScriptedInput;
}

namespace Ironvale::App {

struct LevelSimOptions {
    std::string Level;  // --level; empty in a session
    SimScript Script;
    std::ostream* Trace = nullptr;  // null: no trace
    double MaxSeconds = 600.0;      // game seconds (unscaled) the run may last
    bool Session = false;           // --session: the whole game from the boot scene
    double TraceEvery = 0.0;        // game seconds between unit samples in the trace; 0: none
};

// The level names of the level list, in order (empty when the list is missing).
[[nodiscard]] std::vector<std::string> LevelNames();

// Loads the boot scene, then level `level`, and raises the level's start. False with the reason
// in `error` when the level is not in the level list or its scene cannot be loaded.
[[nodiscard]] bool BootLevel(const std::string& level, std::string& error);

// Checks the script against the loaded level (every drag starts on an object that exists, every
// tap names an interface object that exists).
[[nodiscard]] bool CheckScriptObjects(const SimScript& script, std::string& error);

class SimTrace;

// A headless playthrough. Install it before the input module is added (its script pushes the
// finger in the frame's input poll, ahead of the input module's read), then boot, then run.
class LevelSim {
public:
    LevelSim(LevelSimOptions options, Platform::Input::ScriptedInput& input);
    ~LevelSim();
    LevelSim(const LevelSim&) = delete;
    LevelSim& operator=(const LevelSim&) = delete;

    void Install(Platform::Engine& engine);
    // A level: BootLevel and CheckScriptObjects. A session: the boot scene. False with the reason
    // in `error`.
    [[nodiscard]] bool Boot(std::string& error);
    // A level: until its result plus one second, the script's end plus MaxSeconds, or MaxSeconds.
    // A session: until one second after the script's end, or MaxSeconds. False, with the reason in
    // `error`, when a step names an object the game does not have at that moment.
    [[nodiscard]] bool Run(Platform::Engine& engine, std::string& error);
    // Starts the script without running it: the caller steps the engine (a scripted picture).
    void Begin(Platform::Engine& engine);

private:
    void OnSceneLoaded(Platform::Scene& scene);

    LevelSimOptions _options;
    Platform::Input::ScriptedInput& _input;
    std::unique_ptr<SimTrace> _trace;
    class ScriptDriver* _driver = nullptr;
    bool _booted = false;
    uint64_t _levelLoads = 0;  // level scenes loaded since the run began (restarts included)
    Platform::Subscription _sceneLoaded;
    Platform::Lifetime _lifetime;  // the scene-loaded handler goes with the sim
};

}  // namespace Ironvale::App
