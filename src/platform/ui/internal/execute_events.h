#pragma once
// Delivering one pointer event to the components that handle it.

#include <array>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"

namespace Platform::UI::ExecuteEvents {

template <class Handler>
[[nodiscard]] bool Handles(const GameObject& object) {
    for (const auto& component : object.Components())
        if (component->IsActiveAndEnabled() && dynamic_cast<Handler*>(component.get()) != nullptr) return true;
    return false;
}

// The first object from `start` upwards with an enabled component handling the event; null when none.
template <class Handler>
[[nodiscard]] GameObject* FindHandler(GameObject* start) {
    for (GameObject* go = start; go != nullptr; go = go->Parent())
        if (go->ActiveInHierarchy() && Handles<Handler>(*go)) return go;
    return nullptr;
}

// Calls `call(handler)` on every enabled handling component of `target`, each guarded so a
// throwing handler is logged and the others still run. Returns whether any ran.
template <class Handler, class F>
bool Execute(GameObject* target, const char* callback, F&& call) {
    if (target == nullptr || !target->ActiveInHierarchy()) return false;
    // Refs, because a handler may destroy its neighbours; no allocation for the usual handful.
    constexpr size_t kMost = 16;
    std::array<Ref<Component>, kMost> found;
    size_t count = 0;
    for (const auto& component : target->Components()) {
        if (!component->IsActiveAndEnabled() || dynamic_cast<Handler*>(component.get()) == nullptr) continue;
        if (count == kMost) {
            Log::Warning(Format("Pointer events: '{0}' has more than |{1}| handlers of one kind; the rest are skipped",
                                target->Path(), kMost));
            break;
        }
        found[count++] = component.get();
    }
    Engine& engine = Engine::Current();
    for (size_t i = 0; i < count; ++i) {
        Component* c = found[i].Get();
        if (c == nullptr || !c->IsActiveAndEnabled()) continue;
        engine.Guard(*c, callback, [&] { call(*dynamic_cast<Handler*>(c)); });
    }
    return count > 0;
}

// FindHandler, then Execute there; the object that handled it, null when none did.
template <class Handler, class F>
GameObject* ExecuteHierarchy(GameObject* start, const char* callback, F&& call) {
    GameObject* target = FindHandler<Handler>(start);
    if (target != nullptr) Execute<Handler>(target, callback, call);
    return target;
}

}  // namespace Platform::UI::ExecuteEvents
