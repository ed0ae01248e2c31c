#pragma once
// A level over tests/units/data with the game's own unit kinds: bodies with a look whose attack
// clip strikes, reach rings, health bars, pools for arrows, fireballs and effects. Level_Units is
// an empty field with the services; Level_Battle adds a baked ground and two sides of spawns.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/level_world.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "level_objects/pool_manager.h"
#include "level_objects/scene_object_guid.h"
#include "level_objects/scene_object_guid_manager.h"
#include "platform/assets/asset_store.h"
#include "platform/core/game_object.h"
#include "units/unit_base.h"

namespace UnitsTesting {

inline std::filesystem::path UnitsData() { return IRONVALE_UNITS_TEST_DATA; }

// Pool identifiers of tests/units/data/settings/pools.json.
namespace Pooled {
inline const Platform::Guid Arrow{0, 0xa1};
inline const Platform::Guid FireBall{0, 0xf1};
inline const Platform::Guid HitEffect{0, 0xe1};
inline const Platform::Guid CastEffect{0, 0xe2};
inline const Platform::Guid DamageEffect{0, 0xe3};
inline const Platform::Guid ArrowHitEffect{0, 0xe4};
}  // namespace Pooled

struct UnitsWorld : CoreTesting::LevelWorld {
    std::vector<std::unique_ptr<Ironvale::UnitSettings>> tuned;

    explicit UnitsWorld(const std::string& scene = "Level_Units") : LevelWorld(UnitsData()) {
        // The level world stands in test units; these tests want the game's own.
        Ironvale::UnitFabric::SetUnitConstructor({});
        Ironvale::SceneObjectGuidManager::Cleanup();
        Load(scene);
    }
    ~UnitsWorld() { Ironvale::SceneObjectGuidManager::Cleanup(); }

    // A shipped test preset: "player_archer", "enemy_melee" …
    static const Ironvale::UnitSettings& Preset(const std::string& name) {
        const auto* settings = Platform::AssetStore::Load<Ironvale::UnitSettings>("settings/units/" + name);
        EXPECT_NE(settings, nullptr) << name;
        return *settings;
    }
    // A copy of a preset changed by `edit`, kept for the length of the test.
    template <class F>
    const Ironvale::UnitSettings& Tuned(const std::string& name, F&& edit) {
        tuned.push_back(std::make_unique<Ironvale::UnitSettings>(Preset(name)));
        edit(*tuned.back());
        return *tuned.back();
    }
    // Presets see each other from across the field; these keep to themselves unless told.
    const Ironvale::UnitSettings& Calm(const std::string& name) {
        return Tuned(name, [](Ironvale::UnitSettings& s) { s.aggroDistance = 0.f; });
    }

    // Built by the registry on a spawn point at `at` (enemies face the player's side).
    std::shared_ptr<Ironvale::UnitBase> Spawn(const Ironvale::UnitSettings& settings, const Platform::Vector3& at) {
        Platform::GameObject& spawn = Platform::GameObject::Create("Spawn");
        spawn.GetTransform().SetPosition(at);
        if (!settings.IsPlayerSide) spawn.GetTransform().SetEulerAngles({0.f, 180.f, 0.f});
        Ironvale::UnitFabric& units = Core().UnitFabric();
        auto unit = units.CreateUnit(settings, units.UidCounter() + 1, &spawn.GetTransform(), 0);
        EXPECT_NE(unit, nullptr);
        return std::dynamic_pointer_cast<Ironvale::UnitBase>(unit);
    }

    // The pool's copies of one template that are in use now.
    static std::vector<Platform::GameObject*> ActiveCopies(const Platform::Guid& guid) {
        std::vector<Platform::GameObject*> active;
        Ironvale::PoolManager* pools = Ironvale::PoolManager::Instance();
        if (pools == nullptr) return active;
        for (const auto& child : pools->GetGameObject().Children()) {
            const auto* id = child->GetComponent<Ironvale::SceneObjectGuid>();
            if (child->ActiveSelf() && id != nullptr && IsCopyOf(*child, guid)) active.push_back(child.get());
        }
        return active;
    }

private:
    // Copies may be given fresh identifiers when they register, so they are told apart by the
    // name they share with their template.
    static bool IsCopyOf(const Platform::GameObject& copy, const Platform::Guid& guid) {
        const auto it = Ironvale::PoolManager::Instance()->Pools().find(guid);
        if (it == Ironvale::PoolManager::Instance()->Pools().end()) return false;
        const Platform::GameObject* prefab = it->second.prefab.Get();
        return prefab != nullptr && prefab->Name() == copy.Name();
    }
};

struct UnitsFixture : testing::Test, UnitsWorld {};

}  // namespace UnitsTesting
