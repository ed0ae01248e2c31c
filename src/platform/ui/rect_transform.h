#pragma once
// The rectangle of an interface object, next to its Transform. Anchors pick two points of the
// parent's rectangle (0..1 of it); the rectangle's size is the distance between them plus
// SizeDelta, and its pivot sits at the anchors (interpolated by the pivot) plus AnchoredPosition.
// The RectTransform writes x and y of the Transform's local position (z, rotation and scale stay
// the Transform's); under no parent rectangle it leaves the Transform alone (canvases and world
// pieces place themselves).
//
// Setters re-place this object and everything under it at once; canvases also re-place their
// whole tree every frame, which catches re-parenting and screen changes.

#include <array>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/math.h"
#include "platform/ui/rect.h"
#include "platform/ui/transient.h"

namespace Platform::UI {

// While one lives, rectangles are worked out once and remembered (setters and layout groups start
// over); the layout pass and the pointer's hit test run inside one. Nothing may re-parent
// interface objects meanwhile.
class LayoutPass {
public:
    LayoutPass();
    ~LayoutPass();
    LayoutPass(const LayoutPass&) = delete;
    LayoutPass& operator=(const LayoutPass&) = delete;
};

class RectTransform final : public Component {
public:
    IRONVALE_COMPONENT(RectTransform, Component)

    static void Reflect(Reflector& r);

    [[nodiscard]] Vector2 AnchorMin() const { return anchorMin; }
    [[nodiscard]] Vector2 AnchorMax() const { return anchorMax; }
    void SetAnchorMin(const Vector2& value);
    void SetAnchorMax(const Vector2& value);
    void SetAnchors(const Vector2& min, const Vector2& max);
    [[nodiscard]] Vector2 Pivot() const { return pivot; }
    void SetPivot(const Vector2& value);
    [[nodiscard]] Vector2 AnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(const Vector2& value);
    [[nodiscard]] Vector2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(const Vector2& value);
    // Distances of the lower-left and upper-right corners from their anchors.
    [[nodiscard]] Vector2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    [[nodiscard]] Vector2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1.f) - pivot); }
    void SetOffsetMin(const Vector2& value);
    void SetOffsetMax(const Vector2& value);
    // Makes the rectangle this size with the current anchors.
    void SetSize(const Vector2& size);

    // The rectangle in this object's own plane (the pivot is at 0, 0).
    [[nodiscard]] Rect LocalRect() const;
    [[nodiscard]] Vector2 Size() const { return LocalRect().Size; }
    // The RectTransform of the parent object; null at the top of an interface tree.
    [[nodiscard]] RectTransform* ParentRect() const;
    // Bottom-left, top-left, top-right, bottom-right, in world space.
    void GetWorldCorners(std::array<Vector3, 4>& corners) const;
    [[nodiscard]] Vector3 WorldCenter() const;
    // Where a world point falls in this object's plane, in LocalRect coordinates.
    [[nodiscard]] Vector2 WorldToLocal(const Vector3& world) const;

    // Re-places this object, arranges its layout group and goes on down the tree.
    void ApplyLayout();

    void Awake() override;
    void OnEnable() override;

private:
    friend class LayoutGroup;
    friend class Canvas;
    // Writes the Transform's local x, y from the parent rectangle; nothing under no parent.
    void PlaceInParent();
    // Layout groups set several fields at once and re-place afterwards.
    void SetDrivenPlacement(const Vector2& anchor, const Vector2& position, const Vector2& size);
    // A canvas sizes its own rectangle around its centre.
    void SetCanvasSize(const Vector2& size);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.f, 0.f};
    Vector2 sizeDelta{100.f, 100.f};

    // While a layout pass runs, each rectangle is worked out once per epoch instead of once per
    // question; anything that moves rectangles during the pass starts a new epoch.
    friend class LayoutPass;
    [[nodiscard]] static uint64_t& Epoch();
    [[nodiscard]] static int& PassDepth();

    struct Cache {
        const Transform* Parent = nullptr;  // identity only
        Ref<RectTransform> Rect;
        uint64_t RectEpoch = 0;
        UI::Rect Local;
    };
    mutable Detail::Transient<Cache> _parentCache;
};

}  // namespace Platform::UI
