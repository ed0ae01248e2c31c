#pragma once
// Input of the running engine's input module, for game code: Input::GetKeyDown(KeyCode::F).
// With no input module everything reads as not pressed and no touches.

#include <cstddef>

#include "platform/input/key_code.h"
#include "platform/input/touch.h"
#include "platform/math.h"

namespace Platform::Input {

[[nodiscard]] bool GetKey(KeyCode key);
[[nodiscard]] bool GetKeyDown(KeyCode key);
[[nodiscard]] bool GetKeyUp(KeyCode key);
[[nodiscard]] bool AnyKey();
[[nodiscard]] bool AnyKeyDown();

// 0 left, 1 right, 2 middle; other numbers read as not pressed.
[[nodiscard]] bool GetMouseButton(int32_t button);
[[nodiscard]] bool GetMouseButtonDown(int32_t button);
[[nodiscard]] bool GetMouseButtonUp(int32_t button);
[[nodiscard]] Vector2 MousePosition();
[[nodiscard]] Vector2 MouseScrollDelta();

[[nodiscard]] size_t TouchCount();
[[nodiscard]] Touch GetTouch(size_t index);

}  // namespace Platform::Input
