#pragma once
// Draws a frame with OpenGL (3.3 core or GLES 3.0, through platform/render/gl_api.h) into an
// offscreen target the size of the screen: the sun's shadow map, then every camera in depth order (opaque meshes in
// instanced batches, transparent meshes back to front, particles, its canvases, its grayscale
// effect), then the overlay canvases. The window shows the target; screenshots read it.
// Needs the window's GL context to be current.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/draw_list_2d.h"

namespace Platform::Render {

struct FrameStats {
    int32_t DrawCalls = 0;
    int32_t Instances = 0;     // meshes drawn (an instanced call draws many)
    int32_t Triangles = 0;
    int32_t Particles = 0;
    int32_t Cameras = 0;
};

class GlRenderer {
public:
    // `samples` > 1 draws each camera's scene multisampled (capped by the driver) and resolves it
    // before the camera's canvases and effects; without driver support the scene draws as it is.
    explicit GlRenderer(bool gles, int32_t samples = 1);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when a shader failed to build (the reason was logged).
    [[nodiscard]] bool Ready() const;

    void SetCanvasPainter(std::shared_ptr<CanvasPainter> painter);
    [[nodiscard]] CanvasPainter* Painter() const;

    // Draws everything at the screen size; `time` (scaled seconds) drives animated looks.
    void RenderFrame(int32_t width, int32_t height, float time);
    // Copies the last frame to the window's own surface.
    void Present(int32_t drawableWidth, int32_t drawableHeight);
    // The last frame as RGBA rows from the top; false when nothing was drawn yet.
    bool ReadPixels(std::vector<uint8_t>& rgba, int32_t& width, int32_t& height);

    [[nodiscard]] const FrameStats& Stats() const;
    // Samples per pixel the scene is drawn with right now (1 when multisampling is off).
    [[nodiscard]] int32_t SceneSamples() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Platform::Render
