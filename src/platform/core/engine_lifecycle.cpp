// Awake, OnEnable, OnDisable and Start: components follow their objects' active state.
#include "platform/core/engine.h"

#include "platform/core/assert.h"

namespace Platform {

// ---------------------------------------------------------------- lifecycle

void Engine::Register(Component& component) {
    const uint32_t calls = component.FrameCallbacks();
    const uint32_t bits[3] = {CallsUpdate, CallsLateUpdate, CallsFixedUpdate};
    for (int list = 0; list < 3; ++list) {
        // A slot of 0 or more means the component is already in that list, so registering twice
        // adds no second entry. The slot remembers the index, which spares Unlist a search.
        if ((calls & bits[list]) == 0 || component._slot[list] >= 0) continue;
        component._slot[list] = static_cast<int32_t>(_lists[list].size());
        _lists[list].push_back(&component);
    }
}

void Engine::Unlist(Component& component) {
    for (int list = 0; list < 3; ++list) {
        const int32_t slot = component._slot[list];
        if (slot < 0) continue;
        Component*& entry = _lists[list][static_cast<size_t>(slot)];
        IRONVALE_ASSERT(entry == &component, "a component's slot in a frame list points elsewhere");
        // The entry becomes a hole instead of being erased, because erasing would shift later
        // entries and make their stored slots wrong.
        entry = nullptr;
        component._slot[list] = -1;
        ++_listHoles[list];
    }
}

// Brings one component in line with its object's state, calling just the callbacks that are due.
// Each flag is set before its callback, so a nested Sync does not repeat it.
void Engine::Sync(Component& c) {
    GameObject& go = *c._gameObject;
    // A lambda, so the state is read again after Awake, which may deactivate or destroy the
    // object.
    auto live = [&] { return go._activeInHierarchy && !go._destroyed && !c._destroyed; };
    if (live() && !c._awakened) {
        c._awakened = true;
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    // Awake depends on the object alone; a disabled component still wakes but gets no OnEnable.
    const bool shouldRun = live() && c._enabled;
    if (shouldRun && !c._onEnableCalled) {
        c._onEnableCalled = true;
        // Start is queued for RunStarts, once, however often the component is toggled before then.
        if (!c._started && !c._startQueued) {
            c._startQueued = true;
            _pendingStart.emplace_back(&c);
        }
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    } else if (!shouldRun && c._onEnableCalled) {
        c._onEnableCalled = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
    // Routines belong to an active object; disabling only the component leaves them running.
    if (!go._activeInHierarchy || go._destroyed || c._destroyed) StopAllRoutines(c);
}

void Engine::CollectActivationChanges(GameObject& object, std::vector<GameObject*>& changed) {
    const bool parentActive = object._parent == nullptr || object._parent->_activeInHierarchy;
    // Objects in a scene that holds prototypes stay inactive whatever their own flag says, so
    // their components do not wake.
    const bool inert = object._scene != nullptr && object._scene->_holdsPrototypes;
    const bool nowActive = object._activeSelf && parentActive && !object._destroyed && !inert;
    // Children depend on this result, so an unchanged object ends the descent. An active child
    // under an inactive parent stays inactive when its own flag is flipped.
    if (nowActive == object._activeInHierarchy) return;
    object._activeInHierarchy = nowActive;
    changed.push_back(&object);
    for (auto& child : object._children) CollectActivationChanges(*child, changed);
}

void Engine::RefreshActive(GameObject& root) {
    std::vector<GameObject*> changed;
    // The flags of the whole subtree are updated before the first callback, so callbacks see the
    // final state and not a half-changed tree.
    CollectActivationChanges(root, changed);
    // Callbacks may change the tree; objects stay in memory until the graveyard is emptied at the
    // end of the frame, and every step below re-checks the state it acts on.
    for (GameObject* go : changed) {
        std::vector<Component*> components;
        components.reserve(go->_components.size());
        for (auto& c : go->_components) components.push_back(c.get());
        for (Component* c : components)
            if (c->_gameObject == go) Sync(*c);
    }
}

void Engine::RunStarts() {
    // Start may enable further components and append to this list; the index loop reaches them in
    // the same pass.
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Component* c = _pendingStart[i].Get();
        if (c == nullptr) continue;
        // Cleared even when Start is skipped below, so a component disabled before its Start is
        // queued again at its next OnEnable.
        c->_startQueued = false;
        if (c->_started || !c->_onEnableCalled || c->_destroyed) continue;
        c->_started = true;
        Guard(*c, "Start", [c] { c->Start(); });
    }
    _pendingStart.clear();
}

void Engine::ActivateTogether(const std::vector<GameObject*>& objects, const std::vector<bool>& active) {
    std::vector<Ref<GameObject>> woken;
    for (size_t i = 0; i < objects.size() && i < active.size(); ++i) {
        if (objects[i] == nullptr || objects[i]->_destroyed) continue;
        // All own flags are set before anything wakes, so the first Awake already finds the
        // others' flags in place.
        objects[i]->_activeSelf = active[i];
        // Held as Refs, since callbacks of an earlier object may destroy a later one.
        woken.emplace_back(objects[i]);
    }
    for (auto& ref : woken)
        if (GameObject* object = ref.Get()) RefreshActive(*object);
}

}  // namespace Platform
