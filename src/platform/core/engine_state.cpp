#include "platform/core/engine_state.h"

#include <vector>

namespace Platform {

namespace {
// Filled before main() and only read afterwards, so every thread may walk it.
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

bool ResetWithEngine(void (*reset)()) {
    if (reset != nullptr) Resets().push_back(reset);
    return true;
}

void Detail::ResetEngineState() {
    for (auto reset : Resets()) reset();
}

}  // namespace Platform
