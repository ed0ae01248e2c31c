#include "platform/render/visibility.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/render/renderer.h"

namespace Platform::Render {

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    // Rows of the matrix (glm is column-major: m[column][row]).
    auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Frustum f;
    f.Planes[0] = row(3) + row(0);  // left
    f.Planes[1] = row(3) - row(0);  // right
    f.Planes[2] = row(3) + row(1);  // bottom
    f.Planes[3] = row(3) - row(1);  // top
    f.Planes[4] = row(3) + row(2);  // near
    f.Planes[5] = row(3) - row(2);  // far
    for (Vector4& p : f.Planes) {
        const float length = glm::length(Vector3(p));
        if (length > 0.f) p /= length;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vector4& p : Planes) {
        // The corner furthest along the plane's normal.
        const Vector3 far{p.x >= 0.f ? box.Max.x : box.Min.x, p.y >= 0.f ? box.Max.y : box.Min.y,
                          p.z >= 0.f ? box.Max.z : box.Min.z};
        if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.f) return false;
    }
    return true;
}

void UpdateVisibility() {
    thread_local std::vector<Frustum> frusta;
    thread_local std::vector<uint32_t> masks;
    thread_local std::vector<Ref<Renderer>> changed;
    thread_local std::vector<bool> changedTo;
    frusta.clear();
    masks.clear();
    for (const Camera* camera : Camera::AllCameras()) {
        frusta.push_back(Frustum::Of(*camera));
        masks.push_back(camera->CullingMask());
    }
    // Without a camera nothing is seen: only renderers still marked visible have anything to learn,
    // and once they have, a headless run does no work here at all.
    const bool blind = frusta.empty();
    if (blind && Renderer::VisibleCount() == 0) return;
    // Decide first, call back afterwards: a callback may switch renderers on or off.
    changed.clear();
    changedTo.clear();
    for (Renderer* renderer : Renderer::AllRenderers()) {
        bool seen = false;
        Bounds box;
        if (!blind && renderer->WorldBounds(box)) {
            const uint32_t layerBit = 1u << static_cast<uint32_t>(renderer->GetGameObject().Layer());
            for (size_t i = 0; i < frusta.size() && !seen; ++i) seen = (masks[i] & layerBit) != 0 && frusta[i].Intersects(box);
        }
        if (seen != renderer->IsVisible()) {
            changed.emplace_back(renderer);
            changedTo.push_back(seen);
        }
    }
    for (size_t i = 0; i < changed.size(); ++i)
        if (Renderer* renderer = changed[i].Get()) renderer->SetVisible(changedTo[i]);
}

}  // namespace Platform::Render
