#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (or GLES 3.0, the phone's), portrait
// 540 × 960 by default, resizable and high-DPI aware. Pumping its events resizes the Screen,
// pauses and resumes the Application, asks the engine to quit when it closes, and queues keys,
// the mouse (pointer 0) and touches (one pointer each) for the input module's backend.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_backend.h"
#include "platform/math.h"

namespace Platform::Render {

struct WindowOptions {
    int32_t Width = 540;
    int32_t Height = 960;
    std::string Title = "Ironvale";
    bool Gles = false;       // GLES 3.0 instead of desktop GL 3.3 core
    bool Hidden = false;     // never shown (screenshots, tests)
    bool Vsync = true;
    bool Resizable = true;
    int32_t Samples = 4;     // samples per pixel for the 3D scene, capped by the driver; 1 = off
};

class Window {
public:
    // Null, with one error line saying why, when no window or context can be made.
    [[nodiscard]] static std::unique_ptr<Window> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;

    Window& operator=(const Window&) = delete;

    // Reads every pending event. Returns false once the window was asked to close.
    bool PumpEvents();
    // Waits up to `milliseconds` for an event (used while paused).
    void WaitEvents(int32_t milliseconds);
    [[nodiscard]] bool CloseRequested() const { return _closeRequested; }
    void SwapBuffers();

    // Size of the drawing surface in pixels (bigger than the window size on high-DPI screens).
    [[nodiscard]] Vector2Int DrawableSize() const;
    [[nodiscard]] bool IsGles() const { return _gles; }
    // What the driver calls itself, e.g. "4.5 (Core Profile) …".
    [[nodiscard]] const std::string& GlVersion() const { return _glVersion; }

    // A backend for the input module that reads this window's events; the window keeps feeding
    // it for as long as both live.
    [[nodiscard]] std::unique_ptr<Input::InputBackend> CreateInputBackend();
    struct Queue;

    // Queues events as if they had come from the system (tests, replays).
    void InjectInput(const Input::InputEvent& event);

    // Sees every system event (an SDL_Event) before the game does; returning true keeps the
    // event from the game (an overlay that has the pointer or the keyboard). Empty: none.
    using EventFilter = std::function<bool(const void* sdlEvent)>;
    void SetEventFilter(EventFilter filter) { _eventFilter = std::move(filter); }
    // The system window (SDL_Window*) and its GL context, for overlays that draw into them.
    [[nodiscard]] void* NativeWindow() const { return _window; }
    [[nodiscard]] void* NativeContext() const { return _context; }

private:
    Window() = default;
    [[nodiscard]] bool Finish();  // false, with one error line, when the context lacks a GL function
    void Handle(const void* sdlEvent);
    [[nodiscard]] Vector2 ToPixels(float x, float y) const;

    void* _window = nullptr;
    void* _context = nullptr;
    bool _gles = false;
    bool _closeRequested = false;
    std::string _glVersion;
    std::shared_ptr<Queue> _queue;
    std::vector<int64_t> _fingers;  // system finger ids; the index is ours
    EventFilter _eventFilter;
};

}  // namespace Platform::Render
