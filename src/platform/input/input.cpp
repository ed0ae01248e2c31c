/*
 * Free functions that let game code read input without holding a module. Each call looks up
 * InputModule::Current() afresh and keeps nothing between calls, so a result is whatever the
 * module worked out at its last poll. That pointer is kept per thread: on a thread where no module
 * was made, these functions give their no-module answers.
 */
#include "platform/input/input.h"

#include "platform/core/log.h"
#include "platform/input/input_module.h"

namespace Platform::Input {

namespace {
// Checked before the cast to MouseButton, so a number outside 0 to MouseButtonCount - 1 reads as
// not pressed.
bool ValidButton(int32_t button) { return button >= 0 && button < MouseButtonCount; }
}  // namespace

bool GetKey(KeyCode key) {
    const InputModule* m = InputModule::Current();
    return m != nullptr && m->GetKey(key);
}
bool GetKeyDown(KeyCode key) {
    const InputModule* m = InputModule::Current();
    return m != nullptr && m->GetKeyDown(key);
}
bool GetKeyUp(KeyCode key) {
    const InputModule* m = InputModule::Current();
    return m != nullptr && m->GetKeyUp(key);
}
bool AnyKey() {
    const InputModule* m = InputModule::Current();
    return m != nullptr && m->AnyKey();
}
bool AnyKeyDown() {
    const InputModule* m = InputModule::Current();
    return m != nullptr && m->AnyKeyDown();
}

bool GetMouseButton(int32_t button) {
    const InputModule* m = InputModule::Current();
    return m != nullptr && ValidButton(button) && m->GetMouseButton(static_cast<MouseButton>(button));
}
bool GetMouseButtonDown(int32_t button) {
    const InputModule* m = InputModule::Current();
    return m != nullptr && ValidButton(button) && m->GetMouseButtonDown(static_cast<MouseButton>(button));
}
bool GetMouseButtonUp(int32_t button) {
    const InputModule* m = InputModule::Current();
    return m != nullptr && ValidButton(button) && m->GetMouseButtonUp(static_cast<MouseButton>(button));
}
Vector2 MousePosition() {
    const InputModule* m = InputModule::Current();
    return m != nullptr ? m->MousePosition() : Vector2{0.f};
}
Vector2 MouseScrollDelta() {
    const InputModule* m = InputModule::Current();
    return m != nullptr ? m->MouseScrollDelta() : Vector2{0.f};
}

size_t TouchCount() {
    const InputModule* m = InputModule::Current();
    return m != nullptr ? m->TouchCount() : 0;
}
Touch GetTouch(size_t index) {
    const InputModule* m = InputModule::Current();
    // An index out of range is dealt with by the module itself; this branch covers only a missing
    // module. The phase is Ended, so IsLive() is false and a caller that checks it ignores the
    // touch.
    if (m == nullptr) {
        Log::Error(Format("Input: touch |{0}| requested, there is no input module", index));
        return Touch{0, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, TouchPhase::Ended};
    }
    return m->GetTouch(index);
}

}  // namespace Platform::Input
