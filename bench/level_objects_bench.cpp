// Gate figures, on a field the size we ship (12 × 20, a border, three walls across it, each with
// a gap a gate closes):
// - the bake, where each gate's ground gets polygons of its own (target: the 50 ms of a level
//   without gates);
// - one gate switched in play, its blocking collider and its ground with it (target 20 µs: a
//   button press lands in a physics step);
// - a path from one end of the field to the other, the gates open and then one shut (target 30 µs).

#include <benchmark/benchmark.h>

#include <vector>

#include "level_objects/gate.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/physics/box_collider.h"

namespace {

using Platform::GameObject;
using Platform::Vector3;
using Platform::Navigation::NavMesh;
using Platform::Navigation::NavMeshPath;

constexpr int32_t kGround = 9;
constexpr int32_t kObstacle = 10;
constexpr int32_t kRemovable = 11;

void Box(const char* name, int32_t layer, const Vector3& at, const Vector3& size) {
    GameObject& go = GameObject::Create(name);
    go.SetLayer(layer);
    go.GetTransform().SetPosition(at);
    go.AddComponent<Platform::Physics::BoxCollider>().SetSize(size);
}

Ironvale::Gate& GateAt(const Vector3& at) {
    GameObject& root = GameObject::Create("Gate");
    root.GetTransform().SetPosition(at);
    auto& obstacle = root.AddComponent<Platform::Navigation::NavMeshObstacle>();
    obstacle.SetCenter(Vector3(0.f, 0.5f, 0.f));
    obstacle.SetSize(Vector3(2.f, 1.f, 0.5f));
    GameObject& door = GameObject::Create("Door", &root.GetTransform());
    door.SetLayer(kRemovable);
    door.AddComponent<Platform::Physics::BoxCollider>().SetSize(Vector3(2.f, 1.f, 0.5f));
    return root.AddComponent<Ironvale::Gate>();
}

struct GatedField {
    Platform::LogCapture quiet;
    Platform::Engine engine;
    std::vector<Ironvale::Gate*> gates;

    GatedField() {
        Platform::Layers::SetName(kGround, "Ground");
        Platform::Layers::SetName(kObstacle, "Obstacle");
        Platform::Layers::SetName(kRemovable, "RemovableObstacle");
        Box("Ground", kGround, {0.f, -0.5f, 0.f}, {12.f, 1.f, 20.f});
        Box("BorderL", kObstacle, {-6.5f, 0.5f, 0.f}, {1.f, 1.f, 22.f});
        Box("BorderR", kObstacle, {6.5f, 0.5f, 0.f}, {1.f, 1.f, 22.f});
        Box("BorderN", kObstacle, {0.f, 0.5f, 10.5f}, {12.f, 1.f, 1.f});
        Box("BorderS", kObstacle, {0.f, 0.5f, -10.5f}, {12.f, 1.f, 1.f});
        for (int i = 0; i < 3; ++i) {
            const float z = -5.f + 5.f * static_cast<float>(i);
            const float gap = (i % 2 == 0) ? -3.f : 3.f;  // the gaps alternate sides
            const float leftWidth = gap + 6.f - 1.f;
            const float rightWidth = 6.f - gap - 1.f;
            Box("WallL", kObstacle, {-6.f + 0.5f * leftWidth, 0.5f, z}, {leftWidth, 1.f, 1.f});
            Box("WallR", kObstacle, {6.f - 0.5f * rightWidth, 0.5f, z}, {rightWidth, 1.f, 1.f});
            gates.push_back(&GateAt({gap, 0.f, z}));
        }
        engine.Step();  // the gates start (closed) and the mesh is baked
    }
    ~GatedField() { Platform::Layers::Reset(); }
};

void BakeAFieldWithThreeGates(benchmark::State& state) {
    GatedField field;
    for (auto _ : state) NavMesh::Bake();
    state.counters["polygons"] = static_cast<double>(NavMesh::PolygonCount());
}
BENCHMARK(BakeAFieldWithThreeGates)->Unit(benchmark::kMillisecond);

void SwitchAGateInPlay(benchmark::State& state) {
    GatedField field;
    Ironvale::Gate& gate = *field.gates[1];
    for (auto _ : state) gate.SwitchTo(!gate.IsOn(), false);
}
BENCHMARK(SwitchAGateInPlay)->Unit(benchmark::kMicrosecond);

// range(0): 0 every gate open, 1 the middle one shut (the path ends short of it).
void PathAcrossTheGatedField(benchmark::State& state) {
    GatedField field;
    for (Ironvale::Gate* gate : field.gates) gate->SwitchTo(true, false);
    if (state.range(0) == 1) field.gates[1]->SwitchTo(false, false);
    NavMeshPath path;
    const Vector3 from(0.f, 0.f, -9.f);
    const Vector3 to(0.f, 0.f, 9.f);
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::CalculatePath(from, to, path));
    state.counters["length"] = path.Length();
    state.counters["partial"] = path.Status() == Platform::Navigation::NavMeshPathStatus::Partial ? 1.0 : 0.0;
}
BENCHMARK(PathAcrossTheGatedField)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
