/*
 * Turns a point's authored fields into a unit in the level by way of a CreateUnit command. Start
 * freezes the fields into a settings object, subscribes to game events and calls SpawnUnit, which
 * predicts the next unit id, executes the command and looks the unit up under that id. A
 * player-side unit then goes through layer marking, input wiring, marker tinting and the defeat
 * effect, in that order. From there on OnGameEvent switches that effect until OnDestroy
 * unsubscribes. Filling from a preset changes the authored fields only, not settings already
 * built.
 */
#include "level_objects/unit_spawn_point.h"

#include "core/command_fabric.h"
#include "core/enum_name.h"
#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/static_global_settings.h"
#include "core/unit_fabric.h"
#include "paths/level_field_input.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/ui/game_events.h"

namespace Ironvale {

namespace {

// The one list of unit fields both ways: preset → point, point → built settings. Both types use
// the same member names, so a field missing on either side does not compile.
template <class From, class To>
void CopyUnitFields(const From& from, To& to) {
    // The compiler checks only the lines written here: a field added to both types but not to this
    // list keeps its default in the built settings, without any error. Reflect needs its own entry
    // too.
    to.type = from.type;
    to.description = from.description;
    to.IsPlayerSide = from.IsPlayerSide;
    to.prefab = from.prefab;
    to.unitSelectionButtonSprite = from.unitSelectionButtonSprite;
    to.aggroDistance = from.aggroDistance;
    to.attackDistance = from.attackDistance;
    to.moveSpeed = from.moveSpeed;
    to.damage = from.damage;
    to.aoeRadius = from.aoeRadius;
    to.maxHealth = from.maxHealth;
    to.attackSpeedMultiplier = from.attackSpeedMultiplier;
    to.healthBarPrefab = from.healthBarPrefab;
    to.healthBarPositionShift = from.healthBarPositionShift;
    to.attackVfxPrefab = from.attackVfxPrefab;
    to.attackActionVfxPrefab = from.attackActionVfxPrefab;
    to.getDamageVfxPrefab = from.getDamageVfxPrefab;
    to.damageVfxDelay = from.damageVfxDelay;
    to.bulletPrefab = from.bulletPrefab;
    to.bulletSpeed = from.bulletSpeed;
    to.bulletDamage = from.bulletDamage;
    to.pathMaterial = from.pathMaterial;
    to.spawnerColor = from.spawnerColor;
    to.pathTextureTiling = from.pathTextureTiling;
    to.pathWidth = from.pathWidth;
    to.pathThickness = from.pathThickness;
    to.pathFlattenSurface = from.pathFlattenSurface;
}

}  // namespace

void UnitSpawnPoint::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    // "type" names the component in content, so the unit kind is authored as in UnitSettings.
    r.Field("unitType", &UnitSpawnPoint::type);
    r.Field("description", &UnitSpawnPoint::description);
    r.Field("IsPlayerSide", &UnitSpawnPoint::IsPlayerSide);
    r.Field("prefab", &UnitSpawnPoint::prefab);
    r.Field("unitSelectionButtonSprite", &UnitSpawnPoint::unitSelectionButtonSprite);
    // Numeric unit fields carry a range from UnitStatRanges as third argument; references, flags,
    // text and colours go without one.
    r.Field("aggroDistance", &UnitSpawnPoint::aggroDistance, UnitStatRanges::AggroDistance);
    r.Field("attackDistance", &UnitSpawnPoint::attackDistance, UnitStatRanges::AttackDistance);
    r.Field("moveSpeed", &UnitSpawnPoint::moveSpeed, UnitStatRanges::MoveSpeed);
    r.Field("damage", &UnitSpawnPoint::damage, UnitStatRanges::Damage);
    r.Field("aoeRadius", &UnitSpawnPoint::aoeRadius, UnitStatRanges::AoeRadius);
    r.Field("maxHealth", &UnitSpawnPoint::maxHealth, UnitStatRanges::MaxHealth);
    r.Field("attackSpeedMultiplier", &UnitSpawnPoint::attackSpeedMultiplier, UnitStatRanges::AttackSpeedMultiplier);
    r.Field("healthBarPrefab", &UnitSpawnPoint::healthBarPrefab);
    r.Field("healthBarPositionShift", &UnitSpawnPoint::healthBarPositionShift, UnitStatRanges::HealthBarPositionShift);
    r.Field("attackVfxPrefab", &UnitSpawnPoint::attackVfxPrefab);
    r.Field("attackActionVfxPrefab", &UnitSpawnPoint::attackActionVfxPrefab);
    r.Field("getDamageVfxPrefab", &UnitSpawnPoint::getDamageVfxPrefab);
    r.Field("damageVfxDelay", &UnitSpawnPoint::damageVfxDelay, UnitStatRanges::DamageVfxDelay);
    r.Field("bulletPrefab", &UnitSpawnPoint::bulletPrefab);
    r.Field("bulletSpeed", &UnitSpawnPoint::bulletSpeed, UnitStatRanges::BulletSpeed);
    r.Field("bulletDamage", &UnitSpawnPoint::bulletDamage, UnitStatRanges::BulletDamage);
    r.Field("pathMaterial", &UnitSpawnPoint::pathMaterial);
    r.Field("spawnerColor", &UnitSpawnPoint::spawnerColor);
    r.Field("pathTextureTiling", &UnitSpawnPoint::pathTextureTiling, UnitStatRanges::PathTextureTiling);
    r.Field("pathWidth", &UnitSpawnPoint::pathWidth, UnitStatRanges::PathWidth);
    r.Field("pathThickness", &UnitSpawnPoint::pathThickness, UnitStatRanges::PathThickness);
    r.Field("pathFlattenSurface", &UnitSpawnPoint::pathFlattenSurface);
    // These last three belong to the point itself and are not part of CopyUnitFields, so filling
    // from a preset leaves them alone.
    r.Field("_unitSettings", &UnitSpawnPoint::_unitSettings);
    r.Field("rend", &UnitSpawnPoint::rend);
    r.Field("_coinsDrop", &UnitSpawnPoint::_coinsDrop);
}

// ---------------------------------------------------------------- editing aids

void UnitSpawnPoint::FillFieldsFromPreset() {
    const UnitSettings* preset = _unitSettings.Get();
    // Without a preset the authored fields stay exactly as they were.
    if (preset == nullptr) {
        Platform::Log::Warning(
            Platform::Format("[SPAWN POINT] |{0}| has no preset to fill its fields from", GetGameObject().Path()));
        return;
    }
    // Overwrites every listed field, so values set by hand on the point are lost.
    CopyUnitFields(*preset, *this);
}

// Passing a null reference clears the preset but keeps the values copied from the previous one,
// since the fill then only warns.
void UnitSpawnPoint::SetPresetUnitSettings(Platform::Ref<const UnitSettings> preset) {
    _unitSettings = std::move(preset);
    OnPresetUnitSettingsChanged();
}

std::unique_ptr<UnitSettings> UnitSpawnPoint::GetUnitSettings() const {
    auto settings = std::make_unique<UnitSettings>();
    // A snapshot: editing the point's fields afterwards does not change an object already
    // returned.
    CopyUnitFields(*this, *settings);
    return settings;
}

// ---------------------------------------------------------------- start

void UnitSpawnPoint::Start() {
    // Built once: every re-creation of the unit in later rounds uses this same object.
    if (_modifiedUnitSettings.Get() == nullptr) _modifiedUnitSettings.Reset(GetUnitSettings());
    // Subscribed before the spawn, while defeatVfx is still null; OnGameEvent returns early in
    // that state, so an enemy point can listen as well.
    Platform::UI::GameEvents::Listen(this, [this](const std::string& name) { OnGameEvent(name); });
    SpawnUnit();
}

// The listener captures this, so it must be gone before the point is.
void UnitSpawnPoint::OnDestroy() { Platform::UI::GameEvents::UnlistenAll(this); }

void UnitSpawnPoint::SpawnUnit() {
    LevelCore* core = LevelCore::Instance();
    if (core == nullptr) {
        Platform::Log::Error(
            Platform::Format("[SPAWN POINT] |{0}| found no running level; no unit", GetGameObject().Path()));
        return;
    }
    UnitFabric& units = core->UnitFabric();
    // The id is predicted, not handed out: with the counter at 4 the command is made for id 5, and
    // the lookup below expects the unit under 5. Nothing may create another unit between here and
    // Execute.
    const int32_t id = units.UidCounter() + 1;
    // Stamped with the round clock: a point switched on mid-level replays at that moment.
    std::shared_ptr<ICommand> command = core->CommandFabric().CreateCommand(
        CommandType::CreateUnit, id, 0, Platform::Ref<const UnitSettings>(_modifiedUnitSettings.Get()), 0,
        &GetTransform(), false);
    // Leaves _unitId at 0, the value that stands for no unit.
    if (!command) return;
    command->Execute();

    std::shared_ptr<IUnit> unit = units.GetUnitById(id);
    // Execute reports no result here, so the lookup is what tells whether the unit was made.
    if (!unit) {
        // The next point takes the same id; a kept command would give the history two units for it.
        core->CommandFabric().ClearTargetCommands(id);
        Platform::Log::Error(Platform::Format("[SPAWN POINT] |{0}| made no unit of type |{1}|; nothing is recorded",
                                              GetGameObject().Path(), EnumName(type)));
        return;
    }
    // Set only once the unit is known to exist, so a failed spawn still reads 0.
    _unitId = id;
    // Asks the built settings, the same object the unit was given, rather than the point's
    // editable field. Enemy points are finished here.
    if (!_modifiedUnitSettings.Get()->IsPlayerSide) return;

    MarkPlayerUnit(unit->Gameobj());
    if (auto* input = GetComponent<LevelFieldInput>()) {
        // Drags publish this id when they begin, which is how listeners know whose path is drawn.
        input->UnitId = id;
    } else {
        // Not fatal: the marker and the defeat effect below are still set up.
        Platform::Log::Error(Platform::Format("[SPAWN POINT] |{0}| has no LevelFieldInput; unit |{1}| cannot be given a path",
                                              GetGameObject().Path(), id));
    }
    if (Platform::Render::Renderer* marker = rend.Get()) {
        // The renderer's own instance: points sharing one material keep their own colours.
        marker->GetMaterial().SetColor(Platform::Render::Material::TintColorProperty, spawnerColor);
    } else {
        Platform::Log::Warning(Platform::Format("[SPAWN POINT] |{0}| has no marker renderer (rend) to tint",
                                                GetGameObject().Path()));
    }
    PlaceDefeatVfx();
}

void UnitSpawnPoint::MarkPlayerUnit(Platform::GameObject* body) {
    if (body == nullptr) return;
    // Only this first copy: re-created units keep their template's layer, and later drags start
    // on the point's own start-zone collider.
    const int32_t startZone = Platform::Layers::NameToLayer("StartZone");
    // A negative index means the layer is not defined; the body then keeps the layer it came with.
    if (startZone < 0) {
        Platform::Log::Error("[SPAWN POINT] The project has no layer |StartZone|; drags cannot start on units");
        return;
    }
    body->SetLayer(startZone);
}

void UnitSpawnPoint::PlaceDefeatVfx() {
    const StaticGlobalSettings* global = StaticGlobalSettings::Instance();
    const Platform::GameObject* effect = global != nullptr ? global->spawnPointDefeatVfxPrefab.Get() : nullptr;
    // The effect is optional, so a missing settings object or template passes without a log line
    // and defeatVfx stays null.
    if (effect == nullptr) return;
    const Platform::Vector3 here = GetTransform().Position();
    // Ground position from the point, height from the template: a point at (3, 1, 5) and a
    // template at height 0.2 give (3, 0.2, 5).
    const Platform::Vector3 at(here.x, effect->GetTransform().Position().y, here.z);
    // Parented to the point, and left in whatever active state it was created with until the first
    // matching event.
    defeatVfx = &Instantiate(*effect, at, Platform::Math::Identity(), &GetTransform());
}

void UnitSpawnPoint::OnGameEvent(const std::string& name) {
    Platform::GameObject* effect = defeatVfx.Get();
    if (effect == nullptr) return;
    // A round that starts running hides the effect left showing by an earlier defeat; names other
    // than these two change nothing.
    if (name == "RoundStageRunning") {
        effect->SetActive(false);
    } else if (name == "LevelDefeat") {
        // Stays visible until the next round runs.
        effect->SetActive(true);
    }
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::UnitSpawnPoint)
