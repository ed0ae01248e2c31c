/*
 * Plays one fixed rumble on the first haptic device able to do it. The first Vibrate without an
 * override looks for the device, and the outcome, found or not, is kept per thread until the
 * engine ends and Close gives everything back.
 */
#include "platform/sdk/vibration.h"

#include "platform/core/engine.h"
#include "platform/core/engine_state.h"
#include "platform/core/log.h"
#include "platform/core/sdl_library.h"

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

// A held device means OpenDevice left the haptic subsystem started, so both are released here, the
// device first. The final reset also clears Looked and the override, so the next engine searches
// afresh.
void Close(VibrationState& state) {
    if (state.Device != nullptr) {
        const Sdl::Library* sdl = Sdl::Get();
        sdl->HapticClose(state.Device);
        sdl->QuitSubSystem(SDL_INIT_HAPTIC);
    }
    state = {};
}
[[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] { Close(State()); });

// Only a run whose window has loaded SDL looks for a device; a headless one never loads it for this.
SDL_Haptic* OpenDevice() {
    const Engine* engine = Engine::TryCurrent();
    if (engine == nullptr || engine->Config().Headless || !Sdl::Loaded()) return nullptr;
    const Sdl::Library* sdl = Sdl::Get();
    if (sdl == nullptr || sdl->InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < sdl->NumHaptics(); ++i) {
        SDL_Haptic* haptic = sdl->HapticOpen(i);
        if (haptic == nullptr) continue;
        // SDL needs rumble initialized before it can be played; a device that fails either step is
        // closed and the next one tried.
        if (sdl->HapticRumbleSupported(haptic) == SDL_TRUE && sdl->HapticRumbleInit(haptic) == 0) return haptic;
        sdl->HapticClose(haptic);
    }
    // Balances InitSubSystem: with no device returned, Close will not do it.
    sdl->QuitSubSystem(SDL_INIT_HAPTIC);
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
        // Set before the search, so that a failed one is neither repeated nor logged again.
        state.Looked = true;
        state.Device = OpenDevice();
        if (state.Device == nullptr) Log::Info("[VIBRATION] No vibration device here; vibrations are skipped");
    }
    if (state.Device == nullptr) return false;
    return Sdl::Get()->HapticRumblePlay(state.Device, kStrength, kMilliseconds) == 0;
}

void SetVibrationOverride(std::optional<std::function<void()>> vibrate) { State().Override = std::move(vibrate); }

}  // namespace Platform::Sdk
