#pragma once
// Where input comes from: the window (SDL, in the renderer's module) or a script (headless runs
// and tests). The input module asks its backend once per frame for what happened since.

#include <cstdint>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/math.h"

namespace Platform::Input {

enum class InputEventType : int32_t {
    KeyDown = 0,
    KeyUp = 1,
    MouseMove = 2,
    MouseDown = 3,
    MouseUp = 4,
    MouseScroll = 5,
    TouchDown = 6,
    TouchMove = 7,
    TouchUp = 8,
    TouchCancel = 9,
};

struct InputEvent {
    InputEventType Type = InputEventType::KeyDown;
    KeyCode Key = KeyCode::None;            // keys
    MouseButton Button = MouseButton::Left;  // mouse buttons
    int32_t FingerId = 0;                    // touches
    Vector2 Position{0.f};                   // screen pixels, bottom-left origin; scroll amount for MouseScroll
};

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Appends, in order, the events that happened since the last poll. `frame` is the engine
    // frame being polled for.
    virtual void Poll(uint64_t frame, std::vector<InputEvent>& out) = 0;
};

}  // namespace Platform::Input
