#pragma once
// The drag effect of one unit: while the player drags a path for the unit this component sits
// on, an effect follows the finger on the ground. The effect stays where the finger left it and
// goes when the next drag for the same unit begins (the level's PathParticles replaces it).
// Sits on the unit's root object or on a direct child of it.

#include <cstdint>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math.h"

namespace Platform {
class GameObject;
}

namespace Ironvale {

class PathDrawer final : public Platform::Component {
public:
    IRONVALE_COMPONENT(PathDrawer, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // _particlePrefab

    PathDrawer() = default;
    // A copy keeps the effect template, not the effect.
    PathDrawer(const PathDrawer& other) : Component(other), _particlePrefab(other._particlePrefab) {}

    // Height of the effect above the ground (world units).
    static constexpr float EffectHeight = 0.2f;

    // The unit whose body is this object or its parent, asked from the registry on every use; 0 = none.
    [[nodiscard]] int32_t UnitId() const;
    // The effect of the current (or last) drag; null before the first.
    [[nodiscard]] Platform::GameObject* Particle() const { return _particle.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnFieldDragBegin(Platform::Vector3 point, int32_t unitId, bool continuePath);
    void OnFieldDrag(Platform::Vector3 point);
    // The path builder is drawing (or last drew) for this unit.
    [[nodiscard]] bool IsPathOwner() const;

    Platform::Ref<Platform::GameObject> _particlePrefab;  // template
    Platform::Ref<Platform::GameObject> _particle;
    bool _following = false;  // the drag under way is this unit's
};

}  // namespace Ironvale
