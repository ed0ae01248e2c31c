#pragma once
// A row (horizontal) or a column (vertical) of children with spacing between them. With
// childControlWidth / childControlHeight the group sizes the children: to what their
// LayoutElement, text or nested group prefers (0 when nothing says), plus an equal share of the
// free space with childForceExpand…; otherwise they keep their own size.

#include "platform/ui/layout_group.h"

namespace Platform::UI {

class LinearLayoutGroup : public LayoutGroup {
public:
    IRONVALE_COMPONENT(LinearLayoutGroup, LayoutGroup)

    static void Reflect(Reflector& r);

    [[nodiscard]] float Spacing() const { return spacing; }
    void SetSpacing(float value) { spacing = value; }
    void SetChildControl(bool width, bool height) {
        childControlWidth = width;
        childControlHeight = height;
    }
    void SetChildForceExpand(bool width, bool height) {
        childForceExpandWidth = width;
        childForceExpandHeight = height;
    }

    [[nodiscard]] Vector2 PreferredSize() const override;

protected:
    explicit LinearLayoutGroup(bool vertical) : _vertical(vertical) {}
    void Arrange() override;

    float spacing = 0.f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

private:
    bool _vertical;
};

class HorizontalLayoutGroup final : public LinearLayoutGroup {
public:
    IRONVALE_COMPONENT(HorizontalLayoutGroup, LinearLayoutGroup)
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
    static void Reflect(Reflector& r) { Super::Reflect(r); }
};

class VerticalLayoutGroup final : public LinearLayoutGroup {
public:
    IRONVALE_COMPONENT(VerticalLayoutGroup, LinearLayoutGroup)
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
    static void Reflect(Reflector& r) { Super::Reflect(r); }
};

}  // namespace Platform::UI
