// The shipped unit bodies and presets: what a unit's code finds on its body, what its attacks take
// from the pools, and the numbers that make the three kinds play differently.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/unit_settings.h"
#include "customizer/unit_visualization.h"
#include "level_objects/prefabs_by_guid_map.h"
#include "level_objects/scene_object_guid.h"
#include "platform/animation/animator.h"
#include "platform/core/layers.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "testing/shipped_engine.h"

namespace ContentTesting {

using ShippedWorld = Testing::ShippedEngine;
namespace {

using Ironvale::UnitSettings;
using Ironvale::UnitType;

struct Kind {
    const char* Name;
    UnitType Type;
};
constexpr Kind Kinds[] = {{"melee", UnitType::Melee}, {"archer", UnitType::Archer}, {"mage", UnitType::Mage}};
constexpr const char* Sides[] = {"player", "enemy"};

class ShippedUnits : public ShippedWorld {
protected:
    [[nodiscard]] static const UnitSettings* Preset(const std::string& side, const std::string& kind) {
        return Platform::AssetStore::Load<UnitSettings>("settings/units/" + side + "_" + kind);
    }
};

// What the player sees while drawing: every player unit leaves the drag effect under the finger
// (no enemy does), and the drawn road is a ribbon that stands clear of the ground (the curve
// lies on the ground plane: a road drawn there fights the ground's depth and shows as specks),
// in a colour that stands out on the grass.
TEST_F(ShippedUnits, DrawingShowsTheDragEffectAndASolidRoadOnTheGrass) {
    for (const char* side : Sides) {
        for (const Kind& kind : Kinds) {
            const UnitSettings* preset = Preset(side, kind.Name);
            ASSERT_NE(preset, nullptr);
            const Platform::GameObject* body = preset->prefab.Get();
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(HasComponent(*body, "PathDrawer"), std::string(side) == "player") << side << " " << kind.Name;
        }
    }
    const Platform::GameObject* path = Platform::AssetStore::LoadTemplate("level/path");
    ASSERT_NE(path, nullptr);
    const Platform::Transform* road = path->GetTransform().Find("Road");
    ASSERT_NE(road, nullptr);
    EXPECT_GE(road->LocalPosition().y, 0.03f) << "the road's top above the ground's";

    const auto* ground = Platform::AssetStore::Load<Platform::Render::Material>("materials/level/ground");
    const auto* player = Platform::AssetStore::Load<Platform::Render::Material>("materials/paths/player_path");
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(player, nullptr);
    const Platform::Color g = ground->MainColor();
    const Platform::Color p = player->MainColor();
    // Light against the grass: the road tint must differ clearly in brightness and hue.
    const float luma = [](const Platform::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }(g) -
                       [](const Platform::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }(p);
    EXPECT_GT(luma, 0.2f) << "the road is clearly darker than the grass";
    EXPECT_GT(p.b - p.g, 0.3f) << "and clearly the player's blue";
}

// Everything the unit's construction, the enemy listener, the path follower and the arrows look
// for on a body, on a clone made at the origin as the unit makes it.
TEST_F(ShippedUnits, EveryBodyCarriesWhatItsUnitLooksForAndDressesItself) {
    const int32_t units = Platform::Layers::NameToLayer("Units");
    ASSERT_GE(units, 0);
    // Ground for the agents to stand on.
    Platform::GameObject& ground = Platform::GameObject::Create("Ground");
    ground.SetLayer(Platform::Layers::NameToLayer("Ground"));
    ground.GetTransform().SetPosition({0.f, -0.5f, 10.f});
    ground.GetTransform().SetLocalScale({12.f, 1.f, 30.f});
    ground.AddComponent<Platform::Physics::BoxCollider>();
    std::vector<Platform::GameObject*> bodies;
    for (const char* side : Sides) {
        for (const Kind& kind : Kinds) {
            const std::string path = std::string("units/bodies/") + side + "_" + kind.Name;
            const Platform::GameObject* prototype = Platform::AssetStore::LoadTemplate(path);
            ASSERT_NE(prototype, nullptr) << path;
            Platform::GameObject& body = Platform::Object::Instantiate(*prototype);
            // Side by side along z, so each one's arrow test below meets only that body.
            body.GetTransform().SetPosition({0.f, 0.f, 4.f * static_cast<float>(bodies.size())});
            bodies.push_back(&body);

            EXPECT_EQ(body.Layer(), units) << path;
            EXPECT_FLOAT_EQ(body.GetTransform().LocalScale().x, 1.f) << path << ": the unit's size starts from it";
            for (const char* type : {"CapsuleCollider", "NavMeshAgent", "PathFollower", "EnemiesInRangeListener"})
                EXPECT_TRUE(HasComponent(body, type)) << path << " has no " << type;

            const auto* look = body.GetComponent<Ironvale::UnitVisualization>();
            ASSERT_NE(look, nullptr) << path;
            ASSERT_NE(look->UnitAnimator(), nullptr) << path;
            EXPECT_EQ(&look->UnitAnimator()->GetGameObject(), &body) << path << ": the driver of the clone, not of the template";
            ASSERT_NE(look->SpawnedUnitSkin(), nullptr) << path;
            const Platform::Transform* skinSpawn = body.GetTransform().Find("SkinSpawn");
            ASSERT_NE(skinSpawn, nullptr) << path;
            EXPECT_EQ(look->SpawnedUnitSkin()->GetTransform().Parent(), skinSpawn) << path;
            // The power-up look is set on the first renderer under the first animated object.
            const auto* animator = body.GetComponentInChildren<Platform::Animation::Animator>();
            ASSERT_NE(animator, nullptr) << path;
            EXPECT_NE(animator->GetComponentInChildren<Platform::Render::Renderer>(), nullptr) << path;
        }
    }
    engine->Step();

    // Arrows fly level, 2 units above their archer's feet; a lower flight must hit as well.
    const Platform::LayerMask mask = Platform::LayerMask::GetMask({"Units"});
    for (size_t i = 0; i < bodies.size(); ++i) {
        for (const float height : {0.5f, 2.f}) {
            const Platform::Vector3 from{-3.f, height, 4.f * static_cast<float>(i)};
            const auto hit = Platform::Physics::Physics::Raycast(from, {1.f, 0.f, 0.f}, 6.f, mask);
            ASSERT_TRUE(hit.has_value()) << bodies[i]->Name() << " missed at height " << height;
            EXPECT_EQ(&hit->Collider->GetGameObject(), bodies[i]) << "the tag the arrow tests is on the root";
        }
    }
    EXPECT_EQ(log->Count(Platform::LogLevel::Error), 0u);
}

TEST_F(ShippedUnits, PresetsBuildTheirOwnKindOnTheirOwnSide) {
    for (const char* side : Sides) {
        for (const Kind& kind : Kinds) {
            const std::string name = std::string(side) + "_" + kind.Name;
            const UnitSettings* s = Preset(side, kind.Name);
            ASSERT_NE(s, nullptr) << name;
            EXPECT_EQ(s->type, kind.Type) << name;
            EXPECT_EQ(s->IsPlayerSide, std::string(side) == "player") << name;
            EXPECT_EQ(s->prefab.Get(), Platform::AssetStore::LoadTemplate("units/bodies/" + name)) << name;
            EXPECT_EQ(s->healthBarPrefab.Get(), Platform::AssetStore::LoadTemplate("ui/health_bar")) << name;
            EXPECT_NE(s->getDamageVfxPrefab.Get(), nullptr) << name;
            const auto* road = dynamic_cast<const Platform::Render::Material*>(s->pathMaterial.Get());
            ASSERT_NE(road, nullptr) << name;
            EXPECT_NE(road->MainTexture(), nullptr) << name << ": the road stripe loads";

            // Each kind attacks with what its code reads, and nothing it does not.
            switch (kind.Type) {
                case UnitType::Melee:
                    EXPECT_NE(s->attackVfxPrefab.Get(), nullptr) << name;
                    EXPECT_EQ(s->bulletPrefab.Get(), nullptr) << name;
                    break;
                case UnitType::Archer:
                    ASSERT_NE(s->bulletPrefab.Get(), nullptr) << name;
                    EXPECT_TRUE(HasComponent(*s->bulletPrefab.Get(), "Bullet")) << name;
                    EXPECT_GT(s->bulletSpeed, 0.f) << name;
                    EXPECT_GT(s->bulletDamage, 0) << name << ": arrows deal bulletDamage, not damage";
                    EXPECT_NE(s->attackVfxPrefab.Get(), nullptr) << name;
                    break;
                case UnitType::Mage: {
                    const Platform::GameObject* fireball = s->attackVfxPrefab.Get();
                    ASSERT_NE(fireball, nullptr) << name << ": without a fireball a mage never deals damage";
                    EXPECT_TRUE(HasComponent(*fireball, "FireBall")) << name;
                    const Platform::Transform* blast = fireball->GetTransform().Find("Explosion");
                    ASSERT_NE(blast, nullptr) << name;
                    EXPECT_FALSE(blast->GetGameObject().ActiveSelf()) << name << ": the blast waits for the landing";
                    EXPECT_NE(s->attackActionVfxPrefab.Get(), nullptr) << name;
                    EXPECT_GT(s->damageVfxDelay, 0.f) << name << ": the fireball's flight time";
                    break;
                }
            }
        }
    }
}

// What makes the kinds play differently, on both sides.
TEST_F(ShippedUnits, ArchersOutReachMeleeMagesHurtCrowdsMeleeLastsLongest) {
    for (const char* side : Sides) {
        const UnitSettings* melee = Preset(side, "melee");
        const UnitSettings* archer = Preset(side, "archer");
        const UnitSettings* mage = Preset(side, "mage");
        ASSERT_TRUE(melee && archer && mage) << side;
        EXPECT_GT(archer->attackDistance, melee->attackDistance) << side;
        EXPECT_GT(archer->aggroDistance, melee->aggroDistance) << side;
        EXPECT_GE(static_cast<float>(mage->aoeRadius), 1.5f) << side;
        EXPECT_GT(melee->maxHealth, archer->maxHealth) << side;
        EXPECT_GT(melee->maxHealth, mage->maxHealth) << side;
        // A unit notices an enemy before it could hit it, or it would never use its full reach.
        for (const UnitSettings* s : {melee, archer, mage})
            EXPECT_GE(s->aggroDistance, s->attackDistance) << side << " " << static_cast<int>(s->type);
    }
}

// A pooled reference is found by its template's identifier: the table must list every one the
// presets use, each under the identifier its template carries.
TEST_F(ShippedUnits, EveryPooledTemplateThePresetsUseIsInThePoolTable) {
    const auto* table = Platform::AssetStore::Load<Ironvale::PrefabsByGuidMap>("settings/pools/battle");
    ASSERT_NE(table, nullptr);
    for (const auto& [key, info] : table->PrefabsMap()) {
        ASSERT_NE(info.prefab.Get(), nullptr) << key.ToString();
        const auto* id = info.prefab->GetComponent<Ironvale::SceneObjectGuid>();
        ASSERT_NE(id, nullptr) << info.prefab->Name();
        EXPECT_EQ(id->GetGuid(), key) << info.prefab->Name() << " is listed under another identifier";
        EXPECT_GT(info.initialPoolSize, 0u) << info.prefab->Name() << ": made in advance, not on the first hit";
    }
    for (const char* side : Sides) {
        for (const Kind& kind : Kinds) {
            const UnitSettings* s = Preset(side, kind.Name);
            ASSERT_NE(s, nullptr);
            for (const auto* pooled : {&s->attackVfxPrefab, &s->attackActionVfxPrefab, &s->getDamageVfxPrefab,
                                       &s->bulletPrefab}) {
                const Platform::GameObject* prototype = pooled->Get();
                if (prototype == nullptr) continue;
                const auto* id = prototype->GetComponent<Ironvale::SceneObjectGuid>();
                ASSERT_NE(id, nullptr) << side << "_" << kind.Name << ": " << prototype->Name();
                EXPECT_FALSE(id->GetGuid().IsEmpty()) << prototype->Name();
                const auto found = table->PrefabsMap().find(id->GetGuid());
                ASSERT_NE(found, table->PrefabsMap().end()) << prototype->Name() << " is not in the pool table";
                EXPECT_EQ(found->second.prefab.Get(), prototype);
            }
        }
    }
}

}  // namespace
}  // namespace ContentTesting
