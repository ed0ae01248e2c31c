#pragma once
// Which renderers the enabled cameras see: the renderer's world box against each camera's
// frustum, for the layers the camera draws. Headless runs use the same test.

#include <array>

#include "platform/geometry/mesh.h"
#include "platform/math.h"
#include "platform/render/camera.h"

namespace Platform::Render {

// Six planes (a, b, c, d with the normal pointing inside) of a view-projection matrix.
struct Frustum {
    std::array<Vector4, 6> Planes{};

    [[nodiscard]] static Frustum FromMatrix(const Matrix4x4& viewProjection);
    [[nodiscard]] static Frustum Of(const Camera& camera) {
        return FromMatrix(camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
    }
    // True when any part of the box may be inside (conservative at the corners).
    [[nodiscard]] bool Intersects(const Bounds& box) const;
};

// Marks every renderer visible or not and sends the callbacks of those that changed.
void UpdateVisibility();

}  // namespace Platform::Render
