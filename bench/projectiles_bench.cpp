// Arrows in flight: one engine frame with N arrows crossing rows of the archers' own side (every
// step's ray meets colliders and passes them), as a big round of archers makes it. The arrows
// allocate nothing per frame once their hit buffers have grown.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/transform.h"
#include "platform/physics/capsule_collider.h"
#include "units/bullet.h"

namespace {

using Platform::GameObject;
using Platform::Vector3;

constexpr int32_t kUnits = 8;

// Ten rows of twenty capsules of the player's side across the field.
void FillRows() {
    for (int i = 0; i < 200; ++i) {
        GameObject& unit = GameObject::Create("Friend");
        unit.SetTag("Friend");
        unit.SetLayer(kUnits);
        unit.GetTransform().SetPosition({-5.7f + 0.6f * static_cast<float>(i % 20), 0.f, -9.f + 2.f * static_cast<float>(i / 20)});
        auto& capsule = unit.AddComponent<Platform::Physics::CapsuleCollider>();
        capsule.SetCenter({0.f, 1.2f, 0.f});
        capsule.SetRadius(0.35f);
        capsule.SetHeight(2.4f);
    }
}

void ArrowsThroughTheirOwnSide(benchmark::State& state) {
    Platform::Layers::SetName(kUnits, "Units");
    Platform::Layers::SetName(11, "Ground");
    Platform::Layers::SetName(12, "Obstacle");
    Platform::Engine engine;
    FillRows();
    const auto count = static_cast<int>(state.range(0));
    std::vector<Ironvale::Bullet*> arrows;
    for (int i = 0; i < count; ++i) {
        GameObject& arrow = GameObject::Create("Arrow");
        arrows.push_back(&arrow.AddComponent<Ironvale::Bullet>());
    }
    const auto loose = [](Ironvale::Bullet& bullet, int i) {
        GameObject& arrow = bullet.GetGameObject();
        arrow.SetActive(true);
        arrow.GetTransform().SetPosition({-5.8f + 11.6f * static_cast<float>(i % 29) / 28.f, 2.f, -10.f});
        // Enemy arrows: the rows are the player's, so every one of them is flown through.
        bullet.Init({0.05f * static_cast<float>(i % 7 - 3), 0.f, 1.f}, false, 20.f, 1, 0, nullptr);
    };
    for (int i = 0; i < count; ++i) loose(*arrows[static_cast<size_t>(i)], i);
    engine.RunFrames(3);
    for (auto _ : state) {
        engine.Step();
        state.PauseTiming();
        for (int i = 0; i < count; ++i)
        {
            // Past the last row, an arrow is loosed again from the near side.
            Ironvale::Bullet& bullet = *arrows[static_cast<size_t>(i)];
            if (!bullet.GetGameObject().ActiveSelf() || bullet.GetTransform().Position().z > 10.f) loose(bullet, i);
        }
        state.ResumeTiming();
    }
    state.counters["arrows"] = static_cast<double>(count);
    Platform::Layers::Reset();
}
BENCHMARK(ArrowsThroughTheirOwnSide)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
