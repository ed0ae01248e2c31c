#pragma once
// Arranges the active children of an interface object: rows, columns or a grid of item views.
// Children are placed from the top-left corner of the padded rectangle, the block as a whole
// aligned by childAlignment. A LayoutElement on a child gives its preferred size or takes it out
// of the arrangement. Canvases arrange every frame; ArrangeNow() does it at once.

#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/math.h"
#include "platform/ui/text_anchor.h"
#include "platform/ui/transient.h"

namespace Platform::UI {

class RectTransform;

struct RectOffset {
    float Left = 0.f;
    float Right = 0.f;
    float Top = 0.f;
    float Bottom = 0.f;

    static void Reflect(Reflector& r) {
        r.Field("left", &RectOffset::Left);
        r.Field("right", &RectOffset::Right);
        r.Field("top", &RectOffset::Top);
        r.Field("bottom", &RectOffset::Bottom);
    }
};

class LayoutGroup : public Component {
public:
    IRONVALE_COMPONENT(LayoutGroup, Component)

    static void Reflect(Reflector& r);

    [[nodiscard]] const RectOffset& Padding() const { return padding; }
    void SetPadding(const RectOffset& value) { padding = value; }
    [[nodiscard]] TextAnchor ChildAlignment() const { return childAlignment; }
    void SetChildAlignment(TextAnchor value) { childAlignment = value; }

    // Places the children now and re-places what is under them.
    void ArrangeNow();
    // The size this group wants for its children, padding included.
    [[nodiscard]] virtual Vector2 PreferredSize() const = 0;
    // The preferred size of one child: what its LayoutElement, a nested group or a text says,
    // `fallback` where none of them says anything.
    [[nodiscard]] static Vector2 PreferredSizeOf(const RectTransform& child, const Vector2& fallback);

    void Awake() override;

protected:
    friend class RectTransform;
    // Places the children; the caller re-places their trees.
    virtual void Arrange() = 0;
    // The active children that take part, in sibling order.
    const std::vector<RectTransform*>& CollectChildren() const;
    // Writes a child's placement: its top-left corner at (left, top) from this rectangle's
    // top-left corner (top growing downwards), with the given size.
    static void Place(RectTransform& child, float left, float top, const Vector2& size);

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

private:
    mutable Detail::Transient<std::vector<RectTransform*>> _children;
};

}  // namespace Platform::UI
