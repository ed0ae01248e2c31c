/*
 * Finds the modifier that governs an object by walking from it up through its parents until one
 * applies.
 */
#include "platform/navigation/nav_mesh_modifier.h"

#include "platform/core/game_object.h"

IRONVALE_REGISTER_COMPONENT(Platform::Navigation::NavMeshModifier)

namespace Platform::Navigation {

void NavMeshModifier::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild);
    r.Field("notWalkable", &NavMeshModifier::notWalkable);
    r.Field("applyToChildren", &NavMeshModifier::applyToChildren);
}

const NavMeshModifier* NavMeshModifier::Governing(const GameObject& object) {
    for (const GameObject* go = &object; go != nullptr; go = go->Parent())
        for (const NavMeshModifier* modifier : go->GetComponents<NavMeshModifier>()) {
            // A disabled one is passed over, so an enabled one further up can still govern.
            if (!modifier->IsActiveAndEnabled()) continue;
            // applyToChildren counts for ancestors, not for the object's own modifier.
            if (go == &object || modifier->applyToChildren) return modifier;
        }
    return nullptr;
}

}  // namespace Platform::Navigation
