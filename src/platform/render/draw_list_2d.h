#pragma once
// Flat, textured triangles in order, for interface canvases: what the canvas painter hands the
// renderer each frame. Positions are world space for camera canvases and screen pixels
// (bottom-left origin) for overlays. Runs of the same texture draw in one call.

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace Platform {
class Camera;
}

namespace Platform::Render {

class Texture;
class Font;

struct Vertex2D {
    Vector3 Position{0.f};
    Vector2 Uv{0.f};
    Color Tint{1.f};
};

// What a run of triangles samples: nothing (plain colour), a picture, or a font's glyph atlas.
struct Source2D {
    const Texture* Picture = nullptr;
    const Font* Glyphs = nullptr;
    friend bool operator==(const Source2D&, const Source2D&) = default;
};

class DrawList2D {
public:
    struct Run {
        Source2D Source;
        uint32_t First = 0;  // first vertex
        uint32_t Count = 0;  // vertices, three per triangle
    };

    void Clear() {
        _vertices.clear();
        _runs.clear();
    }
    // Corners in order bottom-left, top-left, top-right, bottom-right; uv the same.
    void AddQuad(const Source2D& source, const Vector3 (&corners)[4], const Vector2 (&uvs)[4], const Color& tint);
    void AddTriangle(const Source2D& source, const Vertex2D& a, const Vertex2D& b, const Vertex2D& c);

    [[nodiscard]] const std::vector<Vertex2D>& Vertices() const { return _vertices; }
    [[nodiscard]] const std::vector<Run>& Runs() const { return _runs; }
    [[nodiscard]] bool Empty() const { return _vertices.empty(); }

private:
    void Begin(const Source2D& source, uint32_t vertices);

    std::vector<Vertex2D> _vertices;
    std::vector<Run> _runs;
};

inline void DrawList2D::Begin(const Source2D& source, uint32_t vertices) {
    if (_runs.empty() || !(_runs.back().Source == source))
        _runs.push_back(Run{source, static_cast<uint32_t>(_vertices.size()), 0});
    _runs.back().Count += vertices;
}

inline void DrawList2D::AddQuad(const Source2D& source, const Vector3 (&c)[4], const Vector2 (&uv)[4], const Color& tint) {
    Begin(source, 6);
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) _vertices.push_back(Vertex2D{c[i], uv[i], tint});
}

inline void DrawList2D::AddTriangle(const Source2D& source, const Vertex2D& a, const Vertex2D& b, const Vertex2D& c) {
    Begin(source, 3);
    _vertices.push_back(a);
    _vertices.push_back(b);
    _vertices.push_back(c);
}

// Fills a list for one camera's canvases, and one for the overlay canvases. Installed by whoever
// links the interface layer (see canvas_painter.h).
class CanvasPainter {
public:
    virtual ~CanvasPainter() = default;
    // Once a drawn frame, before any camera: the place to bring layouts up to date.
    virtual void BeginFrame() {}
    virtual void PaintForCamera(const Camera& camera, DrawList2D& out) = 0;
    virtual void PaintOverlay(DrawList2D& out) = 0;
};

}  // namespace Platform::Render
