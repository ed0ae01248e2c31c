#pragma once
// The device's standard vibration, through SDL's haptic devices (a phone's vibrator, a pad's
// rumble). On a machine with none, the first request writes one info line and every request does
// nothing. Headless runs never touch a device.

#include <functional>
#include <optional>

namespace Platform::Sdk {

// One short standard vibration; true when a device played it.
bool Vibrate();

// Tests stand in for the device: while set, every request goes here (and counts as played). Kept
// for the calling thread until its engine ends.
void SetVibrationOverride(std::optional<std::function<void()>> vibrate);

}  // namespace Platform::Sdk
