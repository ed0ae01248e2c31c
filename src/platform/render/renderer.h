#pragma once
// Something the cameras draw: a material, shadow flags, and whether any camera sees it. When the
// answer changes, every component on the object hears OnBecameVisible / OnBecameInvisible (also
// the disabled ones, so a component can switch itself back on when seen). Visibility is worked
// out after LateUpdate every frame, headless too.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/geometry/mesh.h"
#include "platform/render/material.h"

namespace Platform::Render {

class Renderer : public Component {
public:
    IRONVALE_COMPONENT(Renderer, Component)

    static void Reflect(Reflector& r);

    Renderer() = default;
    Renderer(const Renderer& other);
    ~Renderer() override;

    // Enabled renderers on active objects, in the order they were enabled.
    [[nodiscard]] static const std::vector<Renderer*>& AllRenderers();
    // How many renderers are marked visible now; while it is 0 and no camera is on, the
    // visibility pass has nothing to do.
    [[nodiscard]] static size_t VisibleCount();

    // The material drawn: this renderer's own instance when it has one, else the shared one, else
    // the engine's plain white material. Never null.
    [[nodiscard]] Material& SharedMaterial() const;
    // Draws `material` (shared, not copied); drops this renderer's own instance. Null: plain white.
    void SetSharedMaterial(Material* material);
    // This renderer's own copy of its material, made on first use, for changes that must not
    // reach other objects (a unit's power-up glow, a ring's tint).
    [[nodiscard]] Material& GetMaterial();
    [[nodiscard]] bool HasOwnMaterial() const { return _instance != nullptr; }

    [[nodiscard]] bool CastShadows() const { return castShadows; }
    void SetCastShadows(bool value) { castShadows = value; }
    [[nodiscard]] bool ReceiveShadows() const { return receiveShadows; }
    void SetReceiveShadows(bool value) { receiveShadows = value; }
    // Higher draws later among transparent things at the same distance.
    [[nodiscard]] int32_t SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int32_t value) { sortingOrder = value; }

    // Seen by at least one camera in the last visibility pass.
    [[nodiscard]] bool IsVisible() const { return _visible; }
    // World-space box around what this renderer draws; empty when it draws nothing.
    [[nodiscard]] virtual bool WorldBounds(Bounds& out) const = 0;

    // The plain white lit material used when none is set.
    [[nodiscard]] static Material& DefaultMaterial();

    // Sets the visibility and tells the object's components when it changed.
    void SetVisible(bool visible);

    void OnEnable() override;
    void OnDisable() override;

protected:
    Ref<Material> material;
    bool castShadows = true;
    bool receiveShadows = true;
    int32_t sortingOrder = 0;

private:
    std::unique_ptr<Material> _instance;
    bool _visible = false;
    bool _listed = false;
};

// A world box around a local one under a transform matrix.
[[nodiscard]] Bounds TransformBounds(const Bounds& local, const Matrix4x4& localToWorld);

}  // namespace Platform::Render
