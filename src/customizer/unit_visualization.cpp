/*
 * Builds a unit's look from its skin and weapon categories and keeps it current. A selection
 * change rebuilds a player-styled unit with an effect and a spin; death hides the model and may
 * put a dead body in its place, which the next running round removes. The skin has to exist before
 * the weapon, since the weapon is mounted on it. Subscriptions follow the enabled state through
 * one flag, so the paths that subscribe and unsubscribe can overlap.
 */
#include "customizer/unit_visualization.h"

#include "core/level_core.h"
#include "customizer/dead_body.h"
#include "customizer/unit_animator.h"
#include "customizer/unit_face_rotator.h"
#include "customizer/unit_skin.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"

namespace Ironvale {

using Gameplay::UnitsCustomizer::CustomizerCategory;
using Gameplay::UnitsCustomizer::UnitSkinConfig;
using Gameplay::UnitsCustomizer::UnitWeaponConfig;

void UnitVisualization::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_needDeadBody", &UnitVisualization::_needDeadBody);
    r.Field("_needPlayerSkins", &UnitVisualization::_needPlayerSkins);
    r.Field("_changeSkinViewSpinCount", &UnitVisualization::_changeSkinViewSpinCount);
    r.Field("_changeSpinDuration", &UnitVisualization::_changeSpinDuration);
    r.Field("_unitSkinsCategory", &UnitVisualization::_unitSkinsCategory);
    r.Field("_unitWeaponCategory", &UnitVisualization::_unitWeaponCategory);
    r.Field("_unitSkinSpawnPoint", &UnitVisualization::_unitSkinSpawnPoint);
    r.Field("_unitAnimator", &UnitVisualization::_unitAnimator);
    r.Field("_unitFaceRotator", &UnitVisualization::_unitFaceRotator);
    r.Field("_skinChangeEffect", &UnitVisualization::_skinChangeEffect);
}

void UnitVisualization::Configure(Gameplay::UnitsCustomizer::UnitSkinsCategory* skins,
                                  Gameplay::UnitsCustomizer::UnitWeaponCategory* weapons,
                                  Platform::Transform* skinSpawnPoint, Ironvale::UnitAnimator* animator,
                                  bool needPlayerSkins) {
    // Read first, because Unsubscribe clears the flag.
    const bool wasSubscribed = _subscribed;
    // Must run while the fields still point at the old categories. After the swap it would miss
    // them, and they would go on calling this unit.
    Unsubscribe();
    _unitSkinsCategory = skins;
    _unitWeaponCategory = weapons;
    _unitSkinSpawnPoint = skinSpawnPoint;
    _unitAnimator = animator;
    _needPlayerSkins = needPlayerSkins;
    if (wasSubscribed || IsActiveAndEnabled()) Subscribe();
    SetUpVisual();
}

void UnitVisualization::Awake() {
    // A component added in code has no categories yet: Configure builds it then.
    if (_unitSkinsCategory.IsNull() && _unitWeaponCategory.IsNull()) return;
    // If just one of the two categories is set, this call logs the error.
    SetUpVisual();
}

void UnitVisualization::OnEnable() { Subscribe(); }
void UnitVisualization::OnDisable() { Unsubscribe(); }
void UnitVisualization::OnDestroy() {
    Unsubscribe();
    // The sequence is separate from this component and would otherwise go on turning the model.
    _spinSequence.Kill();
}

// The flag makes a second call harmless, so Configure and OnEnable may both get here. A category
// or level that is null now is skipped and not tried again until an Unsubscribe has cleared the
// flag.
void UnitVisualization::Subscribe() {
    if (_subscribed) return;
    _subscribed = true;
    if (auto* skins = _unitSkinsCategory.Get()) skins->OnSelectedChanged.Subscribe(this, &UnitVisualization::OnSelectedChanged);
    if (auto* weapons = _unitWeaponCategory.Get())
        weapons->OnSelectedChanged.Subscribe(this, &UnitVisualization::OnSelectedChanged);
    if (LevelCore* core = LevelCore::Instance())
        core->onRoundStatusChanged.Subscribe(this, &UnitVisualization::OnRoundStatusChanged);
}

void UnitVisualization::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    if (auto* skins = _unitSkinsCategory.Get()) skins->OnSelectedChanged.Unsubscribe(this, &UnitVisualization::OnSelectedChanged);
    if (auto* weapons = _unitWeaponCategory.Get())
        weapons->OnSelectedChanged.Unsubscribe(this, &UnitVisualization::OnSelectedChanged);
    if (LevelCore* core = LevelCore::Instance())
        core->onRoundStatusChanged.Unsubscribe(this, &UnitVisualization::OnRoundStatusChanged);
}

void UnitVisualization::SetUpVisual() {
    auto* skins = _unitSkinsCategory.Get();
    auto* weapons = _unitWeaponCategory.Get();
    if (skins == nullptr || weapons == nullptr) {
        Platform::Log::Error(Platform::Format("[UNIT] Look of |{0}| has no skin or weapon category", GetGameObject().Path()));
        return;
    }
    if (_needPlayerSkins) {
        // The skin comes first: SpawnUnitWeapon gives up when there is none.
        SpawnUnitSkin(skins->GetPlayerSelected());
        SpawnUnitWeapon(weapons->GetPlayerSelected());
    } else {
        SpawnUnitSkin(skins->DefaultConfig.Get());
        SpawnUnitWeapon(weapons->DefaultConfig.Get());
    }
}

// A missing item or model returns before anything is touched, so the unit keeps its present skin
// and remembered item.
void UnitVisualization::SpawnUnitSkin(const UnitSkinConfig* item) {
    const UnitSkin* prefab = item != nullptr ? item->UnitSkinPrefab.Get() : nullptr;
    if (prefab == nullptr) {
        Platform::Log::Error(Platform::Format("[UNIT] Look of |{0}|: the skin item has no model", GetGameObject().Path()));
        return;
    }
    Ironvale::UnitAnimator* animator = _unitAnimator.Get();
    // Noted before the old model is destroyed. On the first spawn no state was saved, so none is
    // loaded.
    const bool replacing = !_spawnedUnitSkin.IsNull();
    if (UnitSkin* old = _spawnedUnitSkin.Get()) {
        // Has to precede both the destruction and UpdateAnimators, as it reads the old model's
        // animators.
        if (animator != nullptr) animator->SaveState();
        Destroy(&old->GetGameObject());
    }
    _spawnedUnitSkinConfig = item;
    Platform::Transform* parent = _unitSkinSpawnPoint.Get();
    if (parent == nullptr) parent = &GetTransform();
    UnitSkin& skin = Instantiate(*prefab, parent);
    _spawnedUnitSkin = &skin;
    // The controller goes on before LoadState, which sets parameters by name and needs them to be
    // there.
    if (auto* skins = _unitSkinsCategory.Get()) skin.SetAnimatorSettings(skins->AnimatorController.Get());
    if (animator != nullptr) {
        animator->UpdateAnimators(skin.GetAnimators());
        if (replacing) animator->LoadState();
    }
}

void UnitVisualization::SpawnUnitWeapon(const UnitWeaponConfig* item) {
    UnitSkin* skin = _spawnedUnitSkin.Get();
    if (skin == nullptr) {
        Platform::Log::Error(Platform::Format("Cant spawn weapon - there is no skin |{0}|", GetGameObject().Path()));
        return;
    }
    // A null item is accepted quietly. The remembered item stays as it was.
    if (item == nullptr) return;
    _spawnedUnitWeaponConfig = item;
    skin->SetUpWeapon(*item);
}

// The new skin starts without a weapon, as the old one was tracked by the skin it was mounted on.
// UpdateWeapon has to follow to arm the unit again.
void UnitVisualization::UpdateSkin() { SpawnUnitSkin(_spawnedUnitSkinConfig.Get()); }
void UnitVisualization::UpdateWeapon() { SpawnUnitWeapon(_spawnedUnitWeaponConfig.Get()); }

void UnitVisualization::FaceRotateToEnemy(bool isPlayerSide) {
    if (UnitFaceRotator* rotator = _unitFaceRotator.Get()) rotator->LookAtEnemy(isPlayerSide);
}

// Serves both categories and ignores which one changed: skin and weapon are rebuilt together,
// because a new skin needs its weapon mounted anew.
void UnitVisualization::OnSelectedChanged(CustomizerCategory&) {
    if (!_needPlayerSkins) return;
    Platform::Transform* spawnPoint = _unitSkinSpawnPoint.Get();
    if (const Platform::GameObject* effect = _skinChangeEffect.Get()) {
        const Platform::Vector3 at = spawnPoint != nullptr ? spawnPoint->Position() : GetTransform().Position();
        Platform::GameObject& clone = Instantiate(*effect, at, effect->GetTransform().Rotation());
        clone.GetTransform().SetLocalScale(GetTransform().LocalScale());
        // No pool holds this effect, so it must not pile up with every purchase.
        Destroy(&clone, SkinChangeEffectLifetime);
    }
    SetUpVisual();
    // Stopped before the yaw is read. If the skin could not be replaced, the old model is still
    // here and may be in mid-spin.
    _spinSequence.Kill();
    UnitSkin* skin = _spawnedUnitSkin.Get();
    if (skin == nullptr) return;
    Platform::Transform& model = skin->GetTransform();
    // With a yaw of 90 and a spin count of 2 the target is 810 degrees: two full turns that end
    // facing 90 again. KeepTurns is what stops the extra turns from being dropped.
    const float yaw = model.LocalEulerAngles().y;
    _spinSequence = Platform::Tween::NewSequence();
    _spinSequence.Append(Platform::Tween::LocalRotate(model, {0.f, yaw + 360.f * static_cast<float>(_changeSkinViewSpinCount), 0.f},
                                                      _changeSpinDuration, Platform::Tween::RotateMode::KeepTurns));
}

void UnitVisualization::OnRoundStatusChanged(RoundStatus status) {
    // Other statuses leave the body lying, so it stays in view until the next run begins.
    if (status != RoundStatus::Running) return;
    // Every round replays all units from their start: last run's bodies go.
    if (DeadBody* body = _deadBody.Get()) Destroy(&body->GetGameObject());
    _deadBody = nullptr;
}

// The dead body is built from the model as it stands, so the model is hidden last, after its pose,
// scale, material and weapon have been used. It is hidden even when no body is wanted or the skin
// has no body prefab.
void UnitVisualization::OnDead() {
    UnitSkin* skin = _spawnedUnitSkin.Get();
    if (skin == nullptr) return;
    if (_needDeadBody) {
        if (const DeadBody* prefab = skin->DeadBodyPrefab()) {
            const Platform::Transform& model = skin->GetTransform();
            DeadBody& body = Instantiate(*prefab, model.Position(), model.Rotation());
            const Platform::Transform* view = skin->ViewTransform();
            // The body is spawned without a parent, so the visible model's world scale can serve
            // as its local scale.
            body.GetTransform().SetLocalScale(view != nullptr ? view->LossyScale() : model.LossyScale());
            const Platform::Render::Renderer* mesh = skin->BodyMeshRenderer();
            body.StartBodyAnimation(mesh != nullptr ? &mesh->SharedMaterial() : nullptr);
            // The weapon copy is a look like the pieces, so it is skipped when they are not shown.
            if (DeadBody::PiecesShown()) skin->DropWeapon(body.GetTransform());
            // Kept so that OnRoundStatusChanged can remove it.
            _deadBody = &body;
        }
    }
    skin->GetGameObject().SetActive(false);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::UnitVisualization)
