#pragma once
// Draws the log viewer over the game in the window, with the immediate-mode interface library:
// made once the window is open, it hooks the window's events (the viewer takes the pointer and
// keys while it is shown and has them) and draws after each frame is shown. F11 shows or hides
// the viewer. Without a window nothing is made.

#include <memory>

namespace Platform::Render {
class RenderModule;
}

namespace Platform::DevTools {

class LogViewerOverlay {
public:
    // Null when the module has no window (headless): the viewer then only keeps its state.
    [[nodiscard]] static std::unique_ptr<LogViewerOverlay> Install(Render::RenderModule& render);
    ~LogViewerOverlay();
    LogViewerOverlay(const LogViewerOverlay&) = delete;
    LogViewerOverlay& operator=(const LogViewerOverlay&) = delete;

private:
    explicit LogViewerOverlay(Render::RenderModule& render) : _render(render) {}
    Render::RenderModule& _render;
    bool _backendsReady = false;
};

}  // namespace Platform::DevTools
