/*
 * Stores the new state before raising the event; flag and event are separate for each thread.
 */
#include "platform/core/application.h"

namespace Platform {

void Application::SetPaused(bool paused) {
    if (paused == s_paused) return;
    s_paused = paused;
    PauseChanged().Invoke(paused);
}

Event<bool>& Application::PauseChanged() {
    thread_local Event<bool> event;
    return event;
}

}  // namespace Platform
