/*
 * Collects obstacle footprints and collider triangles from the loaded scenes, bakes them into a
 * NavWorld and steps that world every update. The _baked flag ties the paths together: unloading a
 * scene or closing an obstacle the world does not know clears it, and the next EnsureBaked runs a
 * full Bake. Lookups go through a cached engine and module pair shared by the whole process, which
 * the destructor clears.
 */
#include "platform/navigation/navigation_module.h"

#include <algorithm>
#include <array>

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_modifier.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/navigation/internal/nav_world.h"
#include "platform/physics/collider.h"

namespace Platform::Navigation {

namespace {
// The module every agent and query looks up; kept until that module goes.
Engine* s_engine = nullptr;
NavigationModule* s_module = nullptr;

constexpr const char* kWalkableLayer = "Ground";
constexpr const char* kObstacleLayer = "Obstacle";

// A negative wanted index matches nothing, so a layer name that resolves to -1 selects no object,
// not even one whose own layer is -1.
bool OnLayer(int32_t layer, int32_t wanted) { return wanted >= 0 && layer == wanted; }
}  // namespace

NavigationModule::NavigationModule() : _world(std::make_unique<Detail::NavWorld>()) {}

NavigationModule::~NavigationModule() {
    // Destroying a module that is not the cached one must leave the pair alone, since it still
    // describes another live module.
    if (s_module == this) {
        s_module = nullptr;
        s_engine = nullptr;
    }
}

NavigationModule& NavigationModule::Of(Engine& engine) {
    // Both halves must match: asking for a different engine falls through, and the pair is then
    // replaced as a whole.
    if (s_engine == &engine && s_module != nullptr) return *s_module;
    NavigationModule* module = engine.GetModule<NavigationModule>();
    if (module == nullptr) module = &engine.AddModule(std::make_unique<NavigationModule>());
    s_engine = &engine;
    s_module = module;
    return *module;
}

NavigationModule& NavigationModule::Current() { return Of(Engine::Current()); }

NavigationModule* NavigationModule::TryCurrent() {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) return nullptr;
    // Reads the cache but does not fill it; only Of writes the pair.
    if (s_engine == engine && s_module != nullptr) return s_module;
    return engine->GetModule<NavigationModule>();
}

void NavigationModule::Update(float deltaTime, float /*unscaledDeltaTime*/) {
    // A scene built in code never says it has loaded: its agents still get a mesh.
    EnsureBaked();
    _world->Update(deltaTime);
}

// Bakes even when _baked is set, because the existing mesh lacks the new scene's geometry.
void NavigationModule::SceneLoaded(Scene& /*scene*/) { Bake(); }

void NavigationModule::SceneUnloading(Scene& /*scene*/) { _baked = false; }

void NavigationModule::EnsureBaked() {
    if (!_baked) Bake();
}

void NavigationModule::SetObstacleClosed(const NavMeshObstacle& obstacle, bool closed) {
    // A bake still to come reads every obstacle as it is then.
    if (!_baked) return;
    // The world is asked first, whatever the value of closed. Opening an obstacle it does not know
    // changes nothing, while closing one needs a new bake to give it ground.
    if (!_world->SetObstacleClosed(obstacle, closed) && closed) _baked = false;
}

bool NavigationModule::IsObstacleClosed(const NavMeshObstacle& obstacle) const {
    return _world->IsObstacleClosed(obstacle);
}

std::vector<unsigned char> NavigationModule::MeshData() const { return _world->MeshData(); }

bool NavigationModule::MeshFromCache() const { return _world->FromCache(); }

bool NavigationModule::Bake() {
    // Set before the work and kept even if the bake returns false, so Update does not repeat a
    // failing bake every frame.
    _baked = true;
    const NavigationSettings& settings = NavMesh::Settings();
    const int32_t walkableLayer = Layers::NameToLayer(kWalkableLayer);
    const int32_t obstacleLayer = Layers::NameToLayer(kObstacleLayer);
    Detail::BakeGeometry geometry;
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
    std::vector<NavMeshObstacle*> obstacles;
    Engine::Current().ForEachScene([&](const Scene& scene) {
        for (GameObject* root : scene.GetRootGameObjects())
            // Switched off ones too: they get their own ground now and close it when switched on.
            for (NavMeshObstacle* obstacle : root->GetComponentsInChildren<NavMeshObstacle>(true)) {
                const std::array<Vector3, 8> corners = obstacle->WorldCorners();
                Detail::ObstacleFootprint footprint;
                footprint.Points.assign(corners.begin(), corners.end());
                // Start from a real corner, not zero: corners between y 3 and 5 must give 3 to 5,
                // not 0 to 5.
                footprint.MinY = corners[0].y;
                footprint.MaxY = corners[0].y;
                for (const Vector3& corner : corners) {
                    footprint.MinY = std::min(footprint.MinY, corner.y);
                    footprint.MaxY = std::max(footprint.MaxY, corner.y);
                }
                // Both lists grow together, so index i names the same obstacle in each; skipping
                // one push would shift every later pair.
                geometry.Obstacles.push_back(std::move(footprint));
                obstacles.push_back(obstacle);
            }
        for (GameObject* root : scene.GetRootGameObjects())
            for (const Physics::Collider* collider : root->GetComponentsInChildren<Physics::Collider>()) {
                if (!collider->IsActiveAndEnabled() || collider->IsTrigger()) continue;
                const GameObject& object = collider->GetGameObject();
                const NavMeshModifier* modifier = NavMeshModifier::Governing(object);
                // Ignoring wins over everything below, including the obstacle layer and
                // NotWalkable.
                if (modifier != nullptr && modifier->IgnoreFromBuild()) continue;
                const bool carved = OnLayer(object.Layer(), obstacleLayer) ||
                                    (modifier != nullptr && modifier->NotWalkable());
                // Carving beats walkable: a Ground collider under a NotWalkable modifier has
                // carved true and walkable false, so it is added as blocking geometry. One on
                // neither layer and without such a modifier is skipped.
                const bool walkable = !carved && OnLayer(object.Layer(), walkableLayer);
                if (!walkable && !carved) continue;
                // The buffers are reused across colliders and the call below appends, so without
                // clearing, earlier triangles would be added again under this collider's walkable
                // flag.
                vertices.clear();
                indices.clear();
                collider->AppendWorldTriangles(vertices, indices);
                if (indices.empty()) {
                    Log::Warning(Format("[NAVIGATION] Collider |{0}| has no triangles; it is left out of the bake",
                                        object.Path()));
                    continue;
                }
                geometry.Add(vertices, indices, walkable, settings.agentMaxSlope);
            }
    });
    return _world->Bake(geometry, settings, obstacles);
}

}  // namespace Platform::Navigation
