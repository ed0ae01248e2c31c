/*
 * Computes the world corners of an obstacle's box and tells the navigation module when the
 * component is enabled or disabled; the module answers whether the ground is closed.
 */
#include "platform/navigation/nav_mesh_obstacle.h"

#include <glm/common.hpp>

#include "platform/core/transform.h"
#include "platform/navigation/navigation_module.h"

IRONVALE_REGISTER_COMPONENT(Platform::Navigation::NavMeshObstacle)

namespace Platform::Navigation {

void NavMeshObstacle::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("center", &NavMeshObstacle::center);
    r.Field("size", &NavMeshObstacle::size);
}

void NavMeshObstacle::SetSize(const Vector3& value) { size = glm::abs(value); }

std::array<Vector3, 8> NavMeshObstacle::WorldCorners() const {
    // Reflect binds size itself and not SetSize, so a length may be negative here.
    const Vector3 half = 0.5f * glm::abs(size);
    const Transform& transform = GetTransform();
    std::array<Vector3, 8> corners{};
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the side on x, y and z: corner 5, binary 101, lies at +x, -y,
        // +z.
        const Vector3 sign((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
        corners[static_cast<size_t>(i)] = transform.TransformPoint(center + sign * half);
    }
    return corners;
}

bool NavMeshObstacle::IsClosing() const {
    const NavigationModule* module = NavigationModule::TryCurrent();
    return module != nullptr && module->IsObstacleClosed(*this);
}

void NavMeshObstacle::OnEnable() { Tell(true); }

void NavMeshObstacle::OnDisable() { Tell(false); }

void NavMeshObstacle::Tell(bool closed) {
    // Without a navigation module nothing walks yet; its first bake reads this obstacle as it is.
    if (NavigationModule* module = NavigationModule::TryCurrent()) module->SetObstacleClosed(*this, closed);
}

}  // namespace Platform::Navigation
