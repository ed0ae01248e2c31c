/*
 * Measures and places children one after another, with one algorithm for rows and columns in which
 * _vertical picks the axis. PreferredSize reports what the children need, so an enclosing group
 * can size this one; Arrange runs from RectTransform::ApplyLayout and hands each child's corner
 * and size to Place. Both start from CollectChildren and PreferredSizeOf, so they count the same
 * children.
 */
#include "platform/ui/linear_layout_group.h"

#include <algorithm>

#include "platform/ui/component_kind.h"
#include "platform/ui/rect_transform.h"

IRONVALE_REGISTER_COMPONENT(Platform::UI::HorizontalLayoutGroup)
IRONVALE_REGISTER_COMPONENT(Platform::UI::VerticalLayoutGroup)

namespace Platform::UI {

void LinearLayoutGroup::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("spacing", &LinearLayoutGroup::spacing);
    r.Field("childControlWidth", &LinearLayoutGroup::childControlWidth);
    r.Field("childControlHeight", &LinearLayoutGroup::childControlHeight);
    r.Field("childForceExpandWidth", &LinearLayoutGroup::childForceExpandWidth);
    r.Field("childForceExpandHeight", &LinearLayoutGroup::childForceExpandHeight);
}

Vector2 LinearLayoutGroup::PreferredSize() const {
    const auto& children = CollectChildren();
    const int axis = _vertical ? 1 : 0;
    Vector2 total{0.f};
    for (const RectTransform* child : children) {
        // A sized child wants only what it says it wants; one left alone keeps its size.
        const Vector2 size = PreferredSizeOf(*child, Vector2(childControlWidth ? 0.f : child->Size().x,
                                                             childControlHeight ? 0.f : child->Size().y));
        // Lengths add up along the axis and the largest counts across it: a row of 50 x 20 and 30
        // x 40 with spacing 10 needs 90 x 40 before padding.
        total[axis] += size[axis];
        total[1 - axis] = std::max(total[1 - axis], size[1 - axis]);
    }
    // size() is unsigned, so size() - 1 would wrap on an empty group, which wants just its
    // padding.
    if (!children.empty()) total[axis] += spacing * static_cast<float>(children.size() - 1);
    return total + Vector2(padding.Left + padding.Right, padding.Top + padding.Bottom);
}

void LinearLayoutGroup::Arrange() {
    const auto* self = Detail::FindKind<RectTransform>(GetGameObject(), Detail::KindRect);
    if (self == nullptr) return;
    const auto& children = CollectChildren();
    if (children.empty()) return;

    // Along is the axis the children follow each other on, across the other one.
    const int along = _vertical ? 1 : 0;
    const int across = 1 - along;
    const bool controlAlong = _vertical ? childControlHeight : childControlWidth;
    const bool controlAcross = _vertical ? childControlWidth : childControlHeight;
    const bool expandAlong = _vertical ? childForceExpandHeight : childForceExpandWidth;
    const bool expandAcross = _vertical ? childForceExpandWidth : childForceExpandHeight;

    const Vector2 inner = self->Size() - Vector2(padding.Left + padding.Right, padding.Top + padding.Bottom);
    const float count = static_cast<float>(children.size());

    float used = spacing * (count - 1.f);
    for (const RectTransform* child : children)
        used += controlAlong ? PreferredSizeOf(*child, Vector2(0.f))[along] : child->Size()[along];
    // Expanding works only on an axis the group controls. Three children of 50 with spacing 10 use
    // 170; in 230 each grows by 20, and the filled block leaves alignment nothing to shift.
    const float grow = controlAlong && expandAlong && used < inner[along] ? (inner[along] - used) / count : 0.f;
    if (grow > 0.f) used = inner[along];

    // Where the block starts: left edge for rows, top edge for columns, per the alignment.
    const float alignAlong = _vertical ? VerticalFactorFromTop(childAlignment) : HorizontalFactor(childAlignment);
    const float alignAcross = _vertical ? HorizontalFactor(childAlignment) : VerticalFactorFromTop(childAlignment);
    // With inner 300, used 200, padding 10 and a factor of 0.5 the block starts at 60; children
    // longer than the rectangle make the difference negative and overflow it.
    float cursor = (_vertical ? padding.Top : padding.Left) + (inner[along] - used) * alignAlong;

    for (RectTransform* child : children) {
        const Vector2 preferred = PreferredSizeOf(*child, Vector2(0.f));
        // An axis the group does not control keeps this size, which Place then writes back as a
        // fixed one.
        Vector2 size = child->Size();
        if (controlAlong) size[along] = preferred[along] + grow;
        if (controlAcross) size[across] = expandAcross ? inner[across] : preferred[across];
        const float offset = (_vertical ? padding.Left : padding.Top) + (inner[across] - size[across]) * alignAcross;
        if (_vertical) {
            Place(*child, offset, cursor, size);
        } else {
            Place(*child, cursor, offset, size);
        }
        cursor += size[along] + spacing;
    }
}

}  // namespace Platform::UI
