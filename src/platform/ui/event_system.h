#pragma once
// The pointer event system. Every frame, after input is read, each finger (and the mouse, when no
// finger drives it) is one pointer: it finds what is under it (interface graphics first, the
// top-most raycast target; else a ray from the main camera into the colliders of the world
// raycaster), and delivers enter / exit, down / up / click and begin-drag / drag / end-drag to the
// components that handle them on the hit object or the nearest of its ancestors.
//
// A drag goes to the first object from the pressed one upwards that handles drags. It begins when
// the pointer has moved DragThreshold pixels from the press (at once if the potential-drag handler
// turned the threshold off); the frame it begins also delivers a drag if the pointer moved. A drag
// takes the press from another object, which then gets its up and no click. A click needs the
// release over the object that took the press.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/world_raycaster.h"

namespace Platform::UI {

class EventSystem final : public EngineModule {
public:
    EventSystem();
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The event system of the running engine (the latest one made); null when there is none.
    [[nodiscard]] static EventSystem* Current();

    // Where pointers look after the interface; null leaves only the interface.
    void SetWorldRaycaster(std::unique_ptr<WorldRaycaster> raycaster) { _world = std::move(raycaster); }
    [[nodiscard]] WorldRaycaster* GetWorldRaycaster() const { return _world.get(); }
    // Layers the world ray may hit (also limited to the main camera's culling mask); all but
    // "Ignore Raycast" by default.
    [[nodiscard]] LayerMask WorldEventMask() const { return _worldMask; }
    void SetWorldEventMask(LayerMask mask) { _worldMask = mask; }
    // Screen pixels a pressed pointer must move before a drag begins.
    [[nodiscard]] float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels);
    // A disabled event system ends every pointer (no clicks) and delivers nothing.
    [[nodiscard]] bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);

    void PollEvents() override { Process(); }
    // Re-places canvases after the frame's updates, so what is drawn matches what was moved.
    void Update(float deltaTime, float unscaledDeltaTime) override;

    // One pass over the pointers now; PollEvents does this once a frame.
    void Process();
    // What lies under a screen point, interface first; false over nothing.
    [[nodiscard]] bool Raycast(const Vector2& screenPoint, RaycastResult& result) const;

    // The last event data of a pointer that is down or hovering; null otherwise.
    [[nodiscard]] const PointerEventData* FindPointer(int32_t pointerId) const;
    // Whether that pointer is over an interface graphic (so a tap there is not meant for the world).
    [[nodiscard]] bool IsPointerOverInterface(int32_t pointerId) const;
    // Whether any pointer is.
    [[nodiscard]] bool IsAnyPointerOverInterface() const;

private:
    struct PointerState {
        PointerEventData Data;
        std::vector<Ref<GameObject>> Hovered;  // objects that got enter, deepest first
        bool Known = false;                    // has a position from an earlier frame
        bool Down = false;
        bool Seen = false;
    };

    PointerState& StateFor(int32_t pointerId);
    void ProcessPointer(PointerState& state, const Vector2& position, bool pressed, bool released, bool canceled,
                        bool hovers);
    void Press(PointerState& state);
    void Drag(PointerState& state);
    void Release(PointerState& state, bool canceled);
    void EnterExit(PointerState& state, GameObject* over);
    void End(PointerState& state);

    static thread_local EventSystem* s_current;

    std::unique_ptr<WorldRaycaster> _world;
    LayerMask _worldMask{~(1u << 2)};
    float _dragThreshold = 10.f;
    bool _enabled = true;
    std::vector<PointerState> _pointers;
    std::vector<Ref<GameObject>> _hoverScratch;
};

}  // namespace Platform::UI
