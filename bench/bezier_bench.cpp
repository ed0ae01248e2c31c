// The path builder rebuilds the vertex path and the road mesh on every drag point, so one rebuild
// of a long drawn path must stay well inside a frame (target: 0.2 ms for 60 segments).

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/bezier/bezier_path_component.h"
#include "platform/bezier/road_mesh_component.h"
#include "platform/core/engine.h"

namespace {

namespace Bz = Platform::Bezier;

// A finger-drawn path: anchors half a unit apart, weaving up the field.
struct DrawnPath {
    Platform::Engine Engine;
    Bz::BezierPathComponent* Path = nullptr;
    Bz::RoadMeshComponent* Road = nullptr;

    explicit DrawnPath(int segments) {
        auto& object = Platform::GameObject::Create("path_1");
        Path = &object.AddComponent<Bz::BezierPathComponent>();
        Road = &object.AddComponent<Bz::RoadMeshComponent>();
        Path->ResetBezierPath(Platform::Vector3(0.f, 0.f, -8.f), true);
        Bz::BezierPath& bezier = Path->GetBezierPath();
        bezier.SetPoint(0, Platform::Vector3(0.f, 0.f, -8.1f));
        bezier.SetPoint(3, Platform::Vector3(0.f, 0.f, -8.f));
        bezier.SetControlPointMode(Bz::ControlMode::Automatic);
        bezier.SetAutoControlLength(0.28f);
        for (int i = 1; i <= segments - 1; ++i) {
            const float z = -8.f + 0.45f * static_cast<float>(i);
            bezier.AddSegmentToEnd(Platform::Vector3(3.f * std::sin(0.35f * static_cast<float>(i)), 0.f, z));
        }
        Road->SetRoadWidth(0.6f);
        Road->SetThickness(0.05f);
        Path->TriggerPathUpdate();
    }
};

// Vertex path and road mesh (the road listens to the path's update event).
void RebuildVertexPathAndRoad(benchmark::State& state) {
    DrawnPath drawn(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        drawn.Path->TriggerPathUpdate();
        drawn.Road->PathUpdated();
        benchmark::DoNotOptimize(drawn.Road->RoadMesh().Positions.data());
    }
    state.counters["samples"] = static_cast<double>(drawn.Path->Path().NumPoints());
    state.counters["triangles"] = static_cast<double>(drawn.Road->RoadMesh().TriangleCount());
}
BENCHMARK(RebuildVertexPathAndRoad)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

// One whole drag point: the end anchor follows the finger, then both rebuilds.
void DragPointOnLongPath(benchmark::State& state) {
    DrawnPath drawn(static_cast<int>(state.range(0)));
    Bz::BezierPath& bezier = drawn.Path->GetBezierPath();
    const Platform::Vector3 end = bezier.GetPoint(bezier.NumPoints() - 1);
    float wobble = 0.f;
    for (auto _ : state) {
        wobble = wobble > 0.3f ? 0.f : wobble + 0.01f;
        bezier.MovePoint(bezier.NumPoints() - 1, end + Platform::Vector3(wobble, 0.f, 0.f));
        drawn.Path->TriggerPathUpdate();
        drawn.Road->PathUpdated();
        benchmark::DoNotOptimize(drawn.Road->RoadMesh().Indices.data());
    }
}
BENCHMARK(DragPointOnLongPath)->Arg(60)->Unit(benchmark::kMicrosecond);

// The follower's query when a path it walks is edited.
void ClosestDistanceOnLongPath(benchmark::State& state) {
    DrawnPath drawn(60);
    const Bz::VertexPath& path = drawn.Path->Path();
    float d = 0.f;
    for (auto _ : state) {
        d = d > path.Length() ? 0.f : d + 0.37f;
        benchmark::DoNotOptimize(path.GetClosestDistanceAlongPath(path.GetPointAtDistance(d)));
    }
}
BENCHMARK(ClosestDistanceOnLongPath)->Unit(benchmark::kMicrosecond);

}  // namespace
