// Feeds arbitrary bytes to the level script reader of `ironvale sim`: a script is refused with a
// reason or read whole, never a crash; a script it reads has only finite, non-negative times.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/sim_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = Ironvale::App::ParseSimScript(text, error);
    if (!script) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    for (const auto& step : script->Steps) {
        if (step.After && !(std::isfinite(*step.After) && *step.After >= 0.0)) __builtin_trap();
        if (!(std::isfinite(step.Drag.Seconds) && step.Drag.Seconds >= 0.0)) __builtin_trap();
    }
    return 0;
}
