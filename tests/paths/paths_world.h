#pragma once
// A headless level for the path tests (content in tests/paths/data): a real round controller, the
// path builder, the drag-effect registry, a camera over a 12 x 20 field with a wall and a raised
// plateau, two player spawn points (A at (-2, 0, -6), B at (2, 0, -6)) with a stand-in unit each,
// and a bare spawn point with no start zone. Fingers go in through scripted input and the real
// pointer event system; the three field callbacks and every finished path are recorded.
//
// The round camera's part is played by a small listener: a finished path is given to its unit,
// and the unit's previous path is destroyed unless the drawing continued it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/input/input_module.h"
#include "platform/input/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/game_events.h"
#include "platform/ui/physics_raycaster.h"
#include "testing/stub_unit.h"

namespace PathsTesting {

using Platform::GameObject;
using Platform::Vector2;
using Platform::Vector3;

inline std::filesystem::path TestData() { return IRONVALE_TEST_DATA; }

// A unit with a body cloned from its settings' template and nothing else to it.
class StubUnit final : public Testing::StubUnit {
public:
    StubUnit(const Ironvale::UnitSettings& settings, int32_t id) : Testing::StubUnit(&settings, id) {
        GameObject& body = settings.prefab ? Platform::Object::Instantiate(*settings.prefab.Get())
                                           : GameObject::Create();
        body.SetName("Unit_" + std::to_string(id));
        _body = &body;
    }

    [[nodiscard]] bool IsPlayerSide() const override { return true; }
    [[nodiscard]] int32_t Health() const override { return 1; }
    [[nodiscard]] int32_t MaxHealth() const override { return 1; }
    [[nodiscard]] int32_t Damage() const override { return 0; }
    void AssignPath(int32_t pathId) override { _pathId = pathId; }
    void DestroyUnit() override {
        if (GameObject* body = _body.Get()) Platform::Object::Destroy(body);
    }
};

struct DragBegin {
    Vector3 Point;
    int32_t UnitId;
    bool ContinuePath;
};

struct PathReport {
    int32_t PathId;
    int32_t UnitId;
    bool Continued;
    friend bool operator==(const PathReport&, const PathReport&) = default;
};

class PathsWorld {
public:
    explicit PathsWorld(const std::string& scene = "Level_Paths") {
        Platform::Screen::Reset();
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(TestData());
        Platform::SceneManager::ReloadBuildList();
        Platform::ProjectSettings::Load(TestData());
        engine = std::make_unique<Platform::Engine>();
        script = engine->AddModule(std::make_unique<Platform::Input::InputModule>()).Script();
        events = &engine->AddModule(std::make_unique<Platform::UI::EventSystem>());
        events->SetWorldRaycaster(std::make_unique<Platform::UI::PhysicsRaycaster>());
        Ironvale::UnitFabric::SetUnitConstructor([](const Ironvale::UnitSettings& settings, int32_t id) {
            return std::make_shared<StubUnit>(settings, id);
        });
        Platform::UI::GameEvents::Listen(this, [this](const std::string& name) { gameEvents.push_back(name); });
        Ironvale::LevelFieldInput::OnFieldDragBegin.Subscribe(
            this, [this](Vector3 point, int32_t unitId, bool continuePath) {
                begins.push_back({point, unitId, continuePath});
            });
        Ironvale::LevelFieldInput::OnFieldDrag.Subscribe(this, [this](Vector3 point) { points.push_back(point); });
        Ironvale::LevelFieldInput::OnFieldDragEnd.Subscribe(this, [this] { ++ends; });

        EXPECT_TRUE(Platform::SceneManager::LoadScene(scene)) << scene;
        if (scene == "Level_Paths") {
            Paths().onUserPathCreated.Subscribe(this, [this](int32_t pathId, int32_t unitId, bool continued) {
                reports.push_back({pathId, unitId, continued});
                if (!listenerGivesPaths) return;
                std::shared_ptr<Ironvale::IUnit> unit = Core().UnitFabric().GetUnitById(unitId);
                if (!unit) return;
                if (!continued && unit->PathID() != 0 && unit->PathID() != pathId) Paths().DestroyPathById(unit->PathID());
                unit->AssignPath(pathId);
            });
            unitA = SpawnUnit("SpawnA");
            unitB = SpawnUnit("SpawnB");
        }
        engine->Step();
    }

    virtual ~PathsWorld() {
        Ironvale::LevelFieldInput::OnFieldDragBegin.UnsubscribeAll(this);
        Ironvale::LevelFieldInput::OnFieldDrag.UnsubscribeAll(this);
        Ironvale::LevelFieldInput::OnFieldDragEnd.UnsubscribeAll(this);
        Platform::UI::GameEvents::UnlistenAll(this);
        engine.reset();
        Ironvale::UnitFabric::SetUnitConstructor({});
        Platform::AssetStore::Clear();
        Platform::Screen::Reset();
    }

    PathsWorld(const PathsWorld&) = delete;
    PathsWorld& operator=(const PathsWorld&) = delete;

    [[nodiscard]] static Ironvale::LevelCore& Core() { return *Ironvale::LevelCore::Instance(); }
    [[nodiscard]] static Ironvale::PathsManager& Paths() {
        return *dynamic_cast<Ironvale::PathsManager*>(Core().PathsManager());
    }
    // Names in the test scene are unique.
    [[nodiscard]] static GameObject& Named(const std::string& name) {
        GameObject* found = GameObject::Find(name);
        EXPECT_NE(found, nullptr) << "no object " << name;
        return *found;
    }
    [[nodiscard]] static GameObject& Spawn(const std::string& name) { return Named(name); }
    [[nodiscard]] static Ironvale::LevelFieldInput& Input(const std::string& spawn) {
        return *Spawn(spawn).GetComponent<Ironvale::LevelFieldInput>();
    }
    [[nodiscard]] static std::shared_ptr<Ironvale::IUnit> Unit(int32_t id) { return Core().UnitFabric().GetUnitById(id); }
    [[nodiscard]] static Platform::Bezier::BezierPathComponent* Path(int32_t id) { return Paths().GetPath(id); }

    // Creates the spawn point's unit standing on it and tells its field input, as spawn points do.
    int32_t SpawnUnit(const std::string& spawn) {
        Ironvale::LevelCore& core = Core();
        const auto* settings = Platform::AssetStore::Load<Ironvale::UnitSettings>("settings/units/friend");
        EXPECT_NE(settings, nullptr);
        const int32_t id = core.UnitFabric().UidCounter() + 1;
        core.UnitFabric().CreateUnit(*settings, id, &Spawn(spawn).GetTransform(), 0);
        Input(spawn).UnitId = id;
        return id;
    }

    // ---- the pointer
    [[nodiscard]] static Vector2 OnScreen(const Vector3& world) {
        const Vector3 p = Platform::Camera::Main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // Where the camera ray through a screen point meets the plane y = height.
    [[nodiscard]] static Vector3 OnPlane(const Vector2& screen, float height = 0.f) {
        const Platform::Ray ray = Platform::Camera::Main()->ScreenPointToRay(screen);
        return ray.GetPoint((height - ray.Origin.y) / ray.Direction.y);
    }
    void Down(int32_t finger, const Vector2& at) {
        finger_[Slot(finger)] = at;
        script->TouchDown(finger, at);
        engine->Step();
    }
    void Move(int32_t finger, const Vector2& at) {
        finger_[Slot(finger)] = at;
        script->TouchMove(finger, at);
        engine->Step();
    }
    void Up(int32_t finger) {
        script->TouchUp(finger, finger_[Slot(finger)]);
        engine->Step();
    }
    // Presses the unit standing on `spawn` and moves past the drag threshold: the drag begins.
    void BeginOn(const std::string& spawn, int32_t finger = 0, Vector2 offCentre = Vector2(0.f)) {
        const Vector2 at = OnScreen(Spawn(spawn).GetTransform().Position() + Vector3(0.f, 0.1f, 0.f)) + offCentre;
        Down(finger, at);
        Move(finger, at + Vector2(0.f, 12.f));
    }
    // Moves the finger so that, with the pointer shift of `spawn`'s input, it draws at `world`.
    void DragTo(const Vector3& world, const std::string& spawn = "SpawnA", int32_t finger = 0) {
        Move(finger, OnScreen(world) - Input(spawn).PointerShift());
    }
    // A screen point above the far edge of the field: no ground under it.
    [[nodiscard]] static Vector2 OffField() { return {540.f, 1900.f}; }

    Platform::LogCapture log;
    std::unique_ptr<Platform::Engine> engine;
    Platform::Input::ScriptedInput* script = nullptr;
    Platform::UI::EventSystem* events = nullptr;
    int32_t unitA = 0;
    int32_t unitB = 0;
    bool listenerGivesPaths = true;

    std::vector<std::string> gameEvents;
    std::vector<DragBegin> begins;
    std::vector<Vector3> points;
    int ends = 0;
    std::vector<PathReport> reports;

private:
    static size_t Slot(int32_t finger) { return static_cast<size_t>(finger) % 4; }
    Vector2 finger_[4]{};
};

struct PathsFixture : testing::Test, PathsWorld {};

// Horizontal distance: paths live in the flat x-z space of their object.
inline float FlatDistance(const Vector3& a, const Vector3& b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); }

}  // namespace PathsTesting
