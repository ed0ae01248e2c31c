#pragma once
// Keeps its toggles exclusive: when one turns on, the others turn off. Unless allowSwitchOff is
// set, one toggle is always on: the first one to join is turned on when none is, and the one that
// is on cannot be turned off (only replaced).

#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/ui/transient.h"

namespace Platform::UI {

class Toggle;

class ToggleGroup final : public Component {
public:
    IRONVALE_COMPONENT(ToggleGroup, Component)

    static void Reflect(Reflector& r);

    [[nodiscard]] bool AllowSwitchOff() const { return allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { allowSwitchOff = value; }

    // Enabled member toggles, in the order they joined.
    [[nodiscard]] const std::vector<Toggle*>& Toggles() const { return _toggles.Value; }
    [[nodiscard]] bool AnyTogglesOn() const;
    // The first member that is on; null when none.
    [[nodiscard]] Toggle* FirstActiveToggle() const;
    // Every member off, whatever allowSwitchOff says.
    void SetAllTogglesOff(bool notify = true);
    // One on when the rules ask for it, and never more than one.
    void EnsureValidState();

    void OnEnable() override;
    void Start() override;

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // `toggle` has just turned on: the others go off.
    void NotifyToggleOn(Toggle& toggle, bool notify);
    [[nodiscard]] bool AnyOtherOn(const Toggle& toggle) const;

    bool allowSwitchOff = false;
    Detail::Transient<std::vector<Toggle*>> _toggles;
};

}  // namespace Platform::UI
