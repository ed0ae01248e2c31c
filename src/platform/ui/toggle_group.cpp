/*
 * Holds plain pointers to the enabled toggles in joining order and resolves conflicts by calling
 * Set on the members that must change. Toggles register and unregister themselves, and the group
 * does not own them. Set and NotifyToggleOn call each other, but turning a toggle off does not
 * call back into the group, so the chain ends there.
 */
#include "platform/ui/toggle_group.h"

#include <algorithm>

#include "platform/ui/toggle.h"

IRONVALE_REGISTER_COMPONENT(Platform::UI::ToggleGroup)

namespace Platform::UI {

void ToggleGroup::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

// Toggles that joined while the group was disabled were only stored, so the exclusive state is
// settled here.
void ToggleGroup::OnEnable() { EnsureValidState(); }
void ToggleGroup::Start() { EnsureValidState(); }

bool ToggleGroup::AnyTogglesOn() const { return FirstActiveToggle() != nullptr; }

Toggle* ToggleGroup::FirstActiveToggle() const {
    for (Toggle* t : _toggles.Value)
        if (t->IsOn()) return t;
    return nullptr;
}

bool ToggleGroup::AnyOtherOn(const Toggle& toggle) const {
    return std::any_of(_toggles.Value.begin(), _toggles.Value.end(),
                       [&](const Toggle* t) { return t != &toggle && t->IsOn(); });
}

void ToggleGroup::Register(Toggle& toggle) {
    auto& toggles = _toggles.Value;
    if (std::find(toggles.begin(), toggles.end(), &toggle) != toggles.end()) return;
    toggles.push_back(&toggle);
    if (!IsActiveAndEnabled()) return;
    if (toggle.IsOn()) {
        NotifyToggleOn(toggle, true);  // the newcomer wins
    } else {
        EnsureValidState();
    }
}

void ToggleGroup::Unregister(Toggle& toggle) { std::erase(_toggles.Value, &toggle); }

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // A copy: handlers of the others' change may join or leave toggles.
    const std::vector<Toggle*> members = _toggles.Value;
    for (Toggle* other : members)
        if (other != &toggle && other->IsOn()) other->Set(false, notify);
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allowed = allowSwitchOff;
    // The rule is lifted during the loop, as Set would otherwise refuse to turn off the last
    // toggle that is on.
    allowSwitchOff = true;
    const std::vector<Toggle*> members = _toggles.Value;
    for (Toggle* t : members) t->Set(false, notify);
    allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
    if (!IsActiveAndEnabled()) return;
    auto& toggles = _toggles.Value;
    if (toggles.empty()) return;
    Toggle* first = FirstActiveToggle();
    if (first == nullptr) {
        // Set also shows the graphic and notifies listeners; its call back into the group finds no
        // other toggle to turn off.
        if (!allowSwitchOff) toggles.front()->Set(true, true);
        return;
    }
    // When several are on, the one that joined first stays on.
    NotifyToggleOn(*first, true);
}

}  // namespace Platform::UI
