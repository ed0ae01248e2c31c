/*
 * Forwards static calls to the current navigation module and its NavWorld. Queries, HasMesh and
 * PolygonCount go through BakedWorld, which calls EnsureBaked before handing out the world, so
 * even these plain reads can set off a bake.
 */
#include "platform/navigation/nav_mesh.h"

#include "platform/navigation/internal/nav_world.h"
#include "platform/navigation/navigation_module.h"

namespace Platform::Navigation {

namespace {
// One copy per thread, built with default values on first use: settings stored on one thread are
// not seen by another.
NavigationSettings& Global() {
    thread_local NavigationSettings settings;
    return settings;
}

Detail::NavWorld& BakedWorld() {
    NavigationModule& module = NavigationModule::Current();
    module.EnsureBaked();
    return module.World();
}
}  // namespace

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) {
    return BakedWorld().CalculatePath(from, to, path);
}

std::optional<Vector3> NavMesh::SamplePosition(const Vector3& point, float maxDistance) {
    return BakedWorld().SamplePosition(point, maxDistance);
}

bool NavMesh::Bake() { return NavigationModule::Current().Bake(); }

bool NavMesh::HasMesh() { return BakedWorld().HasMesh(); }

size_t NavMesh::PolygonCount() { return BakedWorld().PolygonCount(); }

const NavigationSettings& NavMesh::Settings() { return Global(); }

void NavMesh::SetSettings(const NavigationSettings& settings) { Global() = settings; }

}  // namespace Platform::Navigation
