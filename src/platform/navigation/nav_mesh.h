#pragma once
// The navigation mesh of the loaded scenes. It is baked when a scene finishes loading, from the
// enabled solid colliders on the walkable layer "Ground", with colliders on "Obstacle" (and those
// a NavMeshModifier marks not walkable) carved out, for agents of the size the settings give.
// The ground under each NavMeshObstacle gets polygons of its own, left out of every query and
// every agent's walk while that obstacle is enabled (nav_mesh_obstacle.h).
// Queries find the current engine's navigation module and add it when there is none.

#include <cstddef>
#include <optional>

#include "platform/assets/project_settings.h"
#include "platform/math.h"
#include "platform/navigation/nav_mesh_path.h"

namespace Platform::Navigation {

class NavMesh {
public:
    // Path from the mesh point nearest `from` to the one nearest `to`, written into `path`.
    // True for a Complete or Partial path; false (and Invalid) when either end is off the mesh.
    static bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path);
    // The mesh point nearest `point` within `maxDistance`; none when there is none.
    [[nodiscard]] static std::optional<Vector3> SamplePosition(const Vector3& point, float maxDistance);

    // Bakes again from the loaded scenes now; false (one error line) when nothing is walkable.
    static bool Bake();
    [[nodiscard]] static bool HasMesh();
    // Polygons of the current mesh (0 when there is none).
    [[nodiscard]] static size_t PolygonCount();

    // Agent size and voxel sizes of the bake; the content layer sets them from the project
    // settings. Read at the next bake.
    [[nodiscard]] static const NavigationSettings& Settings();
    static void SetSettings(const NavigationSettings& settings);
};

}  // namespace Platform::Navigation
