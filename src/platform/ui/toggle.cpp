/*
 * Clicks, the public setters and the group all change the value through Set, which asks the group,
 * stores the value, lets the group turn the others off, and then updates the graphic and notifies.
 * Membership follows the enabled state: OnEnable joins the group and OnDisable leaves it.
 */
#include "platform/ui/toggle.h"

#include "platform/ui/toggle_group.h"

IRONVALE_REGISTER_COMPONENT(Platform::UI::Toggle)

namespace Platform::UI {

void Toggle::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("isOn", &Toggle::isOn);
    r.Field("group", &Toggle::group);
    r.Field("graphic", &Toggle::graphic);
}

ToggleGroup* Toggle::Group() const { return group.Get(); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group.Get()) g->Register(*this);
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group.Get()) g->Unregister(*this);
    Selectable::OnDisable();
}

void Toggle::SetGroup(ToggleGroup* value) {
    if (group.Get() == value) return;
    // A disabled toggle is not registered; it only stores the new group and joins it in OnEnable.
    if (ToggleGroup* old = group.Get(); old != nullptr && IsActiveAndEnabled()) old->Unregister(*this);
    group = value;
    if (value != nullptr && IsActiveAndEnabled()) value->Register(*this);
}

void Toggle::SetCheckGraphic(Graphic* value) {
    graphic = value;
    ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn);
}

void Toggle::Set(bool value, bool notify) {
    if (isOn == value) return;
    ToggleGroup* g = group.Get();
    const bool ruled = g != nullptr && g->IsActiveAndEnabled() && IsActiveAndEnabled();
    // The group keeps one on: turning the last one off is refused.
    if (ruled && !value && !g->AllowSwitchOff() && !g->AnyOtherOn(*this)) return;
    // Stored before the group is told: turning the others off asks AnyOtherOn, which must already
    // find this toggle on or they would refuse.
    isOn = value;
    if (ruled && value) g->NotifyToggleOn(*this, notify);
    ShowGraphic();
    if (notify) OnValueChanged.Invoke(isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* check = graphic.Get()) check->SetEnabled(isOn);
}

}  // namespace Platform::UI
