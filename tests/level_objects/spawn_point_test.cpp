#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/command_fabric.h"
#include "core/level_world.h"
#include "core/static_global_settings.h"
#include "core/unit_fabric.h"
#include "level_objects/additional_dummies_parent.h"
#include "level_objects/unit_spawn_point.h"
#include "paths/level_field_input.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/json.h"
#include "platform/assets/reflection.h"
#include "platform/core/layers.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/ui/game_events.h"
#include "platform/ui/pointer_event_data.h"

namespace LevelObjectsTesting {
namespace {

using CoreTesting::TestUnit;
using Ironvale::AdditionalDummiesParent;
using Ironvale::LevelFieldInput;
using Ironvale::UnitFabric;
using Ironvale::UnitSettings;
using Ironvale::UnitSpawnPoint;
using Platform::GameObject;
using Platform::Vector3;

std::filesystem::path SpawnData() { return std::filesystem::path(IRONVALE_TEST_DATA) / "spawn_points"; }

// Levels of tests/level_objects/data/spawn_points. Unit bodies come on "Units" with a capsule
// collider a metre tall standing on the point, as unit templates do.
struct SpawnLevel : testing::Test, CoreTesting::LevelWorld {
    SpawnLevel() : LevelWorld(SpawnData()) {
        UnitFabric::SetUnitConstructor([](const UnitSettings& settings, int32_t id) {
            auto unit = std::make_shared<TestUnit>(settings, id);
            GameObject& body = *unit->Gameobj();
            body.SetLayer(Platform::Layers::NameToLayer("Units"));
            auto& capsule = body.AddComponent<Platform::Physics::CapsuleCollider>();
            capsule.SetRadius(0.35f);
            capsule.SetHeight(1.f);
            capsule.SetCenter(Vector3(0.f, 0.5f, 0.f));
            return unit;
        });
    }

    // Inactive objects too, by path from a scene root ("Extras/Extra1").
    static GameObject& Object(const std::string& path) {
        const size_t slash = path.find('/');
        GameObject* root = GameObject::Find(path.substr(0, slash));
        EXPECT_NE(root, nullptr) << path;
        if (slash == std::string::npos) return *root;
        Platform::Transform* found = root->GetTransform().Find(path.substr(slash + 1));
        EXPECT_NE(found, nullptr) << path;
        return found->GetGameObject();
    }
    static UnitSpawnPoint& Point(const std::string& path) { return *Object(path).GetComponent<UnitSpawnPoint>(); }
    static int32_t InputId(const std::string& path) { return Object(path).GetComponent<LevelFieldInput>()->UnitId; }
    [[nodiscard]] std::vector<int32_t> RecordedTargets() const {
        std::vector<int32_t> targets;
        for (const auto& command : Core().CommandFabric().CurrentRoundCommands()) targets.push_back(command->CommandTarget());
        return targets;
    }
};

// ---------------------------------------------------------------- ids, layers, field inputs

struct PointCase {
    const char* Path;
    int32_t Id;        // 0: no unit
    int32_t InputId;   // what the point's field input was told
    const char* Layer; // of the unit's body
};

const PointCase kPoints[] = {
    {"Spawns/Friend1", 1, 1, "StartZone"},
    {"Spawns/Friend2", 2, 2, "StartZone"},
    {"Spawns/Broken", 0, 0, nullptr},  // no such unit kind: the next point still gets 3
    {"Spawns/Enemy1", 3, 0, "Units"},  // a stray field input on the enemy's side learns nothing
};

TEST_F(SpawnLevel, PointsStartingInOneFrameTakeConsecutiveIdsAndOnlyThePlayersBecomeHandles) {
    Load("Spawn_Level");
    // Content cannot name a kind outside the three; code can.
    Point("Spawns/Broken").type = static_cast<Ironvale::UnitType>(7);
    Steps(1);
    for (const PointCase& c : kPoints) {
        SCOPED_TRACE(c.Path);
        UnitSpawnPoint& point = Point(c.Path);
        EXPECT_EQ(point.UnitId(), c.Id);
        EXPECT_EQ(InputId(c.Path), c.InputId);
        if (c.Id == 0) continue;
        std::shared_ptr<TestUnit> unit = Unit(c.Id);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->Transform()->Parent(), &point.GetTransform());
        EXPECT_EQ(unit->Transform()->Position(), point.GetTransform().Position());
        EXPECT_EQ(unit->Gameobj()->Layer(), Platform::Layers::NameToLayer(c.Layer));
        EXPECT_EQ(unit->Settings(), point.ModifiedUnitSettings());
    }
    // One creation per unit: the failed one is not kept to clash with the next point's id.
    EXPECT_EQ(RecordedTargets(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(log.Contains("[UNIT FABRIC] unit == null"));
}

TEST_F(SpawnLevel, LaterRoundsStartDragsOnThePointItselfWithTheSameSettings) {
    Load("Spawn_Level");
    Steps(1);
    const UnitSettings* built = Point("Spawns/Friend1").ModifiedUnitSettings();
    Core().RunNewRound();
    Steps(1);

    // The replayed copy keeps its template's layer; the point's own collider stays the start zone.
    std::shared_ptr<TestUnit> unit = Unit(1);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Gameobj()->Layer(), Platform::Layers::NameToLayer("Units"));
    EXPECT_EQ(unit->Settings(), built);
    EXPECT_EQ(Point("Spawns/Friend1").ModifiedUnitSettings(), built);

    // A finger on the point starts a new path for unit 1, one on the marker continues it: the
    // event system hands the drag to the nearest input at or above what the camera ray hit.
    const Platform::Camera& camera = *Platform::Camera::Main();
    struct Touch {
        const char* Path;
        const char* Touched;  // what the camera ray meets first
        bool Continues;
    };
    // The marker first: the end of every drag moves it to where that drag stopped.
    const Touch touches[] = {{"Spawns/Friend1/EndMarker", "Spawns/Friend1/EndMarker", true},
                             {"Spawns/Friend1", "Spawns/Friend1/Unit_1", false}};
    for (const Touch& touch : touches) {
        SCOPED_TRACE(touch.Path);
        const Vector3 screen = camera.WorldToScreenPoint(Object(touch.Path).GetTransform().Position());
        Platform::UI::PointerEventData finger;
        finger.PointerId = 0;
        finger.Position = Platform::Vector2(screen.x, screen.y);
        auto hit = Platform::Physics::Physics::Raycast(camera.ScreenPointToRay(finger.Position), 100.f);
        ASSERT_TRUE(hit.has_value());
        GameObject& touched = hit->GetTransform()->GetGameObject();
        EXPECT_EQ(&touched, &Object(touch.Touched));
        finger.PointerCurrentRaycast.Target = &touched;
        LevelFieldInput* input = touched.GetComponentInParent<LevelFieldInput>();
        ASSERT_NE(input, nullptr);

        std::vector<std::pair<int32_t, bool>> begun;
        const Platform::Subscription heard =
            LevelFieldInput::OnFieldDragBegin.Subscribe([&](Vector3, int32_t unitId, bool continues) {
                begun.emplace_back(unitId, continues);
            });
        input->OnBeginDrag(finger);
        input->OnEndDrag(finger);
        LevelFieldInput::OnFieldDragBegin.Unsubscribe(heard);
        EXPECT_EQ(begun, (std::vector<std::pair<int32_t, bool>>{{1, touch.Continues}}));
    }
}

// ---------------------------------------------------------------- marker and defeat effect

TEST_F(SpawnLevel, MarkersAreTintedOnTheirOwnMaterialInstances) {
    Load("Spawn_Level");
    Steps(1);
    const auto tint = Platform::Render::Material::TintColorProperty;
    struct Marker {
        const char* Path;
        bool Tinted;
        Platform::Color Color;
    };
    const Marker markers[] = {
        {"Spawns/Friend1", true, {0x3B / 255.f, 0x82 / 255.f, 0xF6 / 255.f, 1.f}},
        {"Spawns/Friend2", true, {0x22 / 255.f, 0xC5 / 255.f, 0x5E / 255.f, 1.f}},
        {"Spawns/Enemy1", false, {}},
    };
    for (const Marker& m : markers) {
        SCOPED_TRACE(m.Path);
        Platform::Render::Renderer* marker = Point(m.Path).Marker();
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->HasOwnMaterial(), m.Tinted);
        if (!m.Tinted) continue;
        const Platform::Color color = marker->SharedMaterial().GetColor(tint);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(color[i], m.Color[i], 1e-3f);
    }
    // The shared asset keeps its own tint: the three points use one material.
    auto* shared = Platform::AssetStore::Load<Platform::Render::Material>("materials/marker");
    ASSERT_NE(shared, nullptr);
    EXPECT_NEAR(shared->GetColor(tint).r, 0x80 / 255.f, 1e-3f);
}

class DefeatEffect : public SpawnLevel, public testing::WithParamInterface<bool> {};

TEST_P(DefeatEffect, ShowsOnDefeatHidesWhenARoundRunsAndNeedsItsTemplate) {
    const bool withTemplate = GetParam();
    if (!withTemplate) Ironvale::StaticGlobalSettings::Instance()->spawnPointDefeatVfxPrefab = nullptr;
    Load("Spawn_Level");
    Steps(1);

    EXPECT_EQ(Point("Spawns/Enemy1").DefeatVfx(), nullptr);
    UnitSpawnPoint& point = Point("Spawns/Friend1");
    GameObject* effect = point.DefeatVfx();
    const size_t children = point.GetTransform().ChildCount();
    if (!withTemplate) {
        EXPECT_EQ(effect, nullptr);
        for (const char* name : {"RoundStageRunning", "LevelDefeat"}) Platform::UI::GameEvents::Send(name);
        EXPECT_EQ(point.GetTransform().ChildCount(), children);
        EXPECT_EQ(point.DefeatVfx(), nullptr);
        return;
    }
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTransform().Parent(), &point.GetTransform());
    // Over the point, at the template's own height, unrotated.
    EXPECT_EQ(effect->GetTransform().Position(), Vector3(-2.f, 0.25f, -8.f));
    EXPECT_LT(Platform::Math::Angle(effect->GetTransform().Rotation(), Platform::Math::Identity()), 0.01f);
    EXPECT_TRUE(effect->ActiveSelf());  // as the template, until a round runs

    struct Step {
        const char* Event;
        bool Shown;
    };
    const Step steps[] = {{"RoundStageRunning", false}, {"LevelVictory", false}, {"LevelDefeat", true},
                          {"RoundStageFinished", true}, {"RoundStageRunning", false}};
    for (const Step& step : steps) {
        Platform::UI::GameEvents::Send(step.Event);
        EXPECT_EQ(effect->ActiveSelf(), step.Shown) << "after " << step.Event;
    }
}

INSTANTIATE_TEST_SUITE_P(Template, DefeatEffect, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Given" : "Missing"; });

// ---------------------------------------------------------------- the built settings

// Each reflected field written as text; references by the identity of what they point at.
struct IdentityWriter final : Platform::WriteContext {
    void WriteReference(const Platform::Object* object, Platform::JsonOut out) override {
        if (object == nullptr) return out.SetNull();
        out.SetInteger(static_cast<int64_t>(object->InstanceId()));
    }
};

std::string FieldText(const Platform::TypeInfo& type, const Platform::Object& object, const std::string& name) {
    const Platform::FieldInfo* field = type.FindField(name);
    if (field == nullptr) return "<no field " + name + ">";
    Platform::JsonDocument document;
    IdentityWriter writer;
    field->Write(field->Address(const_cast<Platform::Object*>(&object)), document.RootOut(), writer);
    return document.Text(false);
}

const Platform::TypeInfo& SettingsType() { return *Platform::TypeRegistry::Find("UnitSettings"); }
const Platform::TypeInfo& PointType() { return *Platform::TypeRegistry::Find("UnitSpawnPoint"); }

TEST_F(SpawnLevel, TheUnitIsBuiltFromThePointsOwnFieldsNotItsPreset) {
    Load("Spawn_Fields");
    Steps(1);
    UnitSpawnPoint& point = Point("Custom");
    const UnitSettings* built = point.ModifiedUnitSettings();
    ASSERT_NE(built, nullptr);
    const UnitSettings* preset = point.PresetUnitSettings();
    ASSERT_NE(preset, nullptr);
    const UnitSettings fresh;

    // Content sets every field away from its default, so a field left out of the copy shows.
    for (const Platform::FieldInfo& field : SettingsType().Fields) {
        SCOPED_TRACE(field.Name);
        const std::string own = FieldText(PointType(), point, field.Name);
        EXPECT_EQ(FieldText(SettingsType(), *built, field.Name), own);
        EXPECT_NE(FieldText(SettingsType(), fresh, field.Name), own);
    }
    EXPECT_NE(FieldText(SettingsType(), *built, "maxHealth"), FieldText(SettingsType(), *preset, "maxHealth"));
    EXPECT_TRUE(built->AssetPath().empty());
    EXPECT_EQ(Unit(1)->Settings(), built);
    EXPECT_EQ(point.CoinsDrop(), 25);

    // The editing aid goes the other way; what the unit already has stays as it was built.
    point.FillFieldsFromPreset();
    const std::unique_ptr<UnitSettings> refilled = point.GetUnitSettings();
    for (const Platform::FieldInfo& field : SettingsType().Fields) {
        SCOPED_TRACE(field.Name);
        EXPECT_EQ(FieldText(SettingsType(), *refilled, field.Name), FieldText(SettingsType(), *preset, field.Name));
    }
    EXPECT_EQ(point.ModifiedUnitSettings(), built);
    EXPECT_EQ(built->maxHealth, 12);
}

TEST(SpawnPointFields, ANewPointHasTheDefaultsOfNewSettings) {
    const UnitSpawnPoint point;
    const UnitSettings fresh;
    // Every field of the settings is also a reflected field of the point, under the same name.
    for (const Platform::FieldInfo& field : SettingsType().Fields) {
        SCOPED_TRACE(field.Name);
        ASSERT_NE(PointType().FindField(field.Name), nullptr);
        EXPECT_EQ(FieldText(PointType(), point, field.Name), FieldText(SettingsType(), fresh, field.Name));
    }
    EXPECT_EQ(point.CoinsDrop(), 10);
}

// ---------------------------------------------------------------- extra points

struct ExtraLevel : SpawnLevel {
    void SetUp() override {
        Load("Spawn_Extra");
        Steps(1);  // Regular 1, Awake 2, Plain 3
    }
    static AdditionalDummiesParent& Holder(const char* name) { return *Object(name).GetComponent<AdditionalDummiesParent>(); }
    static const GameObject& Arrival() { return *Platform::AssetStore::LoadTemplate("effects/arrival"); }
    static size_t Copies(const char* path) {
        size_t count = 0;
        for (const auto& child : Object(path).Children())
            if (child->Name().starts_with("Arrival") && child->IsAlive()) ++count;
        return count;
    }
};

TEST_F(ExtraLevel, OnlyPointsSwitchedOffThemselvesAreCollected) {
    std::vector<std::string> names;
    for (const auto& point : Holder("Extras").AdditionalDummySpawnPoints()) names.push_back(point->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Extra1", "Extra2"}));
    EXPECT_TRUE(Holder("NoExtras").AdditionalDummySpawnPoints().empty());
    EXPECT_EQ(Core().UnitFabric().UidCounter(), 3);
}

TEST_F(ExtraLevel, ToggleWithNothingCollectedChangesNothing) {
    Holder("NoExtras").Toggle(&Arrival());
    Steps(1);
    EXPECT_EQ(Copies("NoExtras/Plain"), 0u);
    EXPECT_EQ(Core().UnitFabric().UidCounter(), 3);
    EXPECT_EQ(RecordedTargets(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(ExtraLevel, TogglingTwiceSwitchesThePointsOnOnce) {
    Core().RunNewRound();
    Steps(30);
    const float switchedAt = Core().RoundTime();
    AdditionalDummiesParent& holder = Holder("Extras");
    holder.Toggle(&Arrival());
    EXPECT_TRUE(holder.AdditionalDummySpawnPoints().empty());
    Steps(1);  // the points start and create their units before their first frame

    // The replay of this round made three more units: ids are never taken twice in a level.
    EXPECT_EQ(Point("Extras/Extra1").UnitId(), 7);
    EXPECT_EQ(Point("Extras/Extra2").UnitId(), 8);
    EXPECT_EQ(InputId("Extras/Extra2"), 8);
    EXPECT_FALSE(Object("Extras/Group/UnderOff").ActiveInHierarchy());
    for (const char* path : {"Extras/Extra1", "Extras/Extra2"}) EXPECT_EQ(Copies(path), 1u) << path;
    // Recorded at the round clock of that moment, so later rounds bring them in at the same time.
    const auto& recorded = Core().CommandFabric().CurrentRoundCommands();
    ASSERT_EQ(recorded.size(), 2u);
    for (const auto& command : recorded) EXPECT_FLOAT_EQ(command->CommandTime(), switchedAt);

    Object("Extras/Extra1").SetActive(false);
    holder.Toggle(&Arrival());
    Steps(1);
    EXPECT_FALSE(Object("Extras/Extra1").ActiveSelf());
    EXPECT_EQ(Core().CommandFabric().CurrentRoundCommands().size(), 2u);

    Steps(181);  // the effects go after 3 s
    EXPECT_EQ(Copies("Extras/Extra2"), 0u);
}

}  // namespace
}  // namespace LevelObjectsTesting
