#include "platform/sdk/vibration.h"

#include <SDL.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/engine_state.h"
#include "platform/core/log.h"

namespace Platform::Sdk {
namespace {

constexpr float kStrength = 0.75f;
constexpr Uint32 kMilliseconds = 200;

struct VibrationState {
    std::optional<std::function<void()>> Override;
    bool Looked = false;  // the device was looked for (once per engine)
    SDL_Haptic* Device = nullptr;
};

VibrationState& State() {
    static thread_local VibrationState state;
    return state;
}

void Close(VibrationState& state) {
    if (state.Device != nullptr) {
        SDL_HapticClose(state.Device);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    state = {};
}
[[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] { Close(State()); });

SDL_Haptic* OpenDevice() {
    const Engine* engine = Engine::TryCurrent();
    if (engine == nullptr || engine->Config().Headless) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (haptic == nullptr) continue;
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) return haptic;
        SDL_HapticClose(haptic);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

}  // namespace

bool Vibrate() {
    VibrationState& state = State();
    if (state.Override) {
        (*state.Override)();
        return true;
    }
    if (!state.Looked) {
        state.Looked = true;
        state.Device = OpenDevice();
        if (state.Device == nullptr) Log::Info("[VIBRATION] No vibration device here; vibrations are skipped");
    }
    if (state.Device == nullptr) return false;
    return SDL_HapticRumblePlay(state.Device, kStrength, kMilliseconds) == 0;
}

void SetVibrationOverride(std::optional<std::function<void()>> vibrate) { State().Override = std::move(vibrate); }

}  // namespace Platform::Sdk
