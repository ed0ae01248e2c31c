/*
 * Holds the paused flag and invokes the calling thread's event only when the flag's value really
 * changes.
 */
#include "platform/render/application.h"

namespace Platform::Render {

void Application::SetPaused(bool paused) {
    if (paused == s_paused) return;
    s_paused = paused;
    PauseChanged().Invoke(paused);
}

Event<bool>& Application::PauseChanged() {
    thread_local Event<bool> event;
    return event;
}

}  // namespace Platform::Render
