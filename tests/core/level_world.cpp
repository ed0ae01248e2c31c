/*
 * Sets up and drives one headless level for tests. The constructor points the asset store at the
 * content, starts the engine and installs a hook, so units the level creates are TestUnit objects.
 * Load or Watch then subscribes to the running controller, and its callbacks join the UI events in
 * one ordered timeline. Units report each hit back to the controller, which is how a kill can move
 * the phase. The destructor undoes the shared setup in an order that matters.
 */
#include "level_world.h"

#include "framework/debug_system.h"

#include "core/command_fabric.h"
#include "core/enum_name.h"
#include "core/unit_fabric.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/reflection.h"
#include "platform/assets/scene_manager.h"
#include "platform/ui/game_events.h"

namespace CoreTesting {

using Ironvale::LevelCore;

// For id 7 on the player's side the tree is Unit_7, tagged Friend, then Collider, then Deep. Only
// the root gets a tag here.
TestUnit::TestUnit(const Ironvale::UnitSettings& settings, int32_t id)
    : StubUnit(&settings, id), _health(settings.maxHealth) {
    Platform::GameObject& body = Platform::GameObject::Create("Unit_" + std::to_string(id));
    body.SetTag(settings.IsPlayerSide ? "Friend" : "Enemy");
    Platform::GameObject& child = Platform::GameObject::Create("Collider", &body.GetTransform());
    Platform::GameObject::Create("Deep", &child.GetTransform());
    _body = &body;
}

void TestUnit::AssignPath(int32_t pathId) {
    ++AssignPathCalls;
    _pathId = pathId;
    // Compares addresses, so another unit listed under the same id counts as not listed. Without a
    // controller the flag keeps its last value.
    if (LevelCore* core = LevelCore::Instance()) ListedWhenPathAssigned = core->UnitFabric().GetUnitById(_id).get() == this;
}

void TestUnit::TakeDamage(int32_t damage, int32_t /*damager*/) {
    // Health stops at zero: 30 health and 50 damage leave 0, not -20. It is lowered before the
    // controller is told, so the controller reads the new value.
    _health = std::max(0, _health - damage);
    if (LevelCore* core = LevelCore::Instance()) core->UpdateFinishDelay();
}

void TestUnit::DestroyUnit() {
    Destroyed.push_back(_id);
    if (Platform::GameObject* body = _body.Get()) Platform::Object::Destroy(body);
}

void TestSpawn::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("settings", &TestSpawn::settings);
}

void TestSpawn::Start() {
    LevelCore* core = LevelCore::Instance();
    if (core == nullptr) return;
    // The id is one past the counter as it stands, 5 when it reads 4. Nothing here advances the
    // counter.
    auto command = core->CommandFabric().CreateCommand(Ironvale::CommandType::CreateUnit,
                                                       core->UnitFabric().UidCounter() + 1, 0, settings, 0,
                                                       &GetTransform(), false);
    if (command) command->Execute();
}

LevelWorld::LevelWorld(const std::filesystem::path& root, bool debugService) {
    Platform::AssetStore::Clear();
    Platform::AssetStore::SetRoot(root);
    Platform::SceneManager::ReloadBuildList();
    Platform::ProjectSettings::Load(root);
    engine = std::make_unique<Platform::Engine>();
    debugSettings.enableConsole = true;
    if (debugService) {
        auto& debugLog =
            Platform::GameObject::Create("DebugLog").AddComponent<Keystack::Systems::Debugging::DebugSystem>();
        // The service holds a pointer to a member of this world. That member is declared before
        // the engine, so it outlives it.
        debugLog.Settings = &debugSettings;
        debugLog.Initialize();
    }
    // These statics are shared by every world in the process, so leftovers of an earlier test are
    // reset here.
    TestUnit::ReadyToFinish = true;
    TestUnit::Destroyed.clear();
    Ironvale::UnitFabric::SetUnitConstructor([](const Ironvale::UnitSettings& settings, int32_t id) {
        return std::make_shared<TestUnit>(settings, id);
    });
    Platform::UI::GameEvents::Listen(this, [this](const std::string& name) { timeline.push_back("event:" + name); });
}

LevelWorld::~LevelWorld() {
    // Listening ends first, so teardown events cannot reach the timeline. The engine goes before
    // the hook and the assets its objects may still use.
    Platform::UI::GameEvents::UnlistenAll(this);
    engine.reset();
    Ironvale::UnitFabric::SetUnitConstructor({});
    Platform::AssetStore::Clear();
}

void LevelWorld::Load(const std::string& scene) {
    ASSERT_TRUE(Platform::SceneManager::LoadScene(scene));
    Watch();
}

void LevelWorld::Watch() {
    LevelCore* core = LevelCore::Instance();
    ASSERT_NE(core, nullptr);
    // Subscriptions belong to this controller alone; watching it twice subscribes twice.
    core->onRoundStatusChanged.Subscribe(
        [this](Ironvale::RoundStatus status) { timeline.push_back("phase:" + Ironvale::EnumName(status)); });
    core->LevelFinishEvent.Subscribe([this](const Ironvale::LevelFinishArgs& args) {
        timeline.push_back("finish:" + Ironvale::EnumName(args.result));
    });
}

// Needs a live controller, as the instance is dereferenced unchecked.
LevelCore& LevelWorld::Core() const { return *LevelCore::Instance(); }

std::shared_ptr<TestUnit> LevelWorld::Unit(int32_t id) const {
    return std::dynamic_pointer_cast<TestUnit>(Core().UnitFabric().GetUnitById(id));
}

void LevelWorld::Steps(int frames) { engine->RunFrames(static_cast<uint64_t>(frames)); }

void LevelWorld::DrawPath(int32_t unitId, int32_t pathId) {
    LevelCore& core = Core();
    std::shared_ptr<Ironvale::IUnit> unit = core.UnitFabric().GetUnitById(unitId);
    ASSERT_NE(unit, nullptr) << "no unit " << unitId << " to draw for";
    Platform::Transform* parent = unit->Transform() != nullptr ? unit->Transform()->Parent() : nullptr;
    // Old commands go before the new one is created, so the clearing cannot take the new one with
    // it.
    core.CommandFabric().ClearTargetCommands(unitId);
    auto command = core.CommandFabric().CreateCommand(Ironvale::CommandType::CreateUnit, unitId, 0, unit->Settings(),
                                                      pathId, parent, true);
    ASSERT_NE(command, nullptr);
    command->Execute();
    core.RunNewRound();
}

void LevelWorld::KillSide(bool playerSide) {
    // A copy: a hit may switch the phase, and the switch to running empties the registry.
    const auto units = Core().UnitFabric().AllUnits();
    for (const auto& unit : units)
        if (unit->IsPlayerSide() == playerSide) unit->TakeDamage(unit->Health(), -1);
}

int LevelWorld::StepUntilRoundEnds(int limit) {
    // The phase is checked after each step, so a round that is not running still costs one frame
    // and returns 1. Running out of frames gives -1.
    for (int frame = 1; frame <= limit; ++frame) {
        engine->Step();
        if (Core().CurrentRoundStatus() != Ironvale::RoundStatus::Running) return frame;
    }
    return -1;
}

std::vector<std::string> LevelWorld::TakeTimeline() { return std::exchange(timeline, {}); }

}  // namespace CoreTesting

IRONVALE_REGISTER_COMPONENT(CoreTesting::TestSpawn)
IRONVALE_REGISTER_COMPONENT(CoreTesting::TestPaths)
IRONVALE_REGISTER_COMPONENT(CoreTesting::TestTutorial)
