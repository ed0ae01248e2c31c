// Every frame a finger moves, the field input casts a ray and sweeps a sphere, and the path
// builder bends or extends the path and rebuilds its vertex path and road. Both must stay well
// inside a frame on a long path (target: 0.3 ms together for 60 segments). The level is the path
// tests' field (tests/paths/data): a wall, a plateau, two spawn points.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "paths/level_field_input.h"
#include "paths/paths_manager.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/bezier/bezier_path_component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/ui/pointer_event_data.h"
#include "testing/stub_unit.h"

namespace {

using Platform::Vector2;
using Platform::Vector3;

// A unit that is only a body on its spawn point.
class BenchUnit final : public Testing::StubUnit {
public:
    BenchUnit(const Ironvale::UnitSettings& settings, int32_t id)
        : StubUnit(&settings, id, &Platform::GameObject::Create("Unit")) {}
    [[nodiscard]] bool IsPlayerSide() const override { return true; }
    [[nodiscard]] int32_t Health() const override { return 1; }
    [[nodiscard]] int32_t MaxHealth() const override { return 1; }
    [[nodiscard]] int32_t Damage() const override { return 0; }
};

struct Field {
    Platform::LogCapture Quiet;
    std::unique_ptr<Platform::Engine> Engine;
    int32_t UnitId = 0;

    Field() {
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(IRONVALE_PATHS_DATA);
        Platform::SceneManager::ReloadBuildList();
        Platform::ProjectSettings::Load(IRONVALE_PATHS_DATA);
        Engine = std::make_unique<Platform::Engine>();
        Ironvale::UnitFabric::SetUnitConstructor([](const Ironvale::UnitSettings& settings, int32_t id) {
            return std::make_shared<BenchUnit>(settings, id);
        });
        Platform::SceneManager::LoadScene("Level_Paths");
        Ironvale::LevelCore& core = *Ironvale::LevelCore::Instance();
        const auto* settings = Platform::AssetStore::Load<Ironvale::UnitSettings>("settings/units/friend");
        UnitId = core.UnitFabric().UidCounter() + 1;
        core.UnitFabric().CreateUnit(*settings, UnitId, &Platform::GameObject::Find("SpawnA")->GetTransform(), 0);
        Engine->Step();
    }
    ~Field() {
        Engine.reset();
        Ironvale::UnitFabric::SetUnitConstructor({});
        Platform::AssetStore::Clear();
    }
    static Ironvale::PathsManager& Paths() {
        return *dynamic_cast<Ironvale::PathsManager*>(Ironvale::LevelCore::Instance()->PathsManager());
    }
    // A path of `segments` anchors about 0.55 apart, weaving up the west side of the field (and
    // past its end: the builder does not look at the ground).
    void DrawLongPath(int segments) {
        Paths().StartNewPath(Vector3(0.f), UnitId, false);
        for (int i = 1; i < segments; ++i) {
            const float z = -6.f + 0.5f * static_cast<float>(i);
            Paths().AddPointToCurrentEditingPath({-3.f + 0.8f * std::sin(0.4f * static_cast<float>(i)), 0.01f, z});
        }
    }
};

// The path builder on a finger that wobbles between anchors: the end of the curve follows it.
void PathBuilderFollowsTheFinger(benchmark::State& state) {
    Field field;
    const int segments = static_cast<int>(state.range(0));
    field.DrawLongPath(segments);
    Ironvale::PathsManager& paths = Field::Paths();
    const Vector3 end = paths.PrevPoint() - Ironvale::PathsManager::PointShift;
    float wobble = 0.f;
    for (auto _ : state) {
        wobble = wobble > 0.3f ? 0.f : wobble + 0.01f;
        paths.AddPointToCurrentEditingPath(end + Vector3(wobble, 0.f, 0.f));
    }
    state.counters["segments"] =
        static_cast<double>(paths.GetPath(paths.CurrentEditingPathId())->GetBezierPath().NumSegments());
}
BENCHMARK(PathBuilderFollowsTheFinger)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

// The path builder on a finger that goes forward one anchor and back again: extend, then erase.
void PathBuilderExtendsAndErases(benchmark::State& state) {
    Field field;
    field.DrawLongPath(static_cast<int>(state.range(0)));
    Ironvale::PathsManager& paths = Field::Paths();
    const Vector3 end = paths.PrevPoint() - Ironvale::PathsManager::PointShift;
    bool forward = true;
    for (auto _ : state) {
        paths.AddPointToCurrentEditingPath(forward ? end + Vector3(0.f, 0.f, 0.6f) : end + Vector3(0.f, 0.f, 0.05f));
        forward = !forward;
    }
}
BENCHMARK(PathBuilderExtendsAndErases)->Arg(60)->Unit(benchmark::kMicrosecond);

// The field input on one finger movement: the ground ray through the pointer and the obstacle
// sweep from the last accepted point.
void FieldInputDragPoint(benchmark::State& state) {
    Field field;
    auto& input = *Platform::GameObject::Find("SpawnA")->GetComponent<Ironvale::LevelFieldInput>();
    Ironvale::LevelFieldInput::OnFieldDragBegin.Clear();  // the builder would draw meanwhile
    const Platform::Camera& camera = *Platform::Camera::Main();
    auto screen = [&](const Vector3& world) {
        const Vector3 p = camera.WorldToScreenPoint(world);
        return Vector2(p.x, p.y);
    };
    Platform::UI::PointerEventData data;
    data.PointerId = 0;
    data.Position = screen({-2.f, 0.1f, -6.f});
    input.OnBeginDrag(data);
    int64_t accepted = 0;
    Ironvale::LevelFieldInput::OnFieldDrag.Subscribe(&accepted, [&accepted](Vector3) { ++accepted; });
    float z = -5.5f;
    bool up = true;
    for (auto _ : state) {
        z += up ? 0.05f : -0.05f;
        if (z > -1.5f || z < -5.5f) up = !up;
        data.Position = screen({-2.5f, 0.f, z}) - input.PointerShift();
        input.OnDrag(data);
    }
    input.OnEndDrag(data);
    Ironvale::LevelFieldInput::OnFieldDrag.UnsubscribeAll(&accepted);
    state.counters["accepted"] = benchmark::Counter(static_cast<double>(accepted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FieldInputDragPoint)->Unit(benchmark::kMicrosecond);

}  // namespace
