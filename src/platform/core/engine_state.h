#pragma once
// Where the state around an engine lives. Stores, caches and the few callbacks the design keeps
// in statics are kept per thread (thread_local), so engines on different threads share nothing.
// Of that state:
//   - set-up (the assets directory, project settings, tags and layers, the stored-settings
//     store) is given on the thread before its engine is made and kept for the next engine there;
//     a new thread starts from the defaults and sets up its own;
//   - engine state (loaded assets and templates, the build list, module pointers, game caches,
//     test hooks, the static drag callbacks) is made while the engine runs and dropped when it
//     ends, so the next engine on the thread starts clean.
// Each system that keeps engine state registers how to drop it, from a static initializer:
//
//   [[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] { Cache() = {}; });

namespace Platform {

// `reset` runs on the thread whose engine ended, after its objects and modules are gone. Call it
// only from static initializers; resets must not depend on one another's order.
bool ResetWithEngine(void (*reset)());

namespace Detail {
// Runs every registered reset on the calling thread; the Engine calls it as it ends.
void ResetEngineState();
}  // namespace Detail

}  // namespace Platform
