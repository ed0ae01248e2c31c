/*
 * Pointer handlers and setters change a flag or a setting and then call Refresh, which pushes the
 * resulting look to the target graphic's tint and the transform's scale. The state is worked out
 * on demand by CurrentState and never stored, so a change shows only once Refresh has run. Awake
 * has to record the resting scale before a press can shrink it.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas_group.h"

namespace Platform::UI {

void Selectable::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("interactable", &Selectable::interactable);
    r.Field("transition", &Selectable::transition);
    r.Field("targetGraphic", &Selectable::targetGraphic);
    r.Field("colors", &Selectable::colors);
    r.Field("pressedScale", &Selectable::pressedScale);
}

void Selectable::Awake() {
    if (targetGraphic.IsNull()) targetGraphic = GetComponent<Graphic>();
    _baseScale = GetTransform().LocalScale();
}

void Selectable::OnEnable() { Refresh(); }

void Selectable::OnDisable() {
    // The flags are cleared first, or a control enabled again would show as highlighted or pressed
    // from an old pointer visit.
    _pointerInside = false;
    _pointerDown = false;
    Refresh();
}

void Selectable::SetInteractable(bool value) {
    interactable = value;
    // Without this, a control made interactable again under a held pointer would jump back to
    // pressed.
    if (!value) _pointerDown = false;
    Refresh();
}

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::Combined(GetGameObject()).Interactable;
}

SelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // A press dragged off the control looks normal, and looks pressed again if the pointer returns
    // before release.
    if (_pointerDown && _pointerInside) return SelectionState::Pressed;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::SetTransition(Transition value) {
    transition = value;
    Refresh();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // Refresh tints only the new graphic, so the old one gets its white back here.
    if (Graphic* old = targetGraphic.Get(); old != nullptr && old != graphic) old->SetTint({1.f, 1.f, 1.f, 1.f});
    targetGraphic = graphic;
    Refresh();
}

void Selectable::SetColors(const ColorBlock& value) {
    colors = value;
    Refresh();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    Refresh();
}

void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    Refresh();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    _pointerDown = true;
    Refresh();
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pointerDown = false;
    Refresh();
}

void Selectable::Refresh() {
    const SelectionState state = CurrentState();
    if (Graphic* graphic = targetGraphic.Get()) {
        // White also serves the other transitions, so leaving ColorTint removes the last tint.
        Color tint{1.f, 1.f, 1.f, 1.f};
        if (transition == Transition::ColorTint) {
            switch (state) {
                case SelectionState::Normal: tint = colors.NormalColor; break;
                case SelectionState::Highlighted: tint = colors.HighlightedColor; break;
                case SelectionState::Pressed: tint = colors.PressedColor; break;
                case SelectionState::Disabled: tint = colors.DisabledColor; break;
            }
        }
        graphic->SetTint(tint);
    }
    // Only a scale transition touches the scale, and it gives the authored one back.
    const bool shrink = transition == Transition::Scale && state == SelectionState::Pressed;
    // The scale is written only when the pressed look starts or ends: with a base of 1 and
    // pressedScale 0.95, a press writes 0.95 and the release writes 1.
    if (shrink != _scaled) {
        GetTransform().SetLocalScale(shrink ? _baseScale * pressedScale : _baseScale);
        _scaled = shrink;
    }
}

}  // namespace Platform::UI
