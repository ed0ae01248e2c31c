#pragma once
// The render layer of the running engine. Every frame, after LateUpdate, it works out which
// renderers the cameras see (headless too) and, when it has a window, draws the frame and shows
// it. Add it to the engine first among the modules, so window events are read before input.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/draw_list_2d.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/window.h"

namespace Platform::Render {

class RenderModule final : public EngineModule {
public:
    // Headless until OpenWindow.
    RenderModule();
    ~RenderModule() override;

    // The module of the running engine (the latest one made); null when there is none.
    [[nodiscard]] static RenderModule* Current();

    // Opens the window and its renderer; false (error logged) when either cannot be made.
    bool OpenWindow(const WindowOptions& options);
    [[nodiscard]] Window* GetWindow() const { return _window.get(); }
    [[nodiscard]] GlRenderer* Renderer() const { return _renderer.get(); }
    [[nodiscard]] bool HasWindow() const { return _window != nullptr; }

    // Who draws interface canvases (kept until replaced; applies to a window opened later too).
    void SetCanvasPainter(std::shared_ptr<CanvasPainter> painter);
    [[nodiscard]] const std::shared_ptr<CanvasPainter>& GetCanvasPainter() const { return _painter; }

    // When false the frame is not drawn (the loop runs several frames per tick and shows only the
    // last); visibility is still worked out.
    void SetDrawThisFrame(bool draw) { _draw = draw; }
    // Whether the last frame was drawn to the window.
    [[nodiscard]] bool FrameDrawn() const { return _drawn; }

    // Writes the last drawn frame as a PNG; false with an error line when there is none or the
    // file cannot be written.
    bool SaveScreenshot(const std::filesystem::path& file);
    // The last drawn frame, RGBA rows from the top.
    bool ReadFrame(std::vector<uint8_t>& rgba, int32_t& width, int32_t& height);

    [[nodiscard]] FrameStats Stats() const;

    // Drawn into the window after the frame is shown and before the swap (developer overlays):
    // they are on screen but not in the frame that screenshots and ReadFrame read.
    using OverlayDrawer = std::function<void(Window& window)>;
    void SetOverlayDrawer(OverlayDrawer drawer) { _overlay = std::move(drawer); }

    void PollEvents() override;
    void Render() override;
    [[nodiscard]] bool RunsWhileCovered() const override { return true; }

private:
    static thread_local RenderModule* s_current;
    std::unique_ptr<Window> _window;
    std::unique_ptr<GlRenderer> _renderer;
    std::shared_ptr<CanvasPainter> _painter;
    bool _draw = true;
    bool _drawn = false;
    OverlayDrawer _overlay;
};

// Writes RGBA rows from the top (`width` × `height`, 4 bytes a pixel) as a PNG; false with an
// error line naming the file when it cannot be encoded or written completely (a cut-off file is
// removed).
bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int32_t width, int32_t height);

// Runs the engine in its window until it quits: as many frames as wall time needs (at most
// MaxFramesPerTick a tick, only the last one drawn), waiting without running frames while the
// Application is paused, and starting again where it stopped. Returns the exit code.
int RunWindowed(Engine& engine, RenderModule& render);

}  // namespace Platform::Render
