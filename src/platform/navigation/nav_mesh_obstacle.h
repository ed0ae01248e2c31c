#pragma once
// Closes the navigation mesh under a box while it is enabled on an active object: paths plan
// round it or stop short of it, and agents do not walk across it, as if the ground there were
// carved out. Switching it off opens the ground again at once; nothing is baked anew.
//
// The box is read at the bake (from the scene's objects, enabled or not), widened by the agent
// radius, and gets polygons of its own, so it should stand still from then on. One switched on
// that was not there at the bake asks for a new bake on the next frame (agents lose their paths).

#include <array>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/math.h"

namespace Platform::Navigation {

class NavMeshObstacle final : public Component {
public:
    IRONVALE_COMPONENT(NavMeshObstacle, Component)

    // Serialized: center, size.
    static void Reflect(Reflector& r);

    // The box in the object's own (scaled) units: its middle and its edge lengths. Read at the bake.
    [[nodiscard]] Vector3 Center() const { return center; }
    void SetCenter(const Vector3& value) { center = value; }
    [[nodiscard]] Vector3 Size() const { return size; }
    // Negative lengths are taken as their size.
    void SetSize(const Vector3& value);

    // The eight corners of the box in world space, as the Transform places it now.
    [[nodiscard]] std::array<Vector3, 8> WorldCorners() const;
    // Whether the mesh under it is closed now (enabled, and part of the current bake).
    [[nodiscard]] bool IsClosing() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Tell(bool closed);

    Vector3 center{0.f};
    Vector3 size{1.f};
};

}  // namespace Platform::Navigation
