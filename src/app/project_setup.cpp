#include "app/project_setup.h"

#include <string>

#include "platform/assets/project_settings.h"
#include "platform/core/layers.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/physics.h"

namespace Ironvale::App {

void ApplyProjectSettings(const Platform::ProjectSettings& settings) {
    Platform::Physics::Physics::ResetSettings();
    Platform::Physics::Physics::SetQueriesHitTriggers(settings.queriesHitTriggers);
    for (const auto& [layer, others] : settings.ignoredCollisions)
        for (const std::string& other : others)
            Platform::Physics::Physics::IgnoreLayerCollision(Platform::Layers::NameToLayer(layer),
                                                              Platform::Layers::NameToLayer(other));
    Platform::Navigation::NavMesh::SetSettings(settings.navigation);
}

}  // namespace Ironvale::App
