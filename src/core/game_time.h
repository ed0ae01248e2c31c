#pragma once
// Pause, resume and speed-up of the engine's time scale. The round clock is fed from scaled frame
// time, so these act on the whole battle; only real-time waits ignore them.

namespace Ironvale {

class GameTime {
public:
    // Time scale 0 (the shop is open).
    static void PauseGame();
    // Time scale 1; every round start calls it, which ends a speed-up.
    static void ResumeGame();
    // Time scale 2 ("SpeedUpPlayback").
    static void SpeedUpTime();

    [[nodiscard]] static bool IsGamePaused() { return _isGamePaused; }

private:
    static void SetScale(float scale);
    static inline thread_local bool _isGamePaused = false;
};

}  // namespace Ironvale
