#pragma once
// Draws the mesh of the MeshFilter on the same object with the renderer's material.

#include "platform/render/renderer.h"

namespace Platform::Render {

class MeshFilter;

class MeshRenderer final : public Renderer {
public:
    IRONVALE_COMPONENT(MeshRenderer, Renderer)

    static void Reflect(Reflector& r) { Super::Reflect(r); }

    [[nodiscard]] bool WorldBounds(Bounds& out) const override;
    // The filter on the same object; null when there is none.
    [[nodiscard]] MeshFilter* Filter() const;
};

}  // namespace Platform::Render
