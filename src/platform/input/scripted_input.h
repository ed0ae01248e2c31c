#pragma once
// Input from a script instead of a device: headless runs and tests queue key presses, clicks
// and finger movements, for the next frame or for a given engine frame.

#include <cstdint>
#include <vector>

#include "platform/input/input_backend.h"

namespace Platform::Input {

class ScriptedInput final : public InputBackend {
public:
    // Delivered at the next poll.
    void Push(const InputEvent& event) { PushAt(0, event); }
    // Delivered at the poll of engine frame `frame` (or the first poll after it), in the order pushed.
    void PushAt(uint64_t frame, const InputEvent& event);

    void KeyDown(KeyCode key) { Push({InputEventType::KeyDown, key}); }
    void KeyUp(KeyCode key) { Push({InputEventType::KeyUp, key}); }
    void MouseMove(const Vector2& position) { Push(Mouse(InputEventType::MouseMove, MouseButton::Left, position)); }
    void MouseDown(const Vector2& position, MouseButton button = MouseButton::Left) {
        Push(Mouse(InputEventType::MouseDown, button, position));
    }
    void MouseUp(const Vector2& position, MouseButton button = MouseButton::Left) {
        Push(Mouse(InputEventType::MouseUp, button, position));
    }
    void TouchDown(int32_t finger, const Vector2& position) { Push(Finger(InputEventType::TouchDown, finger, position)); }
    void TouchMove(int32_t finger, const Vector2& position) { Push(Finger(InputEventType::TouchMove, finger, position)); }
    void TouchUp(int32_t finger, const Vector2& position) { Push(Finger(InputEventType::TouchUp, finger, position)); }
    void TouchCancel(int32_t finger, const Vector2& position) {
        Push(Finger(InputEventType::TouchCancel, finger, position));
    }

    [[nodiscard]] size_t Pending() const { return _queue.size(); }
    void Clear() { _queue.clear(); }

    void Poll(uint64_t frame, std::vector<InputEvent>& out) override;

    [[nodiscard]] static InputEvent Mouse(InputEventType type, MouseButton button, const Vector2& position) {
        InputEvent e;
        e.Type = type;
        e.Button = button;
        e.Position = position;
        return e;
    }
    [[nodiscard]] static InputEvent Finger(InputEventType type, int32_t finger, const Vector2& position) {
        InputEvent e;
        e.Type = type;
        e.FingerId = finger;
        e.Position = position;
        return e;
    }

private:
    struct Entry {
        uint64_t Frame;
        uint64_t Order;
        InputEvent Event;
    };
    std::vector<Entry> _queue;
    uint64_t _nextOrder = 0;
};

}  // namespace Platform::Input
