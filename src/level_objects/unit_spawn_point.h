#pragma once
// Where one unit of the level starts, the player's or the enemy's. Before its first frame the
// spawn point builds its own settings object from its fields, records the creation of its unit and
// carries it out at once, so the unit stands on the point from the start. A player-side point also
// makes that unit the handle for drawing: the unit goes on the start-zone layer, the point's field
// input learns the unit's id, the marker takes the unit's colour, and a defeat effect waits on it.
//
// Content arrangement of a player-side point: the point itself is on layer "StartZone" with a
// trigger collider the pointer can hit (it outlives every re-created unit, which keeps its
// template's layer), a LevelFieldInput, and the end-of-path marker as a child on "StartZone"
// tagged "EndPathMarker".

#include <cstdint>
#include <memory>
#include <string>

#include "core/unit_settings.h"
#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/math.h"
#include "platform/render/renderer.h"

namespace Ironvale {

class UnitSpawnPoint final : public Platform::Component {
public:
    IRONVALE_COMPONENT(UnitSpawnPoint, Platform::Component)

    // Every UnitSettings field under its content name, then _unitSettings, rend and _coinsDrop.
    static void Reflect(Platform::Reflector& r);

    // Editing aid: copies every unit field from the preset (_unitSettings) into this point's own
    // fields. Game code never calls it: units are built from the point's fields only.
    void FillFieldsFromPreset();
    // Sets the preset and fills the fields from it, as choosing a preset in the editor does.
    void SetPresetUnitSettings(Platform::Ref<const UnitSettings> preset);
    void OnPresetUnitSettingsChanged() { FillFieldsFromPreset(); }

    // A new settings object that no file backs, with every unit field copied from this point.
    [[nodiscard]] std::unique_ptr<UnitSettings> GetUnitSettings() const;

    // The settings the point built at its start and gave its unit; it owns them for as long as
    // it exists, since the unit, its commands and its path keep pointing at them. Null before start.
    [[nodiscard]] const UnitSettings* ModifiedUnitSettings() const { return _modifiedUnitSettings.Get(); }
    // The id of the unit this point created; 0 before start or when no unit could be made.
    [[nodiscard]] int32_t UnitId() const { return _unitId; }
    // Null when the point is on the enemy side or the game has no defeat-effect template.
    [[nodiscard]] Platform::GameObject* DefeatVfx() const { return defeatVfx.Get(); }
    [[nodiscard]] Platform::Render::Renderer* Marker() const { return rend.Get(); }
    [[nodiscard]] const UnitSettings* PresetUnitSettings() const { return _unitSettings.Get(); }
    // Coin value of the point; carried for the interface, not read by the battle.
    [[nodiscard]] int32_t CoinsDrop() const { return _coinsDrop; }

    // ---- the UnitSettings fields, same names, order and defaults (a new point's values)
    UnitType type = UnitType::Archer;
    std::string description;
    bool IsPlayerSide = false;
    Platform::Ref<Platform::GameObject> prefab;
    Platform::Ref<Platform::Asset> unitSelectionButtonSprite;
    float aggroDistance = 0.f;
    float attackDistance = 1.f;
    float moveSpeed = 5.f;
    int32_t damage = 1;
    int32_t aoeRadius = 1;
    int32_t maxHealth = 1;
    float attackSpeedMultiplier = 1.f;
    Platform::Ref<Platform::GameObject> healthBarPrefab;
    Platform::Vector3 healthBarPositionShift{0.f};
    Platform::Ref<Platform::GameObject> attackVfxPrefab;
    Platform::Ref<Platform::GameObject> attackActionVfxPrefab;
    Platform::Ref<Platform::GameObject> getDamageVfxPrefab;
    float damageVfxDelay = 0.f;
    Platform::Ref<Platform::GameObject> bulletPrefab;
    float bulletSpeed = 0.f;
    int32_t bulletDamage = 0;
    Platform::Ref<Platform::Asset> pathMaterial;
    Platform::Color spawnerColor{1.f, 1.f, 1.f, 1.f};
    float pathTextureTiling = 1.f;
    float pathWidth = 0.4f;
    float pathThickness = 0.15f;
    bool pathFlattenSurface = false;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Owns the built settings; a copied spawn point builds its own.
    class OwnedSettings {
    public:
        OwnedSettings() = default;
        OwnedSettings(const OwnedSettings&) {}
        OwnedSettings& operator=(const OwnedSettings&) = delete;
        [[nodiscard]] UnitSettings* Get() const { return _settings.get(); }
        void Reset(std::unique_ptr<UnitSettings> settings) { _settings = std::move(settings); }

    private:
        std::unique_ptr<UnitSettings> _settings;
    };

    void SpawnUnit();
    void MarkPlayerUnit(Platform::GameObject* body);
    void PlaceDefeatVfx();
    void OnGameEvent(const std::string& name);

    Platform::Ref<const UnitSettings> _unitSettings;  // preset, editing only
    OwnedSettings _modifiedUnitSettings;
    Platform::Ref<Platform::Render::Renderer> rend;   // marker, tinted on the player's side
    Platform::Ref<Platform::GameObject> defeatVfx;    // made at start, not authored
    int32_t _coinsDrop = 10;
    int32_t _unitId = 0;
};

}  // namespace Ironvale
