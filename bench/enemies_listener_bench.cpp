// One enemy check per unit, for N units (half each side) standing on a 20 × 20 square with an
// aggro distance of 6: what the game pays ten times a second for every unit on the field.
//
// Counters: checks (per iteration), allocs_per_check (heap allocations during the timed checks,
// which must be 0 once the buffers have grown), ids_per_check (enemies reported on average).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/fsm_event_args.h"
#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "paths/path_follower.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "testing/stub_unit.h"
#include "units/enemies_in_range_listener.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

}  // namespace

// Every heap allocation of the process is counted; the checks are measured against it. Kept out
// of line so the compiler does not pair the malloc and free across callers.
__attribute__((noinline)) void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Platform::GameObject;
using Platform::Vector3;

// As much of a unit as the listener asks about: side, health, settings and a body.
class BenchUnit final : public Testing::StubUnit {
public:
    BenchUnit(const Ironvale::UnitSettings& settings, int32_t id) : StubUnit(&settings, id) {
        GameObject& body = GameObject::Create("Unit_" + std::to_string(id));
        body.SetTag(settings.IsPlayerSide ? "Friend" : "Enemy");
        body.SetLayer(Platform::Layers::NameToLayer("Units"));
        body.AddComponent<Platform::Physics::BoxCollider>().SetSize({0.6f, 1.f, 0.6f});
        body.AddComponent<Ironvale::PathFollower>();
        Listener = &body.AddComponent<Ironvale::EnemiesInRangeListener>();
        _body = &body;
    }
    Ironvale::EnemiesInRangeListener* Listener = nullptr;
    uint64_t Reported = 0;

    [[nodiscard]] bool IsReadyToFinishRound() const override { return true; }
    [[nodiscard]] int32_t Health() const override { return 1; }
    [[nodiscard]] int32_t MaxHealth() const override { return 1; }
    [[nodiscard]] int32_t Damage() const override { return 1; }
    void PostFsmEvent(const Ironvale::FsmEventArgs& e) override { Reported += e.Ids().size(); }
};

void BM_CheckForEnemies(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Platform::LogCapture quiet;  // the controller has no level list here and says so once
    Platform::Layers::SetName(8, "Units");
    Platform::Tags::Define("Friend");
    Platform::Tags::Define("Enemy");
    auto engine = std::make_unique<Platform::Engine>();
    GameObject::Create("Core").AddComponent<Ironvale::LevelCore>();
    Ironvale::LevelCore* core = Ironvale::LevelCore::Instance();

    Ironvale::UnitSettings friends, enemies;
    friends.IsPlayerSide = true;
    friends.aggroDistance = enemies.aggroDistance = 6.f;
    Ironvale::UnitFabric::SetUnitConstructor([](const Ironvale::UnitSettings& s, int32_t id) {
        return std::make_shared<BenchUnit>(s, id);
    });
    Platform::Random::InitState(7);
    std::vector<std::shared_ptr<BenchUnit>> units;
    for (int i = 0; i < count; ++i) {
        GameObject& spawn = GameObject::Create("Spawn");
        spawn.GetTransform().SetPosition({Platform::Random::Range(-10.f, 10.f), 0.f, Platform::Random::Range(-10.f, 10.f)});
        auto unit = std::dynamic_pointer_cast<BenchUnit>(
            core->UnitFabric().CreateUnit(i % 2 == 0 ? friends : enemies, i + 1, &spawn.GetTransform(), 0));
        unit->Listener->Init(unit);
        units.push_back(std::move(unit));
    }
    engine->Step();
    for (const auto& unit : units) unit->Listener->CheckForEnemies();  // the buffers grow here

    uint64_t allocations = 0;
    uint64_t checks = 0;
    for (auto _ : state) {
        const uint64_t before = g_allocations.load(std::memory_order_relaxed);
        for (const auto& unit : units) unit->Listener->CheckForEnemies();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        checks += units.size();
    }
    uint64_t reported = 0;
    for (const auto& unit : units) reported += unit->Reported;
    state.SetItemsProcessed(static_cast<int64_t>(checks));
    state.counters["checks"] = static_cast<double>(units.size());
    state.counters["allocs_per_check"] = checks > 0 ? static_cast<double>(allocations) / static_cast<double>(checks) : 0.0;
    state.counters["ids_per_check"] =
        checks > 0 ? static_cast<double>(reported) / static_cast<double>(checks + units.size()) : 0.0;

    units.clear();
    engine.reset();
    Ironvale::UnitFabric::SetUnitConstructor({});
    Platform::Layers::Reset();
    Platform::Tags::Reset();
}

BENCHMARK(BM_CheckForEnemies)->Arg(20)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
