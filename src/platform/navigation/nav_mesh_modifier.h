#pragma once
// Marks level geometry for the navigation bake: leave this object's colliders out of the mesh,
// or carve them out as not walkable whatever their layer. Applies to the object's children too
// unless told otherwise. Other systems read it as "this is level geometry".

#include "platform/assets/reflection.h"
#include "platform/core/component.h"

namespace Platform::Navigation {

class NavMeshModifier final : public Component {
public:
    IRONVALE_COMPONENT(NavMeshModifier, Component)

    // Serialized: ignoreFromBuild, notWalkable, applyToChildren.
    static void Reflect(Reflector& r);

    [[nodiscard]] bool IgnoreFromBuild() const { return ignoreFromBuild; }
    void SetIgnoreFromBuild(bool value) { ignoreFromBuild = value; }
    [[nodiscard]] bool NotWalkable() const { return notWalkable; }
    void SetNotWalkable(bool value) { notWalkable = value; }
    [[nodiscard]] bool ApplyToChildren() const { return applyToChildren; }
    void SetApplyToChildren(bool value) { applyToChildren = value; }

    // The modifier governing an object: its own, else the nearest ancestor's that applies to
    // children; enabled ones only. Null for none.
    [[nodiscard]] static const NavMeshModifier* Governing(const GameObject& object);

private:
    bool ignoreFromBuild = false;
    bool notWalkable = false;
    bool applyToChildren = true;
};

}  // namespace Platform::Navigation
