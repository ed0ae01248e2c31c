#pragma once
// What every run of the game does before its first scene, shared by the program and the
// playthrough benchmark.

#include <filesystem>
#include <string>

namespace Platform {
class ProjectSettings;
}

namespace Ironvale::App {

// The project's engine-wide defaults reach the modules that keep them.
void ApplyProjectSettings(const Platform::ProjectSettings& settings);

// Why `folder` cannot be the game's assets folder (missing, not a folder, or without
// project_settings.json), naming it; empty when it can.
[[nodiscard]] std::string NotAnAssetsFolder(const std::filesystem::path& folder);

}  // namespace Ironvale::App
