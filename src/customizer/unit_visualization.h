#pragma once
// Builds a unit's look from the customization catalogue: the body model of a skin under the spawn
// point, driven by the category's animation controller, and the weapon in its hand. Player units
// wear what the player selected and rebuild with a spin and an effect when the selection changes;
// other units wear the default items. At death the model gives way to a dead body with a loose
// copy of the weapon, which goes when the next round runs.

#include <cstdint>

#include "core/round_status.h"
#include "customizer/dead_body.h"
#include "customizer/unit_animator.h"
#include "customizer/unit_face_rotator.h"
#include "customizer/unit_skin.h"
#include "customizer/unit_skins_category.h"
#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/tween/sequence.h"

namespace Ironvale {

class UnitVisualization final : public Platform::Component {
public:
    IRONVALE_COMPONENT(UnitVisualization, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    // Seconds a selection-change effect is kept before it is destroyed.
    static constexpr float SkinChangeEffectLifetime = 3.f;

    [[nodiscard]] Ironvale::UnitAnimator* UnitAnimator() const { return _unitAnimator.Get(); }
    [[nodiscard]] Gameplay::UnitsCustomizer::UnitSkinsCategory* UnitSkinsCategory() const {
        return _unitSkinsCategory.Get();
    }
    [[nodiscard]] UnitSkin* SpawnedUnitSkin() const { return _spawnedUnitSkin.Get(); }
    [[nodiscard]] const Gameplay::UnitsCustomizer::UnitSkinConfig* SpawnedUnitSkinConfig() const {
        return _spawnedUnitSkinConfig.Get();
    }
    [[nodiscard]] const Gameplay::UnitsCustomizer::UnitWeaponConfig* SpawnedUnitWeaponConfig() const {
        return _spawnedUnitWeaponConfig.Get();
    }
    [[nodiscard]] DeadBody* SpawnedDeadBody() const { return _deadBody.Get(); }
    [[nodiscard]] const Platform::Tween::Sequence& SpinSequence() const { return _spinSequence; }

    void SetUpVisual();
    void SpawnUnitSkin(const Gameplay::UnitsCustomizer::UnitSkinConfig* item);
    void SpawnUnitWeapon(const Gameplay::UnitsCustomizer::UnitWeaponConfig* item);
    void UpdateSkin();
    void UpdateWeapon();
    void FaceRotateToEnemy(bool isPlayerSide);
    void OnDead();

    // Set-up for units assembled in code (tools, tests): the fields content sets.
    void Configure(Gameplay::UnitsCustomizer::UnitSkinsCategory* skins,
                   Gameplay::UnitsCustomizer::UnitWeaponCategory* weapons, Platform::Transform* skinSpawnPoint,
                   Ironvale::UnitAnimator* animator, bool needPlayerSkins);
    // Optional: the effect cloned at the spawn point on a selection change.
    void SetSkinChangeEffect(Platform::GameObject* effect) { _skinChangeEffect = effect; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnSelectedChanged(Gameplay::UnitsCustomizer::CustomizerCategory& category);
    void OnRoundStatusChanged(RoundStatus status);
    void Subscribe();
    void Unsubscribe();

    bool _needDeadBody = true;
    bool _needPlayerSkins = true;
    int32_t _changeSkinViewSpinCount = 5;
    float _changeSpinDuration = 1.f;  // seconds
    Platform::Ref<Gameplay::UnitsCustomizer::UnitSkinsCategory> _unitSkinsCategory;
    Platform::Ref<Gameplay::UnitsCustomizer::UnitWeaponCategory> _unitWeaponCategory;
    Platform::Ref<Platform::Transform> _unitSkinSpawnPoint;
    Platform::Ref<Ironvale::UnitAnimator> _unitAnimator;
    Platform::Ref<UnitFaceRotator> _unitFaceRotator;
    Platform::Ref<Platform::GameObject> _skinChangeEffect;

    Platform::Ref<UnitSkin> _spawnedUnitSkin;
    Platform::Ref<const Gameplay::UnitsCustomizer::UnitSkinConfig> _spawnedUnitSkinConfig;
    Platform::Ref<const Gameplay::UnitsCustomizer::UnitWeaponConfig> _spawnedUnitWeaponConfig;
    Platform::Tween::Sequence _spinSequence;
    Platform::Ref<DeadBody> _deadBody;
    bool _subscribed = false;
    bool _built = false;
};

}  // namespace Ironvale
