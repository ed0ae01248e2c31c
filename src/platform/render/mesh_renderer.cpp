#include "platform/render/mesh_renderer.h"

#include "platform/core/transform.h"
#include "platform/render/mesh_filter.h"

IRONVALE_REGISTER_COMPONENT(Platform::Render::MeshRenderer)

namespace Platform::Render {

MeshFilter* MeshRenderer::Filter() const { return GetComponent<MeshFilter>(); }

bool MeshRenderer::WorldBounds(Bounds& out) const {
    const MeshFilter* filter = Filter();
    if (filter == nullptr || !filter->SharedMesh() || filter->SharedMesh()->Empty()) return false;
    out = TransformBounds(filter->LocalBounds(), GetTransform().LocalToWorldMatrix());
    return true;
}

}  // namespace Platform::Render
