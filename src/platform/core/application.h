#pragma once
// The program's state as the platform sees it: in the foreground or paused (window minimised,
// app sent to the background). While paused no frame runs and no game time passes; whoever
// wants to know (audio, saving progress) subscribes to PauseChanged.

#include "platform/core/event.h"

namespace Platform {

class Application {
public:
    [[nodiscard]] static bool IsPaused() { return s_paused; }
    // Raises PauseChanged(paused) when the state changes.
    static void SetPaused(bool paused);
    [[nodiscard]] static Event<bool>& PauseChanged();

private:
    inline static thread_local bool s_paused = false;
};

}  // namespace Platform
