/*
 * Plays one whole fight with shipped unit presets on a field built in code, and checks how it
 * ends. The fixture resets the shared static state, points the asset store at the shipped assets
 * and only then makes an engine. BuildField() puts the controller, pools, ground and spawn points
 * in place and has the scene's mesh baked last. The test steps the engine until the round reports
 * a result, then compares each unit's health, layer and state with the side that won.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/level_core.h"
#include "core/level_settings.h"
#include "core/level_world.h"
#include "core/levels_list.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "level_objects/pool_manager.h"
#include "level_objects/prefabs_by_guid_map.h"
#include "level_objects/scene_object_guid_manager.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_modifier.h"
#include "platform/physics/box_collider.h"
#include "units/level_units.h"
#include "units/unit_base.h"

namespace UnitsTesting {
namespace {

using Ironvale::FsmStateKind;
using Ironvale::LevelCore;
using Ironvale::UnitBase;
using Platform::GameObject;
using Platform::Vector3;

// The shipped presets and bodies on an open, baked field built here: a level of the game's own
// pieces with nothing of a designed level around them.
struct Battle : testing::Test {
    // Members are built in this order, so the log is already capturing when the constructor body
    // loads the settings and creates the engine.
    Platform::LogCapture log;
    std::unique_ptr<Platform::Engine> engine;
    // Owned here, while the levels list gets just the raw pointer. The destructor clears the asset
    // store in its body, before this member is released.
    std::unique_ptr<Ironvale::LevelSettings> field = std::make_unique<Ironvale::LevelSettings>();
    // Stays empty until the finish event arrives, so a level that ends without the event can be
    // told from a win or a loss.
    std::optional<Ironvale::LevelFinishType> result;

    Battle() {
        const std::filesystem::path root = IRONVALE_SHIPPED_ASSETS;
        // The store, the guid manager and the unit constructor are static and outlive a single
        // test, so each fight begins by clearing what an earlier one may have left in them.
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(root);
        Platform::SceneManager::ReloadBuildList();
        Platform::ProjectSettings::Load(root);
        Ironvale::SceneObjectGuidManager::Cleanup();
        Ironvale::UnitFabric::SetUnitConstructor({});
        engine = std::make_unique<Platform::Engine>();
    }
    ~Battle() override {
        // The engine goes first, while the assets its objects were made from are still loaded.
        engine.reset();
        Ironvale::SceneObjectGuidManager::Cleanup();
        Platform::AssetStore::Clear();
    }

    static const Ironvale::UnitSettings* Preset(const std::string& name) {
        return Platform::AssetStore::Load<Ironvale::UnitSettings>("settings/units/" + name);
    }

    // Creates the object switched off and hands it back through the reference, so the caller can
    // fill in the component's fields first. Waking starts only with the caller's SetActive(true).
    template <class T>
    static T& Inactive(const std::string& name, GameObject*& object) {
        object = &GameObject::CreateInactive(name);
        return object->AddComponent<T>();
    }

    // The round controller with its unit listener, the pools, the ground, three archers of the
    // player's at z = -2.5 facing three enemy swordsmen at z = 2.5.
    LevelCore& BuildField() {
        field->SetAssetPath("settings/levels/Battle_Field");
        Ironvale::LevelsList* levels = Ironvale::LevelsList::Instance();
        EXPECT_NE(levels, nullptr);
        levels->levels.emplace_back(field.get());
        Platform::Scene& scene = engine->CreateScene("Battle_Field");
        engine->SetActiveScene(scene);

        GameObject* core = nullptr;
        Inactive<LevelCore>("LevelCore", core);
        // Added while the object is still inactive, so that the controller and its unit listener
        // wake together.
        core->AddComponent<Ironvale::LevelUnits>();
        core->SetActive(true);

        GameObject* pools = nullptr;
        Inactive<Ironvale::PoolManager>("Pools", pools).prefabsByGuidMap =
            Platform::AssetStore::Load<Ironvale::PrefabsByGuidMap>("settings/pools/battle");
        pools->SetActive(true);

        GameObject& ground = GameObject::Create("Ground");
        ground.SetLayer(Platform::Layers::NameToLayer("Ground"));
        // A box 1 high centred at -0.5 has its top at y = 0, the height of the spawn points. It
        // covers x from -8 to 8 and z from -12 to 12.
        ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
        ground.AddComponent<Platform::Physics::BoxCollider>().SetSize({16.f, 1.f, 24.f});
        ground.AddComponent<Platform::Navigation::NavMeshModifier>();

        for (int i = 0; i < 3; ++i) {
            // Gives x = -3, 0 and 3, so each archer stands straight across from a swordsman.
            const float x = -3.f + 3.f * static_cast<float>(i);
            GameObject* archer = nullptr;
            Inactive<CoreTesting::TestSpawn>("Archer", archer).settings = Preset("player_archer");
            archer->GetTransform().SetPosition({x, 0.f, -2.5f});
            archer->SetActive(true);
            GameObject* swordsman = nullptr;
            Inactive<CoreTesting::TestSpawn>("Swordsman", swordsman).settings = Preset("enemy_melee");
            swordsman->GetTransform().SetPositionAndRotation({x, 0.f, 2.5f}, Platform::Math::Euler({0.f, 180.f, 0.f}));
            swordsman->SetActive(true);
        }
        // The ground and its modifier have to exist by now, as the bake takes in what is in the
        // scene.
        engine->NotifySceneLoaded(scene);  // the bake

        LevelCore* level = LevelCore::Instance();
        EXPECT_NE(level, nullptr);
        level->LevelFinishEvent.Subscribe([this](const Ironvale::LevelFinishArgs& args) { result = args.result; });
        return *level;
    }
};

TEST_F(Battle, ArchersAndSwordsmenFightItOutAndTheWinnersDance) {
    ASSERT_NE(Preset("player_archer"), nullptr) << "the shipped presets";
    ASSERT_NE(Preset("enemy_melee"), nullptr);
    LevelCore& core = BuildField();
    ASSERT_TRUE(Platform::Navigation::NavMesh::HasMesh());
    engine->Step();  // the spawn points create their units
    ASSERT_EQ(core.UnitFabric().AllUnits().size(), 6u);
    core.RunNewRound();  // what a finished path does: every unit replays from its spawn point

    int frames = 0;
    // The limit is 5400 frames, 90 seconds at 60 frames a second, so a fight that gets stuck fails
    // instead of running on.
    while (core.CurrentRoundStatus() != Ironvale::RoundStatus::LevelComplete && frames < 60 * 90) {
        engine->Step();
        ++frames;
    }
    ASSERT_EQ(core.CurrentRoundStatus(), Ironvale::RoundStatus::LevelComplete) << "no result after " << frames << " frames";
    ASSERT_TRUE(result.has_value());
    const bool playerWon = *result == Ironvale::LevelFinishType::Win;
    EXPECT_TRUE(playerWon || *result == Ironvale::LevelFinishType::Lose);
    // A few more frames after the result, so that the survivors have taken up their last state.
    engine->RunFrames(5);

    // Fetched only now, since the new round replaced the units that the first step had created.
    const auto& units = core.UnitFabric().AllUnits();
    ASSERT_EQ(units.size(), 6u) << "the replay made every unit again";
    const int32_t deadLayer = Platform::Layers::NameToLayer("DeadUnits");
    int fallen = 0;
    int dancing = 0;
    for (const auto& unit : units) {
        const auto* model = dynamic_cast<const UnitBase*>(unit.get());
        ASSERT_NE(model, nullptr);
        ASSERT_NE(unit->Gameobj(), nullptr) << "bodies stay for the whole round";
        if (unit->Health() == 0) {
            ++fallen;
            EXPECT_EQ(unit->Gameobj()->Layer(), deadLayer) << unit->Id();
            EXPECT_EQ(model->Fsm().CurrentState(), FsmStateKind::Dead) << unit->Id();
        } else {
            ++dancing;
            EXPECT_EQ(unit->IsPlayerSide(), playerWon) << "only the winning side still stands";
            EXPECT_EQ(model->Fsm().CurrentState(), FsmStateKind::Dance) << unit->Id();
        }
    }
    // Each side has three units, so a side that fell to the last one leaves at least three bodies.
    EXPECT_GE(fallen, 3) << "one side fell to the last unit";
    EXPECT_GE(dancing, 1);
    // The argument reads the other way round from what one might expect: after a win the player's
    // units still stand, yet the call with true must hold, so true asks about the enemies.
    EXPECT_TRUE(playerWon ? core.UnitFabric().IsAllUnitsAreDead(true) : core.UnitFabric().IsAllUnitsAreDead(false));
    EXPECT_TRUE(log.Contains("[UNIT] Unit id |")) << "hits went through TakeDamage";
}

}  // namespace
}  // namespace UnitsTesting
