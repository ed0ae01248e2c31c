// Overlap-sphere queries among 400 unit colliders on the field, as every unit's enemy check makes
// them ten times a second (target: 2 µs a query).

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"

namespace {

using Platform::GameObject;
using Platform::Vector3;
using Platform::Physics::Physics;

// Layer numbers, not masks: SetLayer takes them as they are, while a query's mask needs them
// shifted into bits, so 8 becomes 1 << 8 = 256 and 9 becomes 512.
constexpr int32_t kUnits = 8;
constexpr int32_t kGround = 9;

// 400 standing capsules in a 20 × 20 grid over the 12 × 20 field, on a ground box.
std::vector<Vector3> FillField() {
    GameObject& ground = GameObject::Create("Ground");
    ground.SetLayer(kGround);
    ground.GetTransform().SetPosition(Vector3(0.f, -0.5f, 0.f));
    ground.AddComponent<Platform::Physics::BoxCollider>().SetSize(Vector3(12.f, 1.f, 20.f));
    std::vector<Vector3> spots;
    for (int i = 0; i < 400; ++i) {
        // The remainder picks the column and the quotient the row: i = 45 is column 5, row 2, so x
        // = -2.7 and z = -7.5. Columns are 0.6 apart and the capsules 0.7 across, so neighbours in
        // a row overlap.
        const Vector3 at(-5.7f + 0.6f * static_cast<float>(i % 20), 0.5f, -9.5f + 1.f * static_cast<float>(i / 20));
        GameObject& unit = GameObject::Create("Unit");
        unit.SetLayer(kUnits);
        unit.GetTransform().SetPosition(at);
        auto& capsule = unit.AddComponent<Platform::Physics::CapsuleCollider>();
        capsule.SetRadius(0.35f);
        capsule.SetHeight(1.f);
        spots.push_back(at);
    }
    return spots;
}

void OverlapSphereAmong400Units(benchmark::State& state) {
    Platform::Engine engine;
    const std::vector<Vector3> spots = FillField();
    // Benchmark arguments are whole numbers, so the radius is passed in halves: 2, 4 and 8 give 1,
    // 2 and 4 units.
    const float radius = static_cast<float>(state.range(0)) * 0.5f;
    std::vector<Platform::Physics::Collider*> found(64);
    const Platform::LayerMask units{1u << kUnits};
    size_t next = 0;
    int64_t total = 0;
    for (auto _ : state) {
        total += Physics::OverlapSphereNonAlloc(spots[next], radius, found, units);
        // 37 shares no factor with 400, so the queries visit all 400 spots before one repeats, and
        // consecutive ones land in different rows.
        next = (next + 37) % spots.size();
    }
    state.counters["found"] = static_cast<double>(total) / static_cast<double>(state.iterations());
    Platform::Layers::Reset();
}
BENCHMARK(OverlapSphereAmong400Units)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// The same while the units walk: every query follows a frame's worth of moves (a tenth of the
// units move between two queries, as 40 units' checks fall in each frame).
void OverlapSphereWhileUnitsMove(benchmark::State& state) {
    Platform::Engine engine;
    const std::vector<Vector3> spots = FillField();
    std::vector<Platform::Transform*> units;
    // The scene's roots include the ground box as well, so the layer picks out the units.
    for (GameObject* go : engine.ActiveScene().GetRootGameObjects())
        if (go->Layer() == kUnits) units.push_back(&go->GetTransform());
    std::vector<Platform::Physics::Collider*> found(64);
    const Platform::LayerMask mask{1u << kUnits};
    size_t next = 0;
    bool back = false;
    for (auto _ : state) {
        back = !back;
        const Vector3 step(back ? -0.01f : 0.01f, 0.f, 0.f);
        // Every tenth unit moves, 40 in all. With next = 37 they are 7, 17, up to 397; the start
        // then runs through all ten remainders, so ten passes touch each unit once.
        for (size_t i = next % 10; i < units.size(); i += 10) units[i]->Translate(step);
        benchmark::DoNotOptimize(Physics::OverlapSphereNonAlloc(spots[next], 2.f, found, mask));
        next = (next + 37) % spots.size();
    }
    Platform::Layers::Reset();
}
BENCHMARK(OverlapSphereWhileUnitsMove)->Unit(benchmark::kMicrosecond);

void RaycastAcrossTheField(benchmark::State& state) {
    Platform::Engine engine;
    const std::vector<Vector3> spots = FillField();
    std::vector<Platform::Physics::RaycastHit> hits(16);
    const Platform::LayerMask mask{1u << kUnits | 1u << kGround};
    size_t next = 0;
    for (auto _ : state) {
        // The start offset is the direction reversed, so each ray slants down through its spot and
        // on to the ground, about 12.2 units from its start and well within the limit of 30.
        benchmark::DoNotOptimize(
            Physics::RaycastNonAlloc(spots[next] + Vector3(0.f, 10.f, -6.f), Vector3(0.f, -10.f, 6.f), hits, 30.f, mask));
        next = (next + 37) % spots.size();
    }
    Platform::Layers::Reset();
}
BENCHMARK(RaycastAcrossTheField)->Unit(benchmark::kMicrosecond);

}  // namespace
