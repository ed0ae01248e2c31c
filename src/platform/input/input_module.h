#pragma once
// The input state of the current frame: keys, mouse and touches. Once per frame, first thing, it
// takes what its backend reports and works out what is held, what went down and what came up.
//
// A press and its release that arrive in the same frame are split: the release is held over to
// the next frame, so every press is seen down for at least one frame (and a tap still clicks).
// By default the first finger also drives the mouse, as phones do, so "mouse button 0 went down"
// means a tap as well; MouseDrivenByTouch() tells the two apart.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input_backend.h"
#include "platform/input/key_code.h"
#include "platform/input/scripted_input.h"
#include "platform/input/touch.h"

namespace Platform::Input {

class InputModule final : public EngineModule {
public:
    // Without a backend the module reads a ScriptedInput of its own.
    explicit InputModule(std::unique_ptr<InputBackend> backend = nullptr);
    ~InputModule() override;
    InputModule(const InputModule&) = delete;
    InputModule& operator=(const InputModule&) = delete;

    // The module of the running engine (the latest one made); null when there is none.
    [[nodiscard]] static InputModule* Current();

    void SetBackend(std::unique_ptr<InputBackend> backend);
    [[nodiscard]] InputBackend& Backend() const { return *_backend; }
    // The backend when it is a script; null otherwise.
    [[nodiscard]] ScriptedInput* Script() const { return dynamic_cast<ScriptedInput*>(_backend.get()); }

    void PollEvents() override { Poll(); }
    // A full-screen platform view reads the fingers while the game is covered.
    [[nodiscard]] bool RunsWhileCovered() const override { return true; }
    // Reads the backend for this engine frame; later calls in the same frame do nothing, so
    // modules that need fresh input may call it whatever their order.
    void Poll();

    // ---- keys
    [[nodiscard]] bool GetKey(KeyCode key) const { return Bits(key) & Held; }
    [[nodiscard]] bool GetKeyDown(KeyCode key) const { return Bits(key) & Down; }
    [[nodiscard]] bool GetKeyUp(KeyCode key) const { return Bits(key) & Up; }
    [[nodiscard]] bool AnyKey() const { return _heldKeys > 0; }
    [[nodiscard]] bool AnyKeyDown() const { return _anyKeyDown; }

    // ---- mouse
    [[nodiscard]] bool GetMouseButton(MouseButton button) const { return MouseBits(button) & Held; }
    [[nodiscard]] bool GetMouseButtonDown(MouseButton button) const { return MouseBits(button) & Down; }
    [[nodiscard]] bool GetMouseButtonUp(MouseButton button) const { return MouseBits(button) & Up; }
    [[nodiscard]] Vector2 MousePosition() const { return _mousePosition; }
    [[nodiscard]] Vector2 MouseDelta() const { return _mouseDelta; }
    [[nodiscard]] Vector2 MouseScrollDelta() const { return _scroll; }
    // The mouse state is a finger's (the first one down), not a real mouse's.
    [[nodiscard]] bool MouseDrivenByTouch() const { return _mouseFromTouch; }
    bool SimulateMouseWithTouches = true;

    // ---- touches, in the order the fingers came down
    [[nodiscard]] size_t TouchCount() const { return _touches.size(); }
    // index < TouchCount(); out of range gives an ended touch and an error line.
    [[nodiscard]] const Touch& GetTouch(size_t index) const;
    [[nodiscard]] const std::vector<Touch>& Touches() const { return _touches; }
    [[nodiscard]] const Touch* FindTouch(int32_t fingerId) const;

private:
    enum : uint8_t { Held = 1, Down = 2, Up = 4 };

    [[nodiscard]] uint8_t Bits(KeyCode key) const;
    [[nodiscard]] uint8_t MouseBits(MouseButton button) const;
    [[nodiscard]] Touch* FindTouchMutable(int32_t fingerId);
    void Apply(const InputEvent& event);
    [[nodiscard]] bool HeldOver(const InputEvent& event) const;
    void PressMouse(MouseButton button, const Vector2& position);
    // False when the release must wait for the next frame.
    bool ReleaseMouse(MouseButton button, const Vector2& position);
    void MoveMouse(const Vector2& position);

    static thread_local InputModule* s_current;

    std::unique_ptr<InputBackend> _backend;
    uint64_t _polledFrame = 0;
    bool _polledOnce = false;
    std::array<uint8_t, static_cast<size_t>(KeyCode::Count)> _keys{};
    int32_t _heldKeys = 0;
    bool _anyKeyDown = false;
    std::array<uint8_t, MouseButtonCount> _mouse{};
    Vector2 _mousePosition{0.f};
    Vector2 _mouseDelta{0.f};
    Vector2 _scroll{0.f};
    bool _mouseFromTouch = false;
    int32_t _mouseFinger = -1;
    std::vector<Touch> _touches;
    std::vector<InputEvent> _events;
    std::vector<InputEvent> _heldOver;
    std::vector<InputEvent> _heldOverNext;
};

}  // namespace Platform::Input
