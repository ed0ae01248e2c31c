#pragma once
// Playing one level: boot as the game does, load the level, then either follow a script headless
// (`ironvale sim --level`) or hand over to the window (`ironvale play --level`).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/sim_script.h"

namespace Platform {
class Engine;
}
namespace Platform::Input {
class ScriptedInput;
}

namespace Ironvale::App {

struct LevelSimOptions {
    std::string Level;
    SimScript Script;
    std::ostream* Trace = nullptr;  // null: no trace
    double MaxSeconds = 600.0;      // game seconds (unscaled) the run may last
    double TraceEvery = 0.0;        // game seconds between unit samples in the trace; 0: none
};

// The level names of the level list, in order (empty when the list is missing).
[[nodiscard]] std::vector<std::string> LevelNames();

// Loads the boot scene, then level `level`, and raises the level's start. False with the reason
// in `error` when the level is not in the level list or its scene cannot be loaded.
[[nodiscard]] bool BootLevel(const std::string& level, std::string& error);

// Checks the script against the loaded level (every drag starts on an object that exists).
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
    // BootLevel and CheckScriptObjects; false with the reason in `error`.
    [[nodiscard]] bool Boot(std::string& error);
    // Until a level result plus one second, the script's end plus MaxSeconds, or MaxSeconds.
    void Run(Platform::Engine& engine);
    // Starts the script without running it: the caller steps the engine (a scripted picture).
    void Begin(Platform::Engine& engine);

private:
    LevelSimOptions _options;
    Platform::Input::ScriptedInput& _input;
    std::unique_ptr<SimTrace> _trace;
    class ScriptDriver* _driver = nullptr;
};

}  // namespace Ironvale::App
