/*
 * Equips a body model and takes it apart at death: a weapon prefab is checked and cloned onto a
 * hand mount, and later copied as a loose physics object under the dead body. The two steps meet
 * in _spawnedUnitWeapon, so after a failed SetUpWeapon there is nothing to drop. The reflection of
 * UnitWeapon is defined here as well.
 */
#include "customizer/unit_skin.h"

#include "customizer/customizer_object_config.h"
#include "customizer/dead_body.h"
#include "customizer/unit_weapon.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace Ironvale {

void UnitWeapon::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("WeaponHand", &UnitWeapon::WeaponHand);
}

// The spawned weapon is left out because it is runtime state, set by SetUpWeapon.
void UnitSkin::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_deadDummyPartsLayer", &UnitSkin::_deadDummyPartsLayer);
    r.Field("_animators", &UnitSkin::_animators);
    r.Field("_viewTransform", &UnitSkin::_viewTransform);
    r.Field("_leftHandWeaponPointTransform", &UnitSkin::_leftHandWeaponPointTransform);
    r.Field("_rightHandWeaponPointTransform", &UnitSkin::_rightHandWeaponPointTransform);
    r.Field("_bodyMeshRenderer", &UnitSkin::_bodyMeshRenderer);
    r.Field("_deadBodyPrefab", &UnitSkin::_deadBodyPrefab);
}

std::vector<Platform::Animation::Animator*> UnitSkin::GetAnimators() const {
    std::vector<Platform::Animation::Animator*> out;
    out.reserve(_animators.size());
    for (const auto& a : _animators)
        if (auto* animator = a.Get()) out.push_back(animator);
    return out;
}

// Takes a plain number, so a value outside the enum falls through to null.
Platform::Transform* UnitSkin::HandMount(int32_t hand) const {
    switch (static_cast<Hand>(hand)) {
        case Hand::Left: return _leftHandWeaponPointTransform.Get();
        case Hand::Right: return _rightHandWeaponPointTransform.Get();
    }
    return nullptr;
}

void UnitSkin::SetAnimatorSettings(Platform::Animation::AnimatorController* controller) {
    for (auto& a : _animators)
        if (auto* animator = a.Get()) animator->SetController(controller);
}

void UnitSkin::SetUpWeapon(const Gameplay::UnitsCustomizer::UnitWeaponConfig& item) {
    // The old weapon goes before the new one is checked, so each error return below leaves the
    // hand empty.
    if (UnitWeapon* old = _spawnedUnitWeapon.Get()) Destroy(&old->GetGameObject());
    _spawnedUnitWeapon = nullptr;
    const UnitWeapon* prefab = item.UnitWeaponPrefab.Get();
    if (prefab == nullptr) {
        Platform::Log::Error(Platform::Format("[UNIT] Weapon |{0}| has no model", item.Key));
        return;
    }
    // Checked as a number because the value comes from reflected data. Without this, a bad hand
    // would be reported as a missing mount.
    const auto hand = static_cast<int32_t>(prefab->WeaponHand);
    if (hand != static_cast<int32_t>(Hand::Left) && hand != static_cast<int32_t>(Hand::Right)) {
        Platform::Log::Error(Platform::Format("[UNIT] Weapon |{0}| has hand |{1}|, out of range", item.Key, hand));
        return;
    }
    Platform::Transform* mount = HandMount(hand);
    if (mount == nullptr) {
        Platform::Log::Error(Platform::Format("[UNIT] Skin |{0}| has no mount for weapon |{1}|", GetGameObject().Path(), item.Key));
        return;
    }
    UnitWeapon& weapon = Instantiate(*prefab, mount);
    Platform::Transform& t = weapon.GetTransform();
    // The clone sits exactly on the mount and takes its rotation, so an offset or turn on the
    // prefab's root has no effect. Its scale is left alone.
    t.SetPosition(mount->Position());
    t.SetLocalRotation(Platform::Math::Identity());
    _spawnedUnitWeapon = &weapon;
}

// Mask 256 has just bit 8 set and gives 8; mask 5 has bits 0 and 2 and gives 2, as later bits
// overwrite earlier ones.
int32_t UnitSkin::LayerOfMask(int32_t mask) {
    // Bit 31 is the sign bit, so a mask that contains it is negative and is answered here. The
    // loop can then stop at bit 30.
    if (mask <= 0) return 31;
    int32_t layer = 0;
    for (int32_t bit = 0; bit < 31; ++bit)
        if ((mask & (1 << bit)) != 0) layer = bit;
    return layer;
}

void UnitSkin::DropWeapon(Platform::Transform& deadBodyTransform) {
    const UnitWeapon* mounted = _spawnedUnitWeapon.Get();
    if (mounted == nullptr) return;
    UnitWeapon& loose = Instantiate(*mounted, &deadBodyTransform, true);
    Platform::GameObject& go = loose.GetGameObject();
    auto& box = go.AddComponent<Platform::Physics::BoxCollider>();
    // Fit the box to what the weapon draws, in the weapon root's own units.
    bool any = false;
    Platform::Bounds all;
    for (auto* renderer : go.GetComponentsInChildren<Platform::Render::Renderer>()) {
        Platform::Bounds b;
        if (!renderer->WorldBounds(b)) continue;
        // The first box replaces the default one, which would otherwise pull the origin or other
        // unrelated space into the union.
        if (!any) all = b;
        all.Min = Platform::Math::Min(all.Min, b.Min);
        all.Max = Platform::Math::Max(all.Max, b.Max);
        any = true;
    }
    // With nothing drawn, the collider keeps its default box.
    if (any) {
        const Platform::Transform& t = go.GetTransform();
        // The box size is in local units, so world size is divided by scale: 2 units wide at scale
        // 0.5 gives 4. The absolute value keeps a mirrored weapon's size positive, and the floor
        // prevents division by zero.
        const Platform::Vector3 scale = Platform::Math::Max(Platform::Math::Abs(t.LossyScale()), Platform::Vector3(1e-4f));
        box.SetCenter(t.InverseTransformPoint(all.Center()));
        box.SetSize(all.Size() / scale);
    }
    go.AddComponent<Platform::Physics::Rigidbody>();
    go.SetLayer(LayerOfMask(_deadDummyPartsLayer));
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::UnitWeapon)
IRONVALE_REGISTER_COMPONENT(Ironvale::UnitSkin)
