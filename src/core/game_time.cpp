/*
 * Switches the engine's time scale between 0, 1 and 2 and keeps a pause flag beside it.
 */
#include "core/game_time.h"

#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace Ironvale {

void GameTime::SetScale(float scale) {
    if (Platform::Engine::TryCurrent() == nullptr) return;  // nothing runs, nothing to scale
    Platform::Time::SetTimeScale(scale);
}

void GameTime::PauseGame() {
    SetScale(0.f);
    // Set even when no engine is running and SetScale changed nothing.
    _isGamePaused = true;
}

void GameTime::ResumeGame() {
    SetScale(1.f);
    _isGamePaused = false;
}

void GameTime::SpeedUpTime() {
    SetScale(2.f);
    _isGamePaused = false;
}

}  // namespace Ironvale
