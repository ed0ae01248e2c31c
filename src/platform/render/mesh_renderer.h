#pragma once
// Draws the mesh of the MeshFilter on the same object with the renderer's material.

#include "platform/core/ref.h"
#include "platform/render/renderer.h"

namespace Platform::Geometry {
class MeshFilter;
}

namespace Platform::Render {

class MeshRenderer final : public Renderer {
public:
    IRONVALE_COMPONENT(MeshRenderer, Renderer)

    static void Reflect(Reflector& r) { Super::Reflect(r); }

    MeshRenderer() = default;
    // A clone finds its own object's filter.
    MeshRenderer(const MeshRenderer& other) : Renderer(other) {}

    [[nodiscard]] bool WorldBounds(Bounds& out) const override;
    // The filter on the same object; null when there is none.
    [[nodiscard]] Geometry::MeshFilter* Filter() const;

private:
    // Asked for every frame by the visibility pass and the draw: the filter is looked up once and
    // the world box is worked out again only when the placement or the mesh's box changed.
    mutable Ref<Geometry::MeshFilter> _filter;
    mutable Matrix4x4 _boundsMatrix{0.f};
    mutable Bounds _boundsLocal{Vector3(0.f), Vector3(-1.f)};
    mutable Bounds _boundsWorld;
};

}  // namespace Platform::Render
