/*
 * Supplies what drawable interface components share: a guaranteed rectangle, the final colour and
 * the basic hit test. Colour and raycast answers are computed on each call from the object's
 * canvas groups, so nothing here needs refreshing when a group changes.
 */
#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/component_kind.h"
#include "platform/ui/rect_transform.h"

namespace Platform::UI {

void Graphic::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("color", &Graphic::color);
    r.Field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::Awake() {
    if (GetComponent<RectTransform>() == nullptr) GetGameObject().AddComponent<RectTransform>();
}

Color Graphic::DrawColor() const {
    Color c = color * _tint;
    // Only alpha takes the group factor: colour alpha 0.8, tint alpha 0.5 and group alpha 0.5 draw
    // at 0.2.
    c.a *= GroupAlpha();
    return c;
}

float Graphic::GroupAlpha() const { return CanvasGroup::Combined(GetGameObject()).Alpha; }

bool Graphic::GroupsBlockRaycasts() const { return CanvasGroup::Combined(GetGameObject()).BlocksRaycasts; }

RectTransform* Graphic::GetRectTransform() const {
    return Detail::FindKind<RectTransform>(GetGameObject(), Detail::KindRect);
}

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(); }

bool Graphic::HitsLocalPoint(const Vector2& local) const {
    const RectTransform* rect = GetRectTransform();
    // Without a rectangle nothing is hit.
    return rect != nullptr && rect->LocalRect().Contains(local);
}

}  // namespace Platform::UI
