#pragma once
// An on/off control: a tap flips it, OnValueChanged tells the new value. In a toggle group at
// most one is on, and with the group's allowSwitchOff false exactly one: tapping the one that
// is on leaves it on. The optional graphic (a checkmark) is shown while on.

#include "platform/core/event.h"
#include "platform/ui/selectable.h"

namespace Platform::UI {

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    IRONVALE_COMPONENT(Toggle, Selectable)

    static void Reflect(Reflector& r);

    Event<bool> OnValueChanged;

    [[nodiscard]] bool IsOn() const { return isOn; }
    // Notifies when the value changes; the group may turn others off (notifying them too) or
    // refuse to turn this one off.
    void SetIsOn(bool value) { Set(value, true); }
    // The same rules, no notification to anyone.
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    [[nodiscard]] ToggleGroup* Group() const;
    // Leaves the old group and joins the new one (null: none). Joining while on turns the
    // group's other toggles off.
    void SetGroup(ToggleGroup* group);
    [[nodiscard]] Graphic* CheckGraphic() const { return graphic.Get(); }
    void SetCheckGraphic(Graphic* value);

    void OnPointerClick(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic();

    bool isOn = false;
    Ref<ToggleGroup> group;
    Ref<Graphic> graphic;
};

}  // namespace Platform::UI
