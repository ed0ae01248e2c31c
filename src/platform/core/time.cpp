/*
 * Reads the clocks of the engine that Engine::Current() gives and keeps no time of its own. Clocks
 * returned as float get coarser as they grow: past 131072 seconds, neighbouring float values are
 * 1/64 second apart.
 */
#include "platform/core/time.h"

#include "platform/core/engine.h"

namespace Platform::Time {

float DeltaTime() { return static_cast<float>(Engine::Current().DeltaTime()); }
float UnscaledDeltaTime() { return static_cast<float>(Engine::Current().UnscaledDeltaTime()); }
float Time() { return static_cast<float>(Engine::Current().GameTime()); }
// Skips the cast to float that Time() makes, for sums over long runs.
double TimeAsDouble() { return Engine::Current().GameTime(); }
float UnscaledTime() { return static_cast<float>(Engine::Current().UnscaledTime()); }
float FixedDeltaTime() { return static_cast<float>(Engine::Current().Config().FixedDelta); }
float FixedTime() { return static_cast<float>(Engine::Current().FixedTime()); }
float RealtimeSinceStartup() { return static_cast<float>(Engine::Current().RealtimeSinceStartup()); }
float TimeScale() { return Engine::Current().TimeScale(); }
void SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
uint64_t FrameCount() { return Engine::Current().FrameCount(); }

}  // namespace Platform::Time
