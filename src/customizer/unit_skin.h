#pragma once
// The root of every body model: its animated parts, the visible model, the two hand mounts, the
// body mesh whose material the dead body wears, and the dead body that replaces it.

#include <cstdint>
#include <vector>

#include "customizer/dead_body.h"
#include "customizer/unit_weapon.h"
#include "platform/animation/animator.h"
#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/render/renderer.h"

namespace Gameplay::UnitsCustomizer {
class UnitWeaponConfig;
}

namespace Ironvale {

class UnitSkin final : public Platform::Component {
public:
    IRONVALE_COMPONENT(UnitSkin, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    [[nodiscard]] Platform::Transform* ViewTransform() const { return _viewTransform.Get(); }
    [[nodiscard]] Platform::Render::Renderer* BodyMeshRenderer() const { return _bodyMeshRenderer.Get(); }
    [[nodiscard]] DeadBody* DeadBodyPrefab() const { return _deadBodyPrefab.Get(); }
    [[nodiscard]] UnitWeapon* SpawnedUnitWeapon() const { return _spawnedUnitWeapon.Get(); }
    [[nodiscard]] std::vector<Platform::Animation::Animator*> GetAnimators() const;
    [[nodiscard]] Platform::Transform* HandMount(int32_t hand) const;

    // Every animator of the model plays `controller`.
    void SetAnimatorSettings(Platform::Animation::AnimatorController* controller);
    // Replaces the mounted weapon with a clone of the item's model in its hand.
    void SetUpWeapon(const Gameplay::UnitsCustomizer::UnitWeaponConfig& item);
    // A loose, falling copy of the mounted weapon under the dead body.
    void DropWeapon(Platform::Transform& deadBodyTransform);

    // The layer for a mask: its highest set bit; 31 for an empty or negative mask.
    [[nodiscard]] static int32_t LayerOfMask(int32_t mask);

private:
    int32_t _deadDummyPartsLayer = 0;  // layer mask
    std::vector<Platform::Ref<Platform::Animation::Animator>> _animators;
    Platform::Ref<Platform::Transform> _viewTransform;
    Platform::Ref<Platform::Transform> _leftHandWeaponPointTransform;
    Platform::Ref<Platform::Transform> _rightHandWeaponPointTransform;
    Platform::Ref<Platform::Render::Renderer> _bodyMeshRenderer;
    Platform::Ref<DeadBody> _deadBodyPrefab;
    Platform::Ref<UnitWeapon> _spawnedUnitWeapon;
};

}  // namespace Ironvale
