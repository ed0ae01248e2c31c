/*
 * Gathers a group's children, works out how big each wants to be and writes their placement for
 * the concrete groups. RectTransform::ApplyLayout calls Arrange, which uses these helpers, and
 * then walks down to the children. Place therefore sets only the child's rectangle fields; its
 * Transform moves when that walk reaches it.
 */
#include "platform/ui/layout_group.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/ui/component_kind.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Platform::UI {

void LayoutGroup::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("padding", &LayoutGroup::padding);
    r.Field("childAlignment", &LayoutGroup::childAlignment);
}

void LayoutGroup::Awake() {
    if (GetComponent<RectTransform>() == nullptr)
        Log::Error(Format("{0} '{1}': needs a RectTransform on its object, nothing is arranged", TypeName(),
                          GetGameObject().Path()));
}

void LayoutGroup::ArrangeNow() {
    // Arrange alone would only write the children's fields; going through ApplyLayout also moves
    // their Transforms and everything below.
    if (auto* rect = GetComponent<RectTransform>()) rect->ApplyLayout();
}

const std::vector<RectTransform*>& LayoutGroup::CollectChildren() const {
    std::vector<RectTransform*>& children = _children.Value;
    // The buffer belongs to the group and is refilled here, so a returned reference holds only
    // until this group's next call.
    children.clear();
    const Transform& t = GetTransform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        const Transform* child = t.GetChild(i);
        if (!child->GetGameObject().ActiveInHierarchy()) continue;
        auto* rect = Detail::FindKind<RectTransform>(child->GetGameObject(), Detail::KindRect);
        if (rect == nullptr) continue;
        if (const auto* element = Detail::FindKind<LayoutElement>(child->GetGameObject(), Detail::KindLayoutElement);
            element != nullptr && element->IsActiveAndEnabled() && element->IgnoreLayout())
            continue;
        children.push_back(rect);
    }
    return children;
}

Vector2 LayoutGroup::PreferredSizeOf(const RectTransform& child, const Vector2& fallback) {
    Vector2 size = fallback;
    const GameObject& go = child.GetGameObject();
    if (const auto* group = Detail::FindKind<LayoutGroup>(go, Detail::KindLayoutGroup);
        group != nullptr && group->IsActiveAndEnabled()) {
        size = group->PreferredSize();
    } else if (const auto* text = Detail::FindKind<Text>(go, Detail::KindText); text != nullptr && text->IsActiveAndEnabled()) {
        size = {text->PreferredWidth(), text->PreferredHeight()};
    }
    // Applied last and per axis: a text of 80 x 20 with preferredWidth 120 and preferredHeight -1
    // gives 120 x 20.
    if (const auto* element = Detail::FindKind<LayoutElement>(go, Detail::KindLayoutElement);
        element != nullptr && element->IsActiveAndEnabled()) {
        if (element->PreferredWidth() >= 0.f) size.x = element->PreferredWidth();
        if (element->PreferredHeight() >= 0.f) size.y = element->PreferredHeight();
    }
    return size;
}

void LayoutGroup::Place(RectTransform& child, float left, float top, const Vector2& size) {
    // Anchored at the parent's top-left corner, so the numbers read as distances from it.
    const Vector2 pivot = child.Pivot();
    // y grows upwards, hence the minus: left 10, top 20, size 100 x 40 and a centred pivot give
    // (60, -40).
    child.SetDrivenPlacement({0.f, 1.f}, {left + size.x * pivot.x, -(top + size.y * (1.f - pivot.y))}, size);
}

}  // namespace Platform::UI
