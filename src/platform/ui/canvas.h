#pragma once
// The root of an interface tree. A screen-overlay canvas covers the screen in pixels (scaled by
// its CanvasScaler) and draws over every camera; a camera canvas hangs in front of its camera at
// planeDistance, covering exactly that camera's view; a world canvas is placed by its Transform.
// A camera canvas without a camera behaves as an overlay.
//
// A canvas inside another one is part of its tree: it takes the outer canvas's mode and camera,
// and switching it off hides its subtree (drawing and pointer alike).

#include <cstdint>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/component_kind.h"
#include "platform/ui/graphic.h"
#include "platform/ui/transient.h"

namespace Platform::UI {

class RectTransform;

enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Component {
public:
    IRONVALE_COMPONENT(Canvas, Component)

    static void Reflect(Reflector& r);

    Canvas() = default;
    Canvas(const Canvas&) = default;
    ~Canvas() override;

    // Enabled canvases on active objects (nested ones included), in the order they were enabled.
    [[nodiscard]] static const std::vector<Canvas*>& AllCanvases();
    // Places every root canvas and re-places its tree: layout groups, anchors, screen size.
    static void UpdateCanvases();

    // The mode of the root canvas for nested canvases.
    [[nodiscard]] RenderMode GetRenderMode() const;
    void SetRenderMode(RenderMode mode) { renderMode = mode; }
    // The camera a camera canvas hangs in front of (a world canvas's event camera); may be null.
    [[nodiscard]] Camera* WorldCamera() const;
    void SetWorldCamera(Camera* camera) { worldCamera = camera; }
    [[nodiscard]] float PlaneDistance() const { return planeDistance; }
    // Must be positive; refused with an error line otherwise.
    void SetPlaneDistance(float distance);
    [[nodiscard]] int32_t SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int32_t order) { sortingOrder = order; }

    [[nodiscard]] bool IsRootCanvas() const;
    [[nodiscard]] Canvas& RootCanvas();
    [[nodiscard]] const Canvas& RootCanvas() const;
    // Pixels per interface unit; 1 for world canvases.
    [[nodiscard]] float ScaleFactor() const;
    // Through which camera the pointer sees this canvas: null for overlays (screen pixels are
    // canvas space), the camera for camera canvases, the world camera or the main camera for
    // world canvases.
    [[nodiscard]] Camera* EventCamera() const;
    // Whether this canvas is drawn as an overlay right now (an overlay, or a camera canvas without
    // a usable camera).
    [[nodiscard]] bool DrawsAsOverlay() const;

    // Places this root canvas for the current screen and camera, then its whole tree.
    void UpdateLayout();

    // Calls visit(graphic, effect) for every enabled graphic of this canvas's tree in drawing
    // order (parents before children, siblings in order), with the canvas groups above folded in.
    // Skips inactive objects and the subtrees of switched-off nested canvases.
    template <class F>
    void VisitGraphics(F&& visit) const {
        Visit(GetGameObject(), CanvasGroup::Effect{}, visit);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class F>
    void Visit(const GameObject& go, CanvasGroup::Effect effect, F& visit) const {
        if (!go.ActiveInHierarchy()) return;
        bool hasGraphic = false;
        for (const auto& component : go.Components()) {
            const Component* c = component.get();
            const uint32_t kind = Detail::KindOf(*c);
            if ((kind & Detail::KindCanvas) != 0 && c != this && !c->Enabled()) return;
            if ((kind & Detail::KindCanvasGroup) != 0 && c->IsActiveAndEnabled())
                static_cast<const CanvasGroup*>(c)->Apply(effect);
            hasGraphic = hasGraphic || (kind & Detail::KindGraphic) != 0;
        }
        if (hasGraphic)
            for (const auto& component : go.Components())
                if ((Detail::KindOf(*component) & Detail::KindGraphic) != 0 && component->IsActiveAndEnabled())
                    visit(*static_cast<Graphic*>(component.get()), effect);
        for (const auto& child : go.Children()) Visit(*child, effect, visit);
    }

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100.f;
    int32_t sortingOrder = 0;

    Detail::Transient<bool> _listed;
};

}  // namespace Platform::UI

IRONVALE_ENUM_NAMES(Platform::UI::RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)
