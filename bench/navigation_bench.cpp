// Navigation figures: baking a level of the size we ship (target 50 ms), a path about 100 units
// long (target 30 µs) and one crowd update of 400 agents (target 1 ms a frame).

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_module.h"
#include "platform/physics/box_collider.h"

namespace {

using Platform::GameObject;
using Platform::Vector3;
using Platform::Navigation::NavMesh;
using Platform::Navigation::NavMeshAgent;
using Platform::Navigation::NavMeshPath;

constexpr int32_t kGround = 9;
constexpr int32_t kObstacle = 10;

void NameLayers() {
    Platform::Layers::SetName(kGround, "Ground");
    Platform::Layers::SetName(kObstacle, "Obstacle");
}

void Box(const char* name, int32_t layer, const Vector3& at, const Vector3& size, float yaw = 0.f) {
    GameObject& go = GameObject::Create(name);
    go.SetLayer(layer);
    go.GetTransform().SetPosition(at);
    go.GetTransform().SetEulerAngles(Vector3(0.f, yaw, 0.f));
    go.AddComponent<Platform::Physics::BoxCollider>().SetSize(size);
}

// A level as we ship them: the 12 × 20 field, a raised border, cover for the enemy side, a few
// turned crates, a gate gap and a pad of ground pieces.
void ShippedLevel() {
    NameLayers();
    Box("Ground", kGround, {0.f, -0.5f, 0.f}, {12.f, 1.f, 20.f});
    Box("BorderL", kObstacle, {-6.5f, 0.5f, 0.f}, {1.f, 1.f, 22.f});
    Box("BorderR", kObstacle, {6.5f, 0.5f, 0.f}, {1.f, 1.f, 22.f});
    Box("BorderN", kObstacle, {0.f, 0.5f, 10.5f}, {12.f, 1.f, 1.f});
    Box("BorderS", kObstacle, {0.f, 0.5f, -10.5f}, {12.f, 1.f, 1.f});
    Box("WallL", kObstacle, {-3.5f, 0.5f, 0.f}, {5.f, 1.f, 1.f});
    Box("WallR", kObstacle, {3.5f, 0.5f, 0.f}, {5.f, 1.f, 1.f});
    for (int i = 0; i < 6; ++i)
        Box("Cover", kObstacle, {-4.5f + 1.8f * static_cast<float>(i), 0.5f, 5.f + static_cast<float>(i % 2)},
            {1.f, 1.f, 1.f}, 15.f * static_cast<float>(i));
    for (int i = 0; i < 4; ++i) Box("Crate", kObstacle, {-3.f + 2.f * i, 0.5f, -4.f}, {1.2f, 1.f, 1.2f}, 45.f);
    for (int i = 0; i < 6; ++i) Box("Pad", kGround, {-5.f + 2.f * i, 0.05f, -8.f}, {1.8f, 0.1f, 1.8f});
}

void BakeAShippedLevel(benchmark::State& state) {
    Platform::LogCapture quiet;
    Platform::Engine engine;
    ShippedLevel();
    size_t polygons = 0;
    for (auto _ : state) {
        NavMesh::Bake();
        polygons = NavMesh::PolygonCount();
    }
    state.counters["polygons"] = static_cast<double>(polygons);
    Platform::Layers::Reset();
}
BENCHMARK(BakeAShippedLevel)->Unit(benchmark::kMillisecond);

// Nine walls across the field, each leaving a gap at alternate ends: a path from one end of the
// field to the other winds about 100 units.
void Serpentine() {
    NameLayers();
    Box("Ground", kGround, {0.f, -0.5f, 0.f}, {12.f, 1.f, 20.f});
    for (int i = 0; i < 9; ++i) {
        const float x = (i % 2 == 0) ? -0.8f : 0.8f;
        Box("Wall", kObstacle, {x, 0.5f, -8.f + 2.f * static_cast<float>(i)}, {10.4f, 1.f, 0.6f});
    }
}

void PathAbout100UnitsLong(benchmark::State& state) {
    Platform::LogCapture quiet;
    Platform::Engine engine;
    Serpentine();
    NavMeshPath path;
    const Vector3 from(-5.f, 0.f, -9.5f);
    const Vector3 to(-5.f, 0.f, 9.5f);
    NavMesh::CalculatePath(from, to, path);
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::CalculatePath(from, to, path));
    state.counters["length"] = path.Length();
    state.counters["corners"] = static_cast<double>(path.Corners().size());
    Platform::Layers::Reset();
}
BENCHMARK(PathAbout100UnitsLong)->Unit(benchmark::kMicrosecond);

// 400 agents crossing a ground of side `range(0)` both ways at once; one frame's update each.
void CrowdOf400(benchmark::State& state) {
    Platform::LogCapture quiet;
    Platform::Engine engine;
    NameLayers();
    const auto side = static_cast<float>(state.range(0));
    Box("Ground", kGround, {0.f, -0.5f, 0.f}, {side, 1.f, side});
    const float half = 0.5f * side - 1.f;
    std::vector<NavMeshAgent*> agents;
    std::vector<Vector3> homes;
    for (int i = 0; i < 400; ++i) {
        const Vector3 at(-half + 2.f * half * static_cast<float>(i % 20) / 19.f, 0.f,
                         -half + 2.f * half * static_cast<float>(i / 20) / 19.f);
        GameObject& go = GameObject::Create("Agent");
        go.GetTransform().SetPosition(at);
        auto& agent = go.AddComponent<NavMeshAgent>();
        agent.SetSpeed(5.f);
        agents.push_back(&agent);
        homes.push_back(at);
    }
    auto& navigation = Platform::Navigation::NavigationModule::Current();
    navigation.EnsureBaked();
    bool outbound = true;
    auto sendAll = [&] {
        for (size_t i = 0; i < agents.size(); ++i)
            agents[i]->SetDestination(outbound ? Vector3(-homes[i].x, 0.f, -homes[i].z) : homes[i]);
        outbound = !outbound;
    };
    sendAll();
    int frame = 0;
    for (auto _ : state) {
        navigation.Update(1.f / 60.f, 1.f / 60.f);
        if (++frame % 240 == 0) {  // every four seconds they turn round
            state.PauseTiming();
            sendAll();
            state.ResumeTiming();
        }
    }
    Platform::Layers::Reset();
}
BENCHMARK(CrowdOf400)->Arg(40)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
