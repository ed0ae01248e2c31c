#pragma once
// What every run of the game does before its first scene, shared by the program and the
// playthrough benchmark.

namespace Platform {
class ProjectSettings;
}

namespace Ironvale::App {

// The project's engine-wide defaults reach the modules that keep them.
void ApplyProjectSettings(const Platform::ProjectSettings& settings);

}  // namespace Ironvale::App
