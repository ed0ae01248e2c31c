#pragma once
// assets/project_settings.json: tags, the 32 layer names, which layers collide, frame and fixed
// step, the headless screen size, and the engine-wide defaults of physics and navigation.

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/math.h"

namespace Platform {

struct NavigationSettings {
    float agentRadius = 0.35f;
    float agentHeight = 1.0f;
    float agentMaxClimb = 0.3f;
    float agentMaxSlope = 45.f;
    float cellSize = 0.1f;
    float cellHeight = 0.05f;
    static void Reflect(Reflector& r);
};

struct ProjectSettings {
    std::vector<std::string> tags;
    std::array<std::string, 32> layers{};
    // Layer name → the layers it does not collide with (every pair collides unless listed here).
    std::map<std::string, std::vector<std::string>> ignoredCollisions;
    float frameDelta = 1.f / 60.f;
    float fixedDelta = 0.02f;
    Vector2Int headlessScreen{1080, 1920};
    bool queriesHitTriggers = true;
    NavigationSettings navigation;

    static void Reflect(Reflector& r);

    // Reads assets/project_settings.json and applies the tags and layer names; defaults (and
    // error lines) when the file is missing or wrong.
    static const ProjectSettings& Load(const std::filesystem::path& assetsRoot);
    // The errors of the last Load (also logged); the program refuses to start on any.
    [[nodiscard]] static const std::vector<ContentProblem>& LoadProblems();
    static constexpr size_t MaxTags = 256;
    [[nodiscard]] static const ProjectSettings& Current();
    [[nodiscard]] bool LayersCollide(int32_t a, int32_t b) const;
    // Pushes tags and layer names to the engine and rebuilds the collision table.
    void Apply();

private:
    std::array<uint32_t, 32> _collisionMasks{};
};

}  // namespace Platform
