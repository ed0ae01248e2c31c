#pragma once
// Marks an object whose colliders and bodies, and those of everything below it, are a look only:
// they live in the engine's effect world (see PhysicsModule), where they bounce off the ground,
// the walls and one another, and no query, trigger or gameplay body ever meets them. A collider
// or body takes the world it is under when it is enabled.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"

namespace Platform::Physics {

class EffectPhysics final : public Component {
public:
    IRONVALE_COMPONENT(EffectPhysics, Component)

    static void Reflect(Reflector& r) { Super::Reflect(r); }

    // Whether `object` or one above it carries an enabled EffectPhysics.
    [[nodiscard]] static bool Above(const GameObject& object);
};

}  // namespace Platform::Physics
