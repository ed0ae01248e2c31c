#pragma once
// The engine side of navigation: bakes the mesh when a scene has loaded and moves the agents in
// every frame's update, on the scaled frame clock. The first agent or query of an engine adds it.

#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace Platform::Navigation {

class NavMeshObstacle;

namespace Detail {
class NavWorld;
}

class NavigationModule final : public EngineModule {
public:
    NavigationModule();
    ~NavigationModule() override;
    NavigationModule(const NavigationModule&) = delete;
    NavigationModule& operator=(const NavigationModule&) = delete;

    // The engine's navigation module, added when it has none.
    [[nodiscard]] static NavigationModule& Of(Engine& engine);
    [[nodiscard]] static NavigationModule& Current();
    // The current engine's if it has one; never adds.
    [[nodiscard]] static NavigationModule* TryCurrent();

    void Update(float deltaTime, float unscaledDeltaTime) override;
    void SceneLoaded(Scene& scene) override;
    // The mesh is baked again on the next update, once the scene's objects are gone.
    void SceneUnloading(Scene& scene) override;

    // Bakes from every loaded scene now.
    bool Bake();
    // Bakes unless a mesh was baked already (queries made before any scene finished loading).
    void EnsureBaked();

    // An obstacle was switched on or off: its ground closes or opens now. One the current bake
    // does not know, switched on, has the mesh baked again on the next update.
    void SetObstacleClosed(const NavMeshObstacle& obstacle, bool closed);
    [[nodiscard]] bool IsObstacleClosed(const NavMeshObstacle& obstacle) const;

    [[nodiscard]] Detail::NavWorld& World() { return *_world; }
    // The current mesh's Detour data (empty without one), and whether the last bake read it from
    // the meshes stored under the data directory.
    [[nodiscard]] std::vector<unsigned char> MeshData() const;
    [[nodiscard]] bool MeshFromCache() const;

private:
    std::unique_ptr<Detail::NavWorld> _world;
    bool _baked = false;
};

}  // namespace Platform::Navigation
