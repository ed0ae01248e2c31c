#pragma once
// One finger on the screen, as seen in the current frame.

#include <cstdint>

#include "platform/math.h"

namespace Platform::Input {

enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int32_t FingerId = 0;             // stable while the finger stays down; reused afterwards
    Vector2 Position{0.f};            // screen pixels, bottom-left origin
    Vector2 DeltaPosition{0.f};       // moved since the last frame
    Vector2 StartPosition{0.f};       // where the finger came down
    TouchPhase Phase = TouchPhase::Began;

    // Ended and canceled touches stay listed for the frame they ended in.
    [[nodiscard]] bool IsLive() const { return Phase != TouchPhase::Ended && Phase != TouchPhase::Canceled; }
};

}  // namespace Platform::Input
