#pragma once
// The clocks of the running engine. Inside FixedUpdate, DeltaTime() is the fixed step and Time()
// the fixed-step clock, so movement code reads the same either way.

#include <cstdint>

namespace Platform::Time {

[[nodiscard]] float DeltaTime();          // scaled seconds of this frame (or fixed step)
[[nodiscard]] float UnscaledDeltaTime();  // seconds of this frame whatever the time scale
[[nodiscard]] float Time();               // scaled seconds since start
[[nodiscard]] double TimeAsDouble();
[[nodiscard]] float UnscaledTime();
[[nodiscard]] float FixedDeltaTime();
[[nodiscard]] float FixedTime();
// Wall clock when windowed; simulated (one frame step per frame) when headless.
[[nodiscard]] float RealtimeSinceStartup();
[[nodiscard]] float TimeScale();
// 0 stops scaled clocks and fixed steps; negative values are refused.
void SetTimeScale(float scale);
[[nodiscard]] uint64_t FrameCount();

}  // namespace Platform::Time
