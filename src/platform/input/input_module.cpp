/*
 * Turns the backend's event list into per-frame state for keys, mouse buttons and touches. Poll
 * first ages the old state, then replays events held over from the last frame, then the new ones,
 * each through Apply. A release that would hide a press made in the same frame goes to
 * _heldOverNext, and HeldOver sends later events of that key, button or finger after it, so their
 * order survives. Touch events may also move and press the mouse, for as long as _mouseFinger
 * names the finger doing so.
 */
#include "platform/input/input_module.h"

#include <algorithm>

#include "platform/core/log.h"

namespace Platform::Input {

// One pointer per thread, so a module is current only on the thread that constructed it.
thread_local InputModule* InputModule::s_current = nullptr;

InputModule::InputModule(std::unique_ptr<InputBackend> backend) {
    SetBackend(std::move(backend));
    _touches.reserve(10);
    _events.reserve(64);
    s_current = this;
}

// Clears the pointer only if it still names this module, so destroying an older module leaves a
// newer one current.
InputModule::~InputModule() {
    if (s_current == this) s_current = nullptr;
}

InputModule* InputModule::Current() { return s_current; }

// Null is replaced by a ScriptedInput, so _backend is never null; Poll and Backend() dereference
// it without a check.
void InputModule::SetBackend(std::unique_ptr<InputBackend> backend) {
    _backend = backend != nullptr ? std::move(backend) : std::make_unique<ScriptedInput>();
}

// Index 0 and anything from Count up have no state and read as no bits, the same range that Apply
// refuses to write.
uint8_t InputModule::Bits(KeyCode key) const {
    const auto index = static_cast<int32_t>(key);
    if (index <= 0 || index >= static_cast<int32_t>(KeyCode::Count)) return 0;
    return _keys[static_cast<size_t>(index)];
}

uint8_t InputModule::MouseBits(MouseButton button) const {
    const auto index = static_cast<int32_t>(button);
    if (index < 0 || index >= MouseButtonCount) return 0;
    return _mouse[static_cast<size_t>(index)];
}

// Returns a reference, so the fallback is a static that outlives the call.
const Touch& InputModule::GetTouch(size_t index) const {
    if (index < _touches.size()) return _touches[index];
    static const Touch none{0, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, TouchPhase::Ended};
    Log::Error(Format("Input: touch |{0}| requested, |{1}| touches are down", index, _touches.size()));
    return none;
}

const Touch* InputModule::FindTouch(int32_t fingerId) const {
    for (const Touch& t : _touches)
        if (t.FingerId == fingerId) return &t;
    return nullptr;
}

Touch* InputModule::FindTouchMutable(int32_t fingerId) {
    for (Touch& t : _touches)
        if (t.FingerId == fingerId) return &t;
    return nullptr;
}

void InputModule::Poll() {
    const Engine* engine = Engine::TryCurrent();
    // With no engine there is no frame count, so every call counts as a new frame.
    const uint64_t frame = engine != nullptr ? engine->FrameCount() : _polledFrame + 1;
    // _polledOnce lets the very first poll through even at frame 0, which equals the initial
    // _polledFrame.
    if (_polledOnce && frame == _polledFrame) return;
    _polledOnce = true;
    _polledFrame = frame;

    // Only Held outlives a frame. A key pressed last frame goes from Held | Down = 3 to 1; one
    // released last frame goes from Up = 4 to 0.
    for (uint8_t& bits : _keys) bits &= Held;
    for (uint8_t& bits : _mouse) bits &= Held;
    _anyKeyDown = false;
    _mouseDelta = {0.f, 0.f};
    _scroll = {0.f, 0.f};
    // Touches that ended last frame go before any event is applied, so a held-over TouchDown with
    // the same finger id finds no old entry and starts a new touch.
    std::erase_if(_touches, [](const Touch& t) { return !t.IsLive(); });
    for (Touch& t : _touches) {
        t.Phase = TouchPhase::Stationary;
        t.DeltaPosition = {0.f, 0.f};
    }

    // What was held over from the last frame comes before anything new.
    _events.swap(_heldOver);
    _heldOver.clear();
    // The backend appends, so new events land behind the held-over ones already in _events.
    _backend->Poll(frame, _events);
    _heldOverNext.clear();
    for (const InputEvent& event : _events) {
        // Example: down, up, down of one key in a single frame. The first down is applied, Apply
        // holds the up back, and this check holds the second down. Next frame the up clears Held
        // and the second down sets it again, so that frame reports both Up and Down.
        if (HeldOver(event)) {
            _heldOverNext.push_back(event);
            continue;
        }
        Apply(event);
    }
    _events.clear();
    _heldOver.swap(_heldOverNext);
}

// Once something of a key, button or finger waits for the next frame, everything after it does too.
bool InputModule::HeldOver(const InputEvent& event) const {
    for (const InputEvent& held : _heldOverNext) {
        switch (event.Type) {
            case InputEventType::KeyDown:
            case InputEventType::KeyUp:
                if ((held.Type == InputEventType::KeyDown || held.Type == InputEventType::KeyUp) && held.Key == event.Key)
                    return true;
                break;
            case InputEventType::MouseDown:
            case InputEventType::MouseUp:
                if ((held.Type == InputEventType::MouseDown || held.Type == InputEventType::MouseUp) &&
                    held.Button == event.Button)
                    return true;
                break;
            case InputEventType::TouchDown:
            case InputEventType::TouchMove:
            case InputEventType::TouchUp:
            case InputEventType::TouchCancel:
                // Relies on the four touch types being the last values of InputEventType, 6 to 9.
                if (held.Type >= InputEventType::TouchDown && held.FingerId == event.FingerId) return true;
                break;
            // Moves and scrolls of the mouse never wait for the next frame.
            default:
                break;
        }
    }
    return false;
}

// The delta adds up over all moves of a frame: from x 100 to 110 and then 130 gives 30.
void InputModule::MoveMouse(const Vector2& position) {
    _mouseDelta += position - _mousePosition;
    _mousePosition = position;
}

void InputModule::PressMouse(MouseButton button, const Vector2& position) {
    MoveMouse(position);
    uint8_t& bits = _mouse[static_cast<size_t>(button)];
    if (bits & Held) return;
    bits |= Held | Down;
}

// A button that isn't held returns true, as there is nothing to wait for. On false the mouse stays
// where it is, because the whole event, position included, is applied again next frame.
bool InputModule::ReleaseMouse(MouseButton button, const Vector2& position) {
    uint8_t& bits = _mouse[static_cast<size_t>(button)];
    if (!(bits & Held)) return true;
    if (bits & Down) return false;
    MoveMouse(position);
    bits = static_cast<uint8_t>((bits & ~Held) | Up);
    return true;
}

void InputModule::Apply(const InputEvent& event) {
    // Goes to _heldOverNext rather than _events, which Poll is iterating over while this runs.
    auto holdOver = [this, &event] { _heldOverNext.push_back(event); };
    switch (event.Type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            const auto index = static_cast<int32_t>(event.Key);
            if (index <= 0 || index >= static_cast<int32_t>(KeyCode::Count)) return;
            uint8_t& bits = _keys[static_cast<size_t>(index)];
            if (event.Type == InputEventType::KeyDown) {
                if (bits & Held) return;  // key repeat
                bits |= Held | Down;
                // Counted only when a key really changes state, so repeats and stray releases
                // can't throw AnyKey off.
                ++_heldKeys;
                _anyKeyDown = true;
            } else {
                if (!(bits & Held)) return;
                if (bits & Down) return holdOver();
                bits = static_cast<uint8_t>((bits & ~Held) | Up);
                --_heldKeys;
            }
            return;
        }
        case InputEventType::MouseMove:
            // Any move or button event of the real mouse takes the mouse state back from the
            // finger.
            _mouseFromTouch = false;
            MoveMouse(event.Position);
            return;
        case InputEventType::MouseDown:
        case InputEventType::MouseUp: {
            const auto index = static_cast<int32_t>(event.Button);
            if (index < 0 || index >= MouseButtonCount) return;
            _mouseFromTouch = false;
            if (event.Type == InputEventType::MouseDown) {
                PressMouse(event.Button, event.Position);
            } else if (!ReleaseMouse(event.Button, event.Position)) {
                holdOver();
            }
            return;
        }
        case InputEventType::MouseScroll:
            _scroll += event.Position;
            return;
        case InputEventType::TouchDown: {
            if (Touch* existing = FindTouchMutable(event.FingerId)) {
                // The same finger id again while its last touch is still listed this frame.
                if (!existing->IsLive()) return holdOver();
                return;
            }
            // Worked out before the push below, or the new touch would count itself as a live one.
            const bool firstFinger = std::none_of(_touches.begin(), _touches.end(), [](const Touch& t) { return t.IsLive(); });
            _touches.push_back(Touch{event.FingerId, event.Position, {0.f, 0.f}, event.Position, TouchPhase::Began});
            // A finger takes the mouse only if no other touch is live and the left button is free,
            // so it can't take over a press that is already under way.
            if (SimulateMouseWithTouches && firstFinger && _mouseFinger < 0 &&
                !(_mouse[0] & Held)) {
                _mouseFinger = event.FingerId;
                _mouseFromTouch = true;
                PressMouse(MouseButton::Left, event.Position);
            }
            return;
        }
        case InputEventType::TouchMove: {
            Touch* touch = FindTouchMutable(event.FingerId);
            if (touch == nullptr || !touch->IsLive()) return;
            touch->DeltaPosition += event.Position - touch->Position;
            touch->Position = event.Position;
            // Began stays for the whole first frame even if the finger moves in it, so code
            // looking for new touches doesn't miss one.
            if (touch->Phase != TouchPhase::Began) touch->Phase = TouchPhase::Moved;
            if (event.FingerId == _mouseFinger) MoveMouse(event.Position);
            return;
        }
        case InputEventType::TouchUp:
        case InputEventType::TouchCancel: {
            Touch* touch = FindTouchMutable(event.FingerId);
            if (touch == nullptr || !touch->IsLive()) return;
            // The touch version of the rule for keys: a finger that came down this frame is lifted
            // in the next, so Began is seen.
            if (touch->Phase == TouchPhase::Began) return holdOver();
            touch->DeltaPosition += event.Position - touch->Position;
            touch->Position = event.Position;
            touch->Phase = event.Type == InputEventType::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            if (event.FingerId == _mouseFinger) {
                // The finger came down in an earlier frame, so Poll has already cleared the Down
                // bit its press set.
                ReleaseMouse(MouseButton::Left, event.Position);
                _mouseFinger = -1;
            }
            return;
        }
    }
}

}  // namespace Platform::Input
