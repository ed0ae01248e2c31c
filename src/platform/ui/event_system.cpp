/*
 * Turns polled touches and the mouse into enter, exit, press, drag and click calls on interface
 * and world objects. Process is the per-frame entry: it polls the input, updates the canvases and
 * passes each pointer to ProcessPointer, which raycasts and then runs EnterExit, Press, Drag and
 * Release in that order. A PointerState carries a pointer's press and hover chain from one frame
 * to the next. Pointers that disappear, or that are alive when the system is disabled, are closed
 * through End.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/input/input_module.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/physics_raycaster.h"
#include "platform/ui/internal/execute_events.h"
#include "platform/ui/graphic.h"
#include "platform/ui/graphic_raycaster.h"

namespace Platform::UI {

thread_local EventSystem* EventSystem::s_current = nullptr;

EventSystem::EventSystem() : _world(std::make_unique<PhysicsRaycaster>()) {
    _pointers.reserve(8);
    _hoverScratch.reserve(16);
    // The newest system on a thread becomes the current one.
    s_current = this;
}

EventSystem::~EventSystem() {
    // Only the current system clears the pointer, so destroying an older one leaves its successor
    // in place.
    if (s_current == this) s_current = nullptr;
}

EventSystem* EventSystem::Current() { return s_current; }

void EventSystem::SetDragThreshold(float pixels) {
    // The negated test refuses NaN along with negative values; zero is allowed.
    if (!(pixels >= 0.f)) {
        Log::Error(Format("EventSystem: drag threshold |{0}| refused, it must not be negative", pixels));
        return;
    }
    _dragThreshold = pixels;
}

void EventSystem::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!enabled) {
        // Handlers hear the end of presses and hovers before the states are dropped, so no control
        // stays pressed.
        for (PointerState& state : _pointers) End(state);
        _pointers.clear();
    }
}

void EventSystem::Update(float, float) { Canvas::UpdateCanvases(); }

const PointerEventData* EventSystem::FindPointer(int32_t pointerId) const {
    for (const PointerState& state : _pointers)
        if (state.Data.PointerId == pointerId) return &state.Data;
    return nullptr;
}

bool EventSystem::IsPointerOverInterface(int32_t pointerId) const {
    const PointerEventData* data = FindPointer(pointerId);
    // An unknown pointer and one over a world object both count as not over the interface.
    return data != nullptr && data->PointerCurrentRaycast.IsValid() && data->PointerCurrentRaycast.IsInterface;
}

bool EventSystem::IsAnyPointerOverInterface() const {
    return std::any_of(_pointers.begin(), _pointers.end(), [](const PointerState& s) {
        return s.Data.PointerCurrentRaycast.IsValid() && s.Data.PointerCurrentRaycast.IsInterface;
    });
}

bool EventSystem::Raycast(const Vector2& screenPoint, RaycastResult& result) const {
    // The result is reset first because Process reuses the same structure each frame, and a miss
    // must not keep the old target.
    result = RaycastResult{};
    result.ScreenPosition = screenPoint;
    // The interface is asked first and its hit ends the search, so it covers world objects
    // whatever their distance.
    if (InterfaceHit hit; GraphicRaycaster::Raycast(screenPoint, hit)) {
        result.Target = &hit.Target->GetGameObject();
        result.WorldPosition = hit.WorldPosition;
        // The normal is the reverse of the object's forward direction.
        result.WorldNormal = -(hit.Target->GetTransform().Rotation() * Math::Forward);
        result.Distance = hit.Distance;
        result.IsInterface = true;
        return true;
    }
    if (_world == nullptr) return false;
    const Camera* camera = Camera::Main();
    if (camera == nullptr || !camera->ContainsScreenPoint(screenPoint)) return false;
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    // A layer must be in both masks, so objects the camera does not draw cannot be hit.
    const LayerMask mask{_worldMask.Value & camera->CullingMask()};
    WorldHit hit;
    // The reach is the depth between the clip planes: near 1 and far 100 give 99. A hit without an
    // object counts as a miss.
    if (!_world->Raycast(ray, camera->FarClipPlane() - camera->NearClipPlane(), mask, hit) || hit.Object == nullptr)
        return false;
    result.Target = hit.Object;
    result.WorldPosition = hit.Point;
    result.WorldNormal = hit.Normal;
    result.Distance = hit.Distance;
    return true;
}

EventSystem::PointerState& EventSystem::StateFor(int32_t pointerId) {
    for (PointerState& state : _pointers)
        if (state.Data.PointerId == pointerId) return state;
    // Adding a state can move the vector's storage, so a reference from an earlier call must not
    // be kept across this one.
    PointerState& state = _pointers.emplace_back();
    state.Data.PointerId = pointerId;
    return state;
}

void EventSystem::Process() {
    if (!_enabled) return;
    Input::InputModule* input = Input::InputModule::Current();
    if (input == nullptr) return;
    // Input is polled before it is read, and canvases are updated before the raycasts so that
    // these test the current layout.
    input->Poll();
    Canvas::UpdateCanvases();

    // Each pointer still present is marked again below; the unmarked ones are ended and erased
    // after the loops.
    for (PointerState& state : _pointers) state.Seen = false;
    // Fingers do not hover: they enter what they press and leave it when they lift.
    for (const Input::Touch& touch : input->Touches()) {
        PointerState& state = StateFor(touch.FingerId);
        state.Seen = true;
        const bool pressed = touch.Phase == Input::TouchPhase::Began;
        const bool canceled = touch.Phase == Input::TouchPhase::Canceled;
        // A cancelled touch is released like a lifted one, but Release then gives no click.
        const bool released = canceled || touch.Phase == Input::TouchPhase::Ended;
        if (!pressed && !state.Down) continue;  // a finger whose press ended earlier
        ProcessPointer(state, touch.Position, pressed, released, canceled, false);
    }
    // While touches drive the mouse, its state is not marked, so an existing mouse pointer is
    // ended below.
    if (!input->MouseDrivenByTouch()) {
        PointerState& state = StateFor(PointerEventData::MousePointerId);
        state.Seen = true;
        ProcessPointer(state, input->MousePosition(), input->GetMouseButtonDown(Input::MouseButton::Left),
                       input->GetMouseButtonUp(Input::MouseButton::Left), false, true);
    }
    // Pointers that vanished without lifting (the mouse handing over to a finger) end quietly.
    for (PointerState& state : _pointers)
        if (!state.Seen) End(state);
    std::erase_if(_pointers, [](const PointerState& s) { return !s.Seen; });
}

void EventSystem::ProcessPointer(PointerState& state, const Vector2& position, bool pressed, bool released,
                                 bool canceled, bool hovers) {
    PointerEventData& data = state.Data;
    // The first sighting and each new press give a zero delta; otherwise a finger landing far from
    // the last position would count as a jump.
    data.Delta = state.Known && !pressed ? position - data.Position : Vector2(0.f);
    data.Position = position;
    state.Known = true;
    (void)Raycast(position, data.PointerCurrentRaycast);
    GameObject* over = data.PointerCurrentRaycast.Target.Get();

    // The order matters to handlers: they hear enter before down, and up before exit. A press and
    // release within one frame passes through all the steps.
    if (pressed || hovers || state.Down) EnterExit(state, over);
    if (pressed) Press(state);
    if (state.Down) Drag(state);
    if (released && state.Down) Release(state, canceled);
    // A lifted finger leaves everything it entered, while the mouse goes on hovering.
    if (released && !hovers) EnterExit(state, nullptr);
}

void EventSystem::Press(PointerState& state) {
    PointerEventData& data = state.Data;
    GameObject* over = data.PointerCurrentRaycast.Target.Get();
    data.EligibleForClick = true;
    data.Dragging = false;
    // Set before the handlers run, since a drag handler may turn it off for this press.
    data.UseDragThreshold = true;
    data.PressPosition = data.Position;
    data.PointerPressRaycast = data.PointerCurrentRaycast;
    state.Down = true;

    GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that only clicks still takes the press, so its click can be matched on release.
    if (press == nullptr) press = ExecuteEvents::FindHandler<IPointerClickHandler>(over);
    data.PointerPress = press;
    data.RawPointerPress = over;
    // The drag target is searched apart from the press target, so pressing a button inside a
    // draggable list can press the button and drag the list.
    data.PointerDrag = ExecuteEvents::FindHandler<IDragHandler>(over);
    if (GameObject* drag = data.PointerDrag.Get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, "OnInitializePotentialDrag", [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::Drag(PointerState& state) {
    PointerEventData& data = state.Data;
    // The target is fetched from its reference each frame, and the drag stops quietly once it is
    // gone.
    GameObject* target = data.PointerDrag.Get();
    if (target == nullptr) return;
    if (!data.Dragging) {
        const Vector2 moved = data.Position - data.PressPosition;
        // Squared lengths are compared, which needs no root. With a threshold of 10, a move of (6,
        // 7) gives 85 against 100 and waits, while (6, 8) gives 100 and starts the drag.
        if (data.UseDragThreshold && glm::dot(moved, moved) < _dragThreshold * _dragThreshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(target, "OnBeginDrag",
                                                  [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // Read again because a begin handler can clear PointerDrag to refuse the drag.
        target = data.PointerDrag.Get();
        if (target == nullptr) return;  // refused: no drag for this press
        data.Dragging = true;
        // When another object takes the drag, the pressed one gets its up call now and loses its
        // click. An object that is both pressed and dragged keeps the press and can still be
        // clicked.
        if (GameObject* press = data.PointerPress.Get(); press != nullptr && press != target) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.EligibleForClick = false;
            data.PointerPress = nullptr;
        }
    }
    // The first drag call can follow the begin call in the same frame; a pointer held still sends
    // none.
    if (data.IsPointerMoving())
        ExecuteEvents::Execute<IDragHandler>(target, "OnDrag", [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(PointerState& state, bool canceled) {
    PointerEventData& data = state.Data;
    GameObject* press = data.PointerPress.Get();
    ExecuteEvents::Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    const GameObject* clickTarget = ExecuteEvents::FindHandler<IPointerClickHandler>(data.ObjectUnderPointer());
    // A click needs the press and the release to resolve to the same click handler. Pressing one
    // button, sliding to another and lifting there clicks neither.
    if (!canceled && data.EligibleForClick && press != nullptr && press == clickTarget)
        ExecuteEvents::Execute<IPointerClickHandler>(press, "OnPointerClick",
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    // A press that never became a drag gets no end call.
    if (GameObject* drag = data.PointerDrag.Get(); drag != nullptr && data.Dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    // The press fields are cleared only after the handlers have run, since these receive the same
    // data and may read them.
    data.EligibleForClick = false;
    data.Dragging = false;
    data.PointerPress = nullptr;
    data.RawPointerPress = nullptr;
    data.PointerDrag = nullptr;
    state.Down = false;
}

// Moves the hover chain, kept from the deepest object up to its ancestors, over to a new target.
// With chain C, B, A and a new target D whose parent is B, B is the common object: C gets an exit,
// D an enter, and the chain becomes D, B, A.
void EventSystem::EnterExit(PointerState& state, GameObject* over) {
    PointerEventData& data = state.Data;
    // A hovered object that was destroyed meanwhile just leaves the chain.
    std::erase_if(state.Hovered, [](const Ref<GameObject>& r) { return r.IsNull(); });
    // A null target alone does not mean there is nothing to do: if the hovered object was
    // destroyed, PointerEnter reads as null while its ancestors still wait for their exit.
    if (data.PointerEnter.Get() == over && (over != nullptr || state.Hovered.empty())) return;

    // The nearest object above (or at) the new one that is already hovered stays hovered.
    const GameObject* common = nullptr;
    for (const GameObject* go = over; go != nullptr && common == nullptr; go = go->Parent())
        for (const Ref<GameObject>& hovered : state.Hovered)
            if (hovered.Get() == go) common = go;

    // Leave what is no longer under the pointer, deepest first.
    size_t kept = 0;
    while (kept < state.Hovered.size() && state.Hovered[kept].Get() != common) ++kept;
    // Without a common object kept covers the whole chain, so everything hovered is left.
    for (size_t i = 0; i < kept; ++i)
        ExecuteEvents::Execute<IPointerExitHandler>(state.Hovered[i].Get(), "OnPointerExit",
                                                    [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    // Changed between the two loops, so exit handlers still see the old object and enter handlers
    // the new one.
    data.PointerEnter = over;

    // Enter what is newly under it, deepest first, and keep the chain deepest first.
    _hoverScratch.clear();
    for (GameObject* go = over; go != nullptr && go != common; go = go->Parent()) {
        _hoverScratch.emplace_back(go);
        ExecuteEvents::Execute<IPointerEnterHandler>(go, "OnPointerEnter",
                                                     [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
    // The part from the common object upwards is carried over without calls. Swapping hands the
    // old storage to the scratch list for the next use.
    for (size_t i = kept; i < state.Hovered.size(); ++i) _hoverScratch.push_back(state.Hovered[i]);
    state.Hovered.swap(_hoverScratch);
}

void EventSystem::End(PointerState& state) {
    // Released as cancelled, so the press ends without a click, and before the exits, as in a
    // normal lift.
    if (state.Down) Release(state, true);
    EnterExit(state, nullptr);
}

}  // namespace Platform::UI
