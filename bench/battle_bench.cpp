// A battle the size the game must carry: N player units against N enemies on a 40 × 40 field
// with pillars, headless, as `ironvale sim` runs a level. Every player unit walks a drawn path up
// its lane, its rank closing up 3 short of the enemy's front; then both sides turn on whoever is
// in range and fight until one is gone (or the round clock gives up at kMaxGameSeconds).
//
// The battle is built the way the game builds a round: the shipped unit presets, creation
// commands with paths, then RunNewRound, so the replay creates every unit on the first step.
// Only the frames after that step are timed.
//
// Counters: game_s (game seconds simulated), speed (game seconds per wall second; the target at
// N = 200 is at least 50), cpu_speed (the same per second of this thread's processor time, which
// a shared, busy machine disturbs far less), unit_us (processor microseconds per unit per game
// second: flat across N when cost grows in line with the army; at N = 200 at most 1.3 times its
// value at N = 25),
// peak_MB (the process's peak resident memory during that battle, from VmHWM; the target at
// N = 200 is at most 40), how the battle ended, and how many physics bodies (dead pieces,
// dropped weapons) are left and how many of them are still awake.
//
// Up to N = 200 the ranks stand 20 lanes wide; beyond that 40 lanes, 1 apart, so that the
// ranks still fit the field.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/project_setup.h"
#include "core/command_fabric.h"
#include "core/i_paths_manager.h"
#include "core/level_core.h"
#include "core/levels_list.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "customizer/dead_body.h"
#include "platform/animation/animator.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/hierarchy_reader.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_module.h"
#include "platform/bezier/bezier_path_component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation_module.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_module.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_module.h"
#include "units/unit_base.h"

namespace Bench {

// The level's path builder as far as the round controller and the units ask: paths by id.
class BattlePaths final : public Platform::Component, public Ironvale::IPathsManager {
public:
    IRONVALE_COMPONENT(BattlePaths, Platform::Component)
    [[nodiscard]] bool IsDrawingPath() const override { return false; }
    [[nodiscard]] Platform::Component* GetPathById(int32_t pathId) const override {
        if (pathId < 1 || pathId > static_cast<int32_t>(Paths.size())) return nullptr;
        return Paths[static_cast<size_t>(pathId - 1)].Get();
    }
    std::vector<Platform::Ref<Platform::Bezier::BezierPathComponent>> Paths;  // id 1 first
};

}  // namespace Bench

IRONVALE_REGISTER_COMPONENT(Bench::BattlePaths)

namespace {

using Platform::GameObject;
using Platform::Vector3;

constexpr double kMaxGameSeconds = 180.0;
constexpr int kColumns = 20;          // lanes at x = -19, -17, … 19
constexpr float kLaneSpacing = 2.f;
constexpr float kRowSpacing = 0.8f;
constexpr float kFrontRowZ = 11.f;    // players' front row at -11, enemies' at +11

const char* const kPlayerPresets[] = {"settings/units/player_melee", "settings/units/player_archer",
                                      "settings/units/player_mage"};
const char* const kEnemyPresets[] = {"settings/units/enemy_melee", "settings/units/enemy_archer",
                                     "settings/units/enemy_mage"};

// Errors and warnings are counted (and the first few shown); nothing is kept in memory.
struct LogCounter {
    uint64_t Handle = 0;
    int Errors = 0;
    int Warnings = 0;
    LogCounter() {
        Platform::Log::SetStderrEnabled(false);
        Handle = Platform::Log::AddListener([this](const Platform::LogLine& line) {
            if (line.Level == Platform::LogLevel::Info) return;
            int& count = line.Level == Platform::LogLevel::Error ? Errors : Warnings;
            if (++count <= 3) std::fprintf(stderr, "battle_bench: %s\n", line.Text.c_str());
        });
    }
    ~LogCounter() { Platform::Log::RemoveListener(Handle); }
};

// Content is read once per process, as the game does at start-up.
void LoadProjectOnce() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    const std::filesystem::path assets = IRONVALE_SHIPPED_ASSETS;
    Platform::AssetStore::SetRoot(assets);
    Platform::SceneManager::ReloadBuildList();
    const Platform::ProjectSettings& settings = Platform::ProjectSettings::Load(assets);
    Ironvale::App::ApplyProjectSettings(settings);
    // Stored settings in a scratch data directory, so the sound switches read as on a fresh install.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "ironvale_battle_bench";
    std::filesystem::remove_all(data);
    (void)Platform::Prefs::Open(data);
}

// kB of the process's peak resident set; 0 when it cannot be read.
double PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
    return 0.0;
}

// Starts the peak over from what is resident now (Linux: "5" clears the peak).
void ResetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

std::string Box(const std::string& name, const char* layer, const Vector3& at, const Vector3& size) {
    std::ostringstream out;
    out << R"({"name": ")" << name << R"(", "layer": ")" << layer << R"(", "position": [)" << at.x << ", " << at.y
        << ", " << at.z << R"(], "components": [{"type": "BoxCollider", "size": [)" << size.x << ", " << size.y << ", "
        << size.z << "]}]}";
    return out.str();
}

// The field: ground, a border wall, three rows of pillars between the lanes, the controller and
// the paths object it asks for paths.
std::string FieldText() {
    std::vector<std::string> objects;
    objects.push_back(R"({"name": "LevelCore", "components": [{"type": "LevelCore", "pathsManager": {"ref": "Paths"}}]})");
    objects.push_back(R"({"name": "Paths", "components": [{"type": "BattlePaths"}]})");
    objects.push_back(Box("Ground", "Ground", {0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f}));
    objects.push_back(Box("WallWest", "Obstacle", {-20.5f, 0.5f, 0.f}, {1.f, 1.f, 40.f}));
    objects.push_back(Box("WallEast", "Obstacle", {20.5f, 0.5f, 0.f}, {1.f, 1.f, 40.f}));
    objects.push_back(Box("WallSouth", "Obstacle", {0.f, 0.5f, -20.5f}, {42.f, 1.f, 1.f}));
    objects.push_back(Box("WallNorth", "Obstacle", {0.f, 0.5f, 20.5f}, {42.f, 1.f, 1.f}));
    // Pillars stand on the even x between lanes, so a unit walking its lane passes 0.5 beside them.
    int pillar = 0;
    for (float z : {-4.f, 0.f, 4.f})
        for (float x = -18.f; x <= 18.f; x += 4.f)
            objects.push_back(Box("Pillar" + std::to_string(pillar++), "Obstacle", {x + (z == 0.f ? 2.f : 0.f), 0.5f, z},
                                  {1.f, 1.f, 1.f}));
    std::string text = R"({"objects": [)";
    for (size_t i = 0; i < objects.size(); ++i) text += (i == 0 ? "" : ",\n") + objects[i];
    return text + "]}";
}

Vector3 Slot(int index, int n, bool playerSide) {
    const bool wide = n > 10 * kColumns;
    const int columns = wide ? 2 * kColumns : kColumns;
    const int column = index % columns;
    const int row = index / columns;
    const float x = wide ? -19.5f + static_cast<float>(column) : -19.f + kLaneSpacing * static_cast<float>(column);
    const float z = kFrontRowZ + kRowSpacing * static_cast<float>(row);
    return {x, 0.f, playerSide ? -z : z};
}

// IRONVALE_BATTLE_TRACE=1: once a game second, the physics bodies (all, awake) and how many units
// of each side are in each state (starting, path, aggro, attacking, dead, dance), to see that the
// battle is the one intended.
void TraceStates(const Ironvale::UnitFabric& units, double seconds) {
    if (const auto* physics = Platform::Physics::PhysicsModule::TryCurrent())
        std::fprintf(stderr, "bodies %zu awake %zu  ", physics->BodyCount(), physics->AwakeBodyCount());
    std::array<std::array<int, 8>, 2> counts{};
    for (const auto& unit : units.AllUnits())
        if (const auto* body = dynamic_cast<const Ironvale::UnitBase*>(unit.get()))
            ++counts[unit->IsPlayerSide() ? 0 : 1][static_cast<size_t>(body->Fsm().CurrentState())];
    std::fprintf(stderr, "%6.1f s", seconds);
    for (size_t side = 0; side < 2; ++side) {
        std::fprintf(stderr, "  %s", side == 0 ? "players" : "enemies");
        for (size_t kind = 1; kind < 8; ++kind)
            if (kind != static_cast<size_t>(Ironvale::FsmStateKind::MidcoreMoving)) std::fprintf(stderr, " %3d", counts[side][kind]);
    }
    std::fprintf(stderr, "\n");
}

struct Outcome {
    double GameSeconds = 0.0;
    double WallSeconds = 0.0;
    double CpuSeconds = 0.0;  // this thread's processor time over the same frames
    int PlayersAlive = 0;
    int EnemiesAlive = 0;
    int Units = 0;
    size_t Colliders = 0;  // in the physics world when the battle ended
    size_t Bodies = 0;
    size_t AwakeBodies = 0;  // of those, still simulated (not asleep)
    bool Finished = false;
    std::string Error;
};

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Builds the battle in `engine` and fights it; an Error says what was missing.
Outcome Fight(Platform::Engine& engine, int n) {
    Outcome outcome;
    // What a headless run of the game carries: visibility without a window, silent audio.
    engine.AddModule(std::make_unique<Platform::Render::RenderModule>());
    engine.AddModule(std::make_unique<Platform::Audio::AudioModule>(Platform::Audio::BackendChoice::Silent));
    Ironvale::DeadBody::SetPiecesShown(false);
    Platform::Animation::Animator::SetPosesWritten(false);

    std::vector<Platform::Ref<const Ironvale::UnitSettings>> players;
    std::vector<Platform::Ref<const Ironvale::UnitSettings>> enemies;
    for (const char* path : kPlayerPresets) players.emplace_back(Platform::AssetStore::Load<Ironvale::UnitSettings>(path));
    for (const char* path : kEnemyPresets) enemies.emplace_back(Platform::AssetStore::Load<Ironvale::UnitSettings>(path));
    for (const auto& preset : players)
        if (!preset) outcome.Error = "a player preset is missing";
    for (const auto& preset : enemies)
        if (!preset) outcome.Error = "an enemy preset is missing";
    const Ironvale::LevelsList* list = Ironvale::LevelsList::Instance();
    if (list == nullptr || list->levels.empty() || !list->levels.front()) outcome.Error = "no level list";
    if (!outcome.Error.empty()) return outcome;

    // The services first, as every run starts; then the field under the first level's name, so
    // the round controller finds its settings.
    if (!Platform::SceneManager::LoadScene(0)) outcome.Error = "no boot scene";
    Platform::Scene& scene = engine.CreateScene(list->levels.front()->Name());
    engine.SetActiveScene(scene);
    Platform::HierarchyReader reader("bench/battle", scene);
    if (!reader.ReadScene(FieldText())) outcome.Error = "the field does not read";
    reader.Wake();
    // The mesh is baked now, not on the first update after the first agent appears: the bake is
    // level loading, not battle.
    (void)Platform::Navigation::NavigationModule::Of(engine);
    engine.NotifySceneLoaded(scene);
    Ironvale::LevelCore* core = Ironvale::LevelCore::Instance();
    auto* paths = Platform::Object::FindObjectOfType<Bench::BattlePaths>();
    if (core == nullptr || core->Settings() == nullptr || paths == nullptr) outcome.Error = "no level";
    if (!outcome.Error.empty()) return outcome;
    core->StartLevel();

    // A spawn point per unit; each player gets a path up its lane, its rank closing up 3 short of
    // the enemy's front, in range of the first foes.
    int32_t id = 0;
    for (int i = 0; i < n; ++i) {
        for (bool playerSide : {true, false}) {
            const Vector3 at = Slot(i, n, playerSide);
            GameObject& spawn = GameObject::Create(Platform::Format("Spawn_{0}", id + 1));
            spawn.GetTransform().SetPosition(at);
            spawn.GetTransform().SetEulerAngles({0.f, playerSide ? 0.f : 180.f, 0.f});
            int32_t pathId = 0;
            if (playerSide) {
                GameObject& pathObject =
                    GameObject::Create(Platform::Format("path_{0}", paths->Paths.size() + 1), &paths->GetTransform());
                auto& path = pathObject.AddComponent<Platform::Bezier::BezierPathComponent>();
                const Vector3 to = at + Vector3(0.f, 0.f, 2.f * kFrontRowZ - 3.f);
                for (int32_t p = 0; p < 4; ++p)
                    path.GetBezierPath().SetPoint(p, at + (to - at) * (static_cast<float>(p) / 3.f));
                path.TriggerPathUpdate();
                paths->Paths.emplace_back(&path);
                pathId = static_cast<int32_t>(paths->Paths.size());
            }
            const auto& presets = playerSide ? players : enemies;
            auto command = core->CommandFabric().CreateCommand(Ironvale::CommandType::CreateUnit, ++id, 0,
                                                               presets[static_cast<size_t>(i) % presets.size()], pathId,
                                                               &spawn.GetTransform(), true);
            if (!command) outcome.Error = "no creation command";
        }
    }
    if (!outcome.Error.empty()) return outcome;
    core->RunNewRound();
    engine.Step();  // the replay builds every unit here; the fight is what is timed
    outcome.Units = static_cast<int>(core->UnitFabric().AllUnits().size());

    const bool trace = std::getenv("IRONVALE_BATTLE_TRACE") != nullptr;
    double nextTrace = 0.0;
    const double start = engine.GameTime();
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    while (core->CurrentRoundStatus() == Ironvale::RoundStatus::Running && engine.GameTime() - start < kMaxGameSeconds) {
        if (trace && engine.GameTime() - start >= nextTrace) {
            TraceStates(core->UnitFabric(), engine.GameTime() - start);
            nextTrace += 1.0;
        }
        engine.Step();
    }
    outcome.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    outcome.CpuSeconds = ThreadCpuSeconds() - cpuStart;
    outcome.GameSeconds = engine.GameTime() - start;
    outcome.Finished = core->CurrentRoundStatus() != Ironvale::RoundStatus::Running;
    if (const auto* physics = Platform::Physics::PhysicsModule::TryCurrent()) {
        outcome.Colliders = physics->ColliderCount();
        outcome.Bodies = physics->BodyCount();
        outcome.AwakeBodies = physics->AwakeBodyCount();
    }
    for (const auto& unit : core->UnitFabric().GetAllAliveUnits())
        ++(unit->IsPlayerSide() ? outcome.PlayersAlive : outcome.EnemiesAlive);
    return outcome;
}

Outcome RunBattle(int n) {
    LoadProjectOnce();
    ResetPeakResident();
    Outcome outcome;
    {
        const Platform::ProjectSettings& project = Platform::ProjectSettings::Current();
        Platform::EngineConfig config;
        config.FrameDelta = project.frameDelta;
        config.FixedDelta = project.fixedDelta;
        config.Seed = 1;
        Platform::Engine engine(config);
        outcome = Fight(engine, n);
    }
    // Templates live in the engine's prototype scene: forget them with it.
    Platform::AssetStore::Clear();
    return outcome;
}

void Battle(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    LogCounter log;
    Outcome outcome;
    double peakKb = 0.0;
    for (auto _ : state) {
        outcome = RunBattle(n);
        peakKb = PeakResidentKb();
        if (!outcome.Error.empty()) {
            state.SkipWithError(outcome.Error.c_str());
            return;
        }
        state.SetIterationTime(outcome.WallSeconds);
    }
    state.counters["game_s"] = outcome.GameSeconds;
    state.counters["speed"] = outcome.WallSeconds > 0.0 ? outcome.GameSeconds / outcome.WallSeconds : 0.0;
    state.counters["cpu_speed"] = outcome.CpuSeconds > 0.0 ? outcome.GameSeconds / outcome.CpuSeconds : 0.0;
    state.counters["unit_us"] = outcome.GameSeconds > 0.0 && outcome.Units > 0
                                    ? outcome.CpuSeconds * 1e6 / (outcome.GameSeconds * outcome.Units)
                                    : 0.0;
    state.counters["peak_MB"] = peakKb / 1024.0;
    state.counters["units"] = outcome.Units;
    state.counters["players_left"] = outcome.PlayersAlive;
    state.counters["enemies_left"] = outcome.EnemiesAlive;
    state.counters["colliders"] = static_cast<double>(outcome.Colliders);
    state.counters["bodies"] = static_cast<double>(outcome.Bodies);
    state.counters["bodies_awake"] = static_cast<double>(outcome.AwakeBodies);
    state.counters["round_ended"] = outcome.Finished ? 1 : 0;
    state.counters["log_errors"] = log.Errors;
    state.counters["log_warnings"] = log.Warnings;
}

BENCHMARK(Battle)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
