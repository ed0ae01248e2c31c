/*
 * Turns SDL windowing into what the game needs: a GL context, Screen size changes, pausing,
 * quitting and a stream of input events. Open takes a parked window of the same GL kind or makes a
 * new one, and Finish then readies it. PumpEvents and WaitEvents pass each SDL event to Handle,
 * which either acts on it at once or translates it and appends it to the window's queue. A
 * WindowInput shares that queue and empties it in Poll, so events must be pumped before a poll can
 * see them. Closing a window hides and parks it rather than destroying it.
 */
#include "platform/render/window.h"

#include "platform/render/gl_api.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/sdl_library.h"

#if defined(__SANITIZE_ADDRESS__)
// Memory the system libraries keep for the life of the process: SDL's desktop-bus connection
// under X11, and the software GL driver's per-context caches. The leak checker of sanitizer builds
// is told so rather than failing every windowed run; our own allocations stay checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:swrast_dri.so\n"; }
#endif

namespace Platform::Render {

using Input::InputEvent;
using Input::InputEventType;
using Input::KeyCode;

// Filled by Handle and InjectInput, emptied by WindowInput::Poll. It is held by shared_ptr, so a
// backend that outlives its window still has a valid, merely silent, queue.
struct Window::Queue {
    std::vector<InputEvent> Events;
};

namespace {
// SDL's functions; loaded by the time a window is open (Window::Open checks).
const Sdl::Library& Api() { return *Sdl::Get(); }

class WindowInput final : public Input::InputBackend {
public:
    explicit WindowInput(std::shared_ptr<void> queue) : _queue(std::move(queue)) {}
    void Poll(uint64_t, std::vector<InputEvent>& out) override;

private:
    std::shared_ptr<void> _queue;
};

// Letters and digits are cast straight across, which relies on KeyCode giving them the same values
// as SDL does. A key without a counterpart becomes None, which Handle drops.
KeyCode MapKey(SDL_Keycode key) {
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) return static_cast<KeyCode>(key);
    switch (key) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back control
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LALT: return KeyCode::LeftAlt;
        default: break;
    }
    // Works by offset, so F1 to F12 must stay consecutive in KeyCode: SDLK_F3 is 2 past SDLK_F1
    // and becomes KeyCode::F1 + 2.
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::F1) + (key - SDLK_F1));
    return KeyCode::None;
}

// Whatever is neither right nor middle counts as Left, extra side buttons included.
Input::MouseButton MapButton(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_RIGHT: return Input::MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return Input::MouseButton::Middle;
        default: return Input::MouseButton::Left;
    }
}

// Set after the first successful start and never cleared here, so later windows skip the start; a
// failed start leaves it false and the next Open tries again.
bool g_sdlVideo = false;

// Closed windows are kept, hidden, for the next Open of the same kind: tests open many in a row,
// and some GL drivers never give back what a destroyed context held.
struct Parked {
    SDL_Window* Window;
    SDL_GLContext Context;
    bool Gles;
};
std::vector<Parked>& ParkedWindows() {
    static std::vector<Parked> parked;
    return parked;
}
}  // namespace

// Appends to `out` without clearing it, in the order the events arrived. Clearing the queue hands
// each event out once, so two backends made from one window would split the events between them.
void WindowInput::Poll(uint64_t, std::vector<InputEvent>& out) {
    auto& events = static_cast<Window::Queue*>(_queue.get())->Events;
    out.insert(out.end(), events.begin(), events.end());
    events.clear();
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (Sdl::Get() == nullptr) return nullptr;  // the reason is in the log
    if (!g_sdlVideo) {
        if (Api().InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(Format("Window: the video system could not start: |{0}|", Api().GetError()));
            return nullptr;
        }
        g_sdlVideo = true;
    }
    for (auto it = ParkedWindows().begin(); it != ParkedWindows().end(); ++it) {
        // A context cannot change between GLES and desktop GL, so only a window of the same kind
        // will do.
        if (it->Gles != options.Gles) continue;
        std::unique_ptr<Window> reused(new Window());
        reused->_window = it->Window;
        reused->_context = it->Context;
        reused->_gles = it->Gles;
        // Ownership has moved to `reused` by now, and its destructor parks the window again if
        // Finish fails. The erase invalidates `it`, which is harmless only because both ways out
        // of this block return.
        ParkedWindows().erase(it);
        SDL_Window* window = static_cast<SDL_Window*>(reused->_window);
        // A newly created context is current already, but a parked one may not be. The swap
        // interval, the loading of GL functions and glGetString below all act on the current
        // context.
        Api().GL_MakeCurrent(window, static_cast<SDL_GLContext>(reused->_context));
        Api().SetWindowTitle(window, options.Title.c_str());
        Api().SetWindowSize(window, std::max(options.Width, 1), std::max(options.Height, 1));
        Api().SetWindowResizable(window, options.Resizable ? SDL_TRUE : SDL_FALSE);
        if (!options.Hidden) Api().ShowWindow(window);
        Api().GL_SetSwapInterval(options.Vsync ? 1 : 0);
        if (!reused->Finish()) return nullptr;
        return reused;
    }
    // Attributes are global to SDL and are read when the window and context are created, so they
    // are reset first, to drop what an earlier Open asked for, and set before CreateWindow.
    Api().GL_ResetAttributes();
    if (options.Gles) {
        Api().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        Api().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        Api().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        Api().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        Api().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        Api().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    Api().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Api().GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const int w = std::max(options.Width, 1), h = std::max(options.Height, 1);
    SDL_Window* window = Api().CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (window == nullptr) {
        Log::Error(Format("Window: |{0}|x|{1}| could not be opened: |{2}|", w, h, Api().GetError()));
        return nullptr;
    }
    SDL_GLContext context = Api().GL_CreateContext(window);
    if (context == nullptr) {
        Log::Error(Format("Window: no {0} context: |{1}|", options.Gles ? "GLES 3.0" : "OpenGL 3.3 core", Api().GetError()));
        // No Window object owns this one yet, so no destructor would clean it up.
        Api().DestroyWindow(window);
        return nullptr;
    }
    Api().GL_SetSwapInterval(options.Vsync ? 1 : 0);
    std::unique_ptr<Window> result(new Window());
    result->_window = window;
    result->_context = context;
    result->_gles = options.Gles;
    if (!result->Finish()) return nullptr;
    return result;
}

// The steps shared by new and reused windows. The context must be current, and _window and _gles
// must be set, before this is called.
bool Window::Finish() {
    // A fresh queue each time: a reused window starts without leftover events, and a backend made
    // for its previous use keeps the old queue and gets nothing from this one.
    _queue = std::make_shared<Queue>();
    // The GL functions of this context, whichever library made it.
    std::string missing;
    if (!Gl::Load(Api().GL_GetProcAddress, missing)) {
        Log::Error(Format("Window: the {0} context lacks |{1}|", _gles ? "GLES 3.0" : "OpenGL 3.3 core", missing));
        return false;
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString can return null, which a std::string must not be built from.
    _glVersion = version != nullptr ? version : "";
    const Vector2Int size = DrawableSize();
    // Sets the first size by hand; later changes come through SDL_WINDOWEVENT_SIZE_CHANGED in
    // Handle.
    Screen::SetSize(size.x, size.y);
    Log::Info(Format("Window: |{0}|x|{1}| pixels, |{2}|", size.x, size.y, _glVersion));
    return true;
}

Window::~Window() {
    if (_window == nullptr) return;
    Api().HideWindow(static_cast<SDL_Window*>(_window));
    ParkedWindows().push_back({static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_context), _gles});
}

Vector2Int Window::DrawableSize() const {
    int w = 0, h = 0;
    Api().GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &w, &h);
    // At least 1 × 1, so callers can divide by either side.
    return {std::max(w, 1), std::max(h, 1)};
}

void Window::SwapBuffers() { Api().GL_SwapWindow(static_cast<SDL_Window*>(_window)); }

std::unique_ptr<Input::InputBackend> Window::CreateInputBackend() { return std::make_unique<WindowInput>(_queue); }

// Skips Handle, and with it the event filter, key mapping and ToPixels: positions must already be
// in drawable pixels from the bottom-left corner.
void Window::InjectInput(const InputEvent& event) { _queue->Events.push_back(event); }

bool Window::PumpEvents() {
    SDL_Event event;
    while (Api().PollEvent(&event) != 0) Handle(&event);
    // The flag is never reset, so after a close request every later call returns false too.
    return !_closeRequested;
}

void Window::WaitEvents(int32_t milliseconds) {
    SDL_Event event;
    // The wait takes the event off SDL's queue, so it has to be handled here; PumpEvents then
    // reads whatever else is pending. Its result is dropped, and callers can ask CloseRequested
    // instead.
    if (Api().WaitEventTimeout(&event, milliseconds) != 0) Handle(&event);
    PumpEvents();
}

// For example, in a 540 × 960 window with a 1080 × 1920 drawable both scales are 2, so the point
// (100, 200) becomes (200, 1920 - 400) = (200, 1520).
Vector2 Window::ToPixels(float x, float y) const {
    // Window points to drawable pixels, and the origin to the bottom-left corner.
    int ww = 0, wh = 0;
    Api().GetWindowSize(static_cast<SDL_Window*>(_window), &ww, &wh);
    const Vector2Int drawable = DrawableSize();
    const float sx = ww > 0 ? static_cast<float>(drawable.x) / static_cast<float>(ww) : 1.f;
    const float sy = wh > 0 ? static_cast<float>(drawable.y) / static_cast<float>(wh) : 1.f;
    return {x * sx, static_cast<float>(drawable.y) - y * sy};
}

// The filter is not even called for SDL_QUIT. For other types, an event it keeps has no effect
// below, so keeping window events would also stop the Screen size and the paused state from
// following the window.
void Window::Handle(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    // Quitting always reaches the game, whoever holds the pointer.
    if (_eventFilter && e.type != SDL_QUIT && _eventFilter(raw)) return;
    auto& out = _queue->Events;
    switch (e.type) {
        case SDL_QUIT:
            _closeRequested = true;
            if (Engine* engine = Engine::TryCurrent()) engine->RequestQuit(0);
            break;
        case SDL_APP_WILLENTERBACKGROUND: Application::SetPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: Application::SetPaused(false); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                // A hidden window opened for screenshots is not a paused game.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Application::SetPaused(true);
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
                Application::SetPaused(false);
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The event itself carries the size in window points, so the pixel size is asked
                // for afresh.
                const Vector2Int size = DrawableSize();
                Screen::SetSize(size.x, size.y);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key gives a single KeyDown; the system's auto-repeats are left out.
            if (e.key.repeat != 0) break;
            const KeyCode key = MapKey(e.key.keysym.sym);
            if (key == KeyCode::None) break;
            InputEvent in;
            in.Type = e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
            in.Key = key;
            out.push_back(in);
            break;
        }
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches come as their own events; SDL's copies of them as a mouse are dropped.
            const Uint32 which = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
            if (which == SDL_TOUCH_MOUSEID) break;
            InputEvent in;
            if (e.type == SDL_MOUSEMOTION) {
                in.Type = InputEventType::MouseMove;
                in.Position = ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            } else {
                in.Type = e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseDown : InputEventType::MouseUp;
                in.Button = MapButton(e.button.button);
                in.Position = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            }
            out.push_back(in);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            InputEvent in;
            in.Type = InputEventType::MouseScroll;
            // Position holds the scroll amounts here, not a place, so it is not passed through
            // ToPixels.
            in.Position = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
            out.push_back(in);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Our finger ids are small and stable while the finger is down, then reused.
            auto it = std::find(_fingers.begin(), _fingers.end(), static_cast<int64_t>(e.tfinger.fingerId));
            if (it == _fingers.end()) {
                // A move or lift whose start was never recorded, for instance because the filter
                // kept it, is ignored.
                if (e.type != SDL_FINGERDOWN) break;
                // -1 marks a free slot. With _fingers at {7, 9}, lifting 7 leaves {-1, 9}, and a
                // new finger 12 takes slot 0 while finger 9 keeps index 1.
                auto freeSlot = std::find(_fingers.begin(), _fingers.end(), int64_t{-1});
                if (freeSlot != _fingers.end()) *freeSlot = e.tfinger.fingerId;
                else _fingers.push_back(e.tfinger.fingerId);
                // Searched again because push_back may have moved the vector's storage and left
                // `it` dangling.
                it = std::find(_fingers.begin(), _fingers.end(), static_cast<int64_t>(e.tfinger.fingerId));
            }
            const Vector2Int size = DrawableSize();
            InputEvent in;
            in.Type = e.type == SDL_FINGERDOWN ? InputEventType::TouchDown
                      : e.type == SDL_FINGERUP ? InputEventType::TouchUp
                                               : InputEventType::TouchMove;
            in.FingerId = static_cast<int32_t>(it - _fingers.begin());
            // SDL gives touches as fractions of the window from the top-left, so no ToPixels:
            // (0.25, 0.25) on 540 × 960 becomes (135, 720).
            in.Position = {e.tfinger.x * static_cast<float>(size.x), (1.f - e.tfinger.y) * static_cast<float>(size.y)};
            out.push_back(in);
            // Freed only after the index was used for TouchUp. The entry is not erased, as that
            // would shift the indices of fingers still down.
            if (e.type == SDL_FINGERUP) *it = -1;
            break;
        }
        default: break;
    }
}

}  // namespace Platform::Render
