#pragma once
// SDL, opened the first time something needs it. The program does not link it: a headless run,
// which opens no window and reads only plain WAV files, never loads it nor the display and sound
// libraries it stands on. Call sites use the functions through the table: Sdl::Get()->CreateWindow(…).

#include <SDL.h>

namespace Platform::Sdl {

// Every SDL function the engine calls.
#define IRONVALE_SDL_FUNCTIONS(X)                                                                               \
    X(BuildAudioCVT) X(ConvertAudio) X(CreateWindow) X(DestroyWindow) X(FreeWAV) X(GL_CreateContext)            \
    X(GL_GetProcAddress) X(GL_GetDrawableSize) X(GL_MakeCurrent) X(GL_ResetAttributes) X(GL_SetAttribute)       \
    X(GL_SetSwapInterval) X(GL_SwapWindow) X(GetError) X(GetWindowSize) X(HideWindow) X(InitSubSystem)          \
    X(LoadWAV_RW) X(PollEvent) X(RWFromConstMem) X(SetClipboardText) X(SetWindowResizable) X(SetWindowSize)     \
    X(SetWindowTitle) X(ShowWindow) X(WaitEventTimeout) X(GetCurrentVideoDriver) X(OpenURL) X(QuitSubSystem)    \
    X(NumHaptics) X(HapticOpen) X(HapticClose) X(HapticRumbleSupported) X(HapticRumbleInit)                     \
    X(HapticRumblePlay)

struct Library {
#define IRONVALE_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    IRONVALE_SDL_FUNCTIONS(IRONVALE_SDL_POINTER)
#undef IRONVALE_SDL_POINTER
};

// The library, loaded on the first call (from any thread); null, with one error line, when it
// cannot be loaded or lacks a function.
[[nodiscard]] const Library* Get();

// True once something has loaded the library.
[[nodiscard]] bool Loaded();

}  // namespace Platform::Sdl
