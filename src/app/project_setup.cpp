/*
 * Copies loaded project settings into the physics and navigation modules, and explains in words
 * why a folder fails the three checks for an assets folder.
 */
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
    // An entry holds one layer name and a list of others; the pair is ignored once for each name
    // in that list.
    for (const auto& [layer, others] : settings.ignoredCollisions)
        for (const std::string& other : others)
            Platform::Physics::Physics::IgnoreLayerCollision(Platform::Layers::NameToLayer(layer),
                                                              Platform::Layers::NameToLayer(other));
    Platform::Navigation::NavMesh::SetSettings(settings.navigation);
}

std::string NotAnAssetsFolder(const std::filesystem::path& folder) {
    // Selects the filesystem overloads that don't throw. `ec` is not read: a failed query returns
    // false, so it gives that check's message.
    std::error_code ec;
    const std::string name = folder.string();
    if (!std::filesystem::exists(folder, ec)) return "the assets folder " + name + " does not exist";
    if (!std::filesystem::is_directory(folder, ec)) return "the assets folder " + name + " is not a folder";
    if (!std::filesystem::is_regular_file(folder / "project_settings.json", ec))
        return name + " is not an assets folder (it has no project_settings.json)";
    return {};
}

}  // namespace Ironvale::App
