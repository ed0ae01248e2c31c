#pragma once
// Marks an object whose colliders, and those of everything below it, still meet one another where
// their layers are set to ignore each other. A dead body's pieces bounce off each other while the
// pieces of different bodies pass through: the heap never turns into one pile that stays awake.
// Pairs with colliders outside the group follow the layer table as usual. A collider belongs to
// the group it is under when it joins the world, or when a group above it is switched on or off.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"

namespace Platform::Physics {

class CollisionGroup final : public Component {
public:
    IRONVALE_COMPONENT(CollisionGroup, Component)

    static void Reflect(Reflector& r) { Super::Reflect(r); }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Platform::Physics
