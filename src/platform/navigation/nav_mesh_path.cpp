/*
 * Measures a path and resets it for its owner's next computation.
 */
#include "platform/navigation/nav_mesh_path.h"

namespace Platform::Navigation {

float NavMeshPath::Length() const {
    float length = 0.f;
    // Starting at 1 gives 0 for no corner or a single one.
    for (size_t i = 1; i < _corners.size(); ++i) length += glm::length(_corners[i] - _corners[i - 1]);
    return length;
}

void NavMeshPath::ClearCorners() {
    _status = NavMeshPathStatus::Invalid;
    _corners.clear();
    _polygons.clear();
    _bake = 0;
}

}  // namespace Platform::Navigation
