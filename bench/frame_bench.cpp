// Cost of the frame loop itself: one frame over many components with an empty Update.

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace {

class Idle final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Idle, Platform::Component)
    void Update() override {}
};

void FrameWithIdleComponents(benchmark::State& state) {
    Platform::Engine engine;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) Platform::GameObject::Create("Idle").AddComponent<Idle>();
    engine.Step();  // everyone starts
    for (auto _ : state) engine.Step();
    // Shown as time per component update.
    state.counters["per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameWithIdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
