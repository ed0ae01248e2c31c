#pragma once
// The social network's sign-in as the platform offers it. The stand-in answers the
// initialization on the next platform poll and tells the game when it is shown or hidden by
// a full-screen view of the platform (an advertisement). Main thread only.

#include <functional>

namespace Platform::Sdk {

class SocialSdk {
public:
    // `onInitComplete` runs once, on a later frame; `onHideOrShow(shown)` whenever the game is
    // covered (false) or shown again (true). Either may be empty. A second call replaces both.
    static void Initialize(std::function<void()> onInitComplete, std::function<void(bool)> onHideOrShow);
    [[nodiscard]] static bool IsInitialized();
    // Forgets everything (tests, a second engine).
    static void Reset();

    // Called by the platform's poll.
    static void Pump(bool covered);
};

}  // namespace Platform::Sdk
