#pragma once
// What the pointer event system tells a handler about one pointer (a finger or the mouse).

#include <cstdint>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/math.h"

namespace Platform::UI {

class Graphic;

// What lies under a pointer: an interface graphic, or a collider seen from the main camera.
struct RaycastResult {
    Ref<Platform::GameObject> Target;  // null when nothing was hit
    Vector3 WorldPosition{0.f};
    Vector3 WorldNormal{0.f};
    float Distance = 0.f;              // along the ray; 0 for overlay canvases
    Vector2 ScreenPosition{0.f};
    bool IsInterface = false;          // a graphic of a canvas rather than a collider

    [[nodiscard]] bool IsValid() const { return !Target.IsNull(); }
};

class PointerEventData {
public:
    // Fingers keep their own ids (0 and up); the mouse is this one.
    static constexpr int32_t MousePointerId = -1;

    int32_t PointerId = MousePointerId;
    Vector2 Position{0.f};       // screen pixels, bottom-left origin
    Vector2 Delta{0.f};          // moved since the last frame
    Vector2 PressPosition{0.f};  // where the press began

    RaycastResult PointerCurrentRaycast;  // under the pointer this frame
    RaycastResult PointerPressRaycast;    // under the pointer when it was pressed

    Ref<Platform::GameObject> PointerEnter;    // the object the pointer is over
    Ref<Platform::GameObject> PointerPress;    // the object that took the press (gets up and click)
    Ref<Platform::GameObject> RawPointerPress; // what was hit at the press, handler or not
    // The object that gets the drag events. A begin-drag handler that sets it to null refuses the
    // drag: this pointer then gets no drag or end-drag events until it is pressed again.
    Ref<Platform::GameObject> PointerDrag;

    bool EligibleForClick = false;
    bool Dragging = false;
    // Whether the drag waits until the pointer has moved past the event system's threshold.
    bool UseDragThreshold = true;

    // The object under the pointer (what the current ray hit); null over nothing.
    [[nodiscard]] Platform::GameObject* ObjectUnderPointer() const { return PointerCurrentRaycast.Target.Get(); }
    [[nodiscard]] bool IsPointerMoving() const { return Delta.x != 0.f || Delta.y != 0.f; }
};

}  // namespace Platform::UI
