#pragma once
// A level object with two states, on and off: gates, traps, pressure buttons, pickups and speed
// pads. Pressure buttons flip the objects bound to them through this.

namespace Ironvale {

class ISwitchable {
public:
    virtual ~ISwitchable() = default;

    [[nodiscard]] virtual bool IsOn() const = 0;
    // The state the object takes when the level starts and whenever a round starts running.
    [[nodiscard]] virtual bool IsOnAtLevelStart() const = 0;
    // `initialSet` is true when the call puts the object back to its level-start state, false
    // when play switches it (only play makes sounds and flips what a button is bound to).
    virtual void SwitchTo(bool toOn, bool initialSet) = 0;
};

}  // namespace Ironvale
