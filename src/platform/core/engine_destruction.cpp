// Destroy, DestroyImmediate and delayed destruction: callbacks first, memory at the end of the frame.
#include "platform/core/engine.h"

#include <algorithm>

namespace Platform {

// ---------------------------------------------------------------- destruction

void Engine::Destroy(Object* object, float delaySeconds) {
    if (object == nullptr || !object->IsAlive()) return;
    if (dynamic_cast<Transform*>(object) != nullptr) {
        Log::Error("Destroy: a Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    }
    if (delaySeconds > 0.f) {
        // The target is held through a Ref and stays untouched until RunDelayedDestroys finds it
        // due and calls Destroy again without a delay. At _time 10 with a delay of 2.5, Due is
        // 12.5.
        _delayedDestroy.push_back(DelayedDestroy{Ref<Object>(object), _time + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // The whole subtree is flagged at once, while its callbacks wait for FlushDestroyed.
        MarkDestroyed(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        c->_destroyed = true;
        c->ReleaseRefs();
    } else {
        // Plain objects (settings assets) have no frame to wait for.
        object->ReleaseRefs();
        return;
    }
    _pendingDestroy.push_back(object);
}

// Sets flags and releases refs down the subtree without running callbacks. The flags must be set
// before Sync runs, because they make it choose OnDisable over Awake or OnEnable.
void Engine::MarkDestroyed(GameObject& object) {
    object._destroyed = true;
    object.ReleaseRefs();
    for (auto& c : object._components) {
        c->_destroyed = true;
        c->ReleaseRefs();
    }
    for (auto& child : object._children) MarkDestroyed(*child);
}

// Runs the callbacks inside this call instead of waiting for FlushDestroyed. The memory still goes
// to the graveyard, so pointers held further up the call stack stay valid until FreeGraveyard.
void Engine::DestroyImmediate(Object* object) {
    if (object == nullptr) return;
    if (dynamic_cast<Transform*>(object) != nullptr) {
        Log::Error("DestroyImmediate: a Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    }
    // Drops an earlier Destroy request for the same object, so FlushDestroyed does not process it
    // a second time.
    std::erase(_pendingDestroy, object);
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // Detach clears the parent and SetSceneRecursive the scene, so an object with neither has
        // left the tree.
        if (go->_parent == nullptr && go->_scene == nullptr) return;  // already gone
        DestroyNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->_gameObject == nullptr) return;
        DestroyNow(*c);
    } else {
        object->ReleaseRefs();
    }
}

void Engine::RunDestroyCallbacks(GameObject& object) {
    // Refresh so every OnDisable runs, then OnDestroy for everything that woke.
    std::vector<GameObject*> all;
    // The tree is listed once up front, since callbacks may re-parent objects while both passes
    // walk it.
    CollectTree(object, all);
    for (GameObject* go : all) {
        // With this cleared, Sync cannot wake anything: it calls OnDisable where OnEnable had run
        // and stops the component's routines.
        go->_activeInHierarchy = false;
        // Callbacks may add or remove components, so the loop walks a copy and checks that each
        // one still belongs to this object.
        std::vector<Component*> components;
        for (auto& c : go->_components) components.push_back(c.get());
        for (Component* c : components)
            if (c->_gameObject == go) Sync(*c);
    }
    for (GameObject* go : all) {
        std::vector<Component*> components;
        for (auto& c : go->_components) components.push_back(c.get());
        for (Component* c : components) {
            if (c->_gameObject != go) continue;
            Unlist(*c);
            CancelInvokes(*c);
            // A component that never had Awake gets no OnDestroy either.
            if (c->_awakened) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
}

void Engine::DestroyNow(GameObject& object) {
    MarkDestroyed(object);
    RunDestroyCallbacks(object);
    // OnDestroy may have re-parented or destroyed it already.
    if (object._parent == nullptr && object._scene == nullptr) return;
    // Ownership is taken after the callbacks, from whichever parent or scene holds the object by
    // then.
    std::unique_ptr<GameObject> owned = Detach(object);
    if (owned) {
        SetSceneRecursive(*owned, nullptr);
        _deadObjects.push_back(std::move(owned));
    }
}

void Engine::DestroyNow(Component& component) {
    // Flagged first, so that Sync sees a component that is no longer live and runs OnDisable
    // before OnDestroy below.
    component._destroyed = true;
    component.ReleaseRefs();
    Sync(component);
    Unlist(component);
    CancelInvokes(component);
    if (component._awakened) Guard(component, "OnDestroy", [&] { component.OnDestroy(); });
    GameObject* go = component._gameObject;
    auto& list = go->_components;
    // Searched after OnDestroy, which may have changed the list. If the component is no longer in
    // it, there is nothing left to move.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) {
        _deadComponents.push_back(std::move(*it));
        list.erase(it);
    }
}

// Walks by index and re-reads the size, because callbacks can append and reallocate the list. If
// two entries are queued and the second one's OnDestroy queues a third, the loop goes on to index
// 2.
void Engine::FlushDestroyed() {
    // OnDestroy may destroy more; those are handled in this same pass.
    for (size_t i = 0; i < _pendingDestroy.size(); ++i) {
        Object* object = _pendingDestroy[i];
        if (auto* go = dynamic_cast<GameObject*>(object)) {
            if (go->_parent == nullptr && go->_scene == nullptr) continue;
            DestroyNow(*go);
        } else if (auto* c = dynamic_cast<Component*>(object)) {
            if (c->_gameObject->_scene == nullptr) continue;  // went with its object
            DestroyNow(*c);
        }
    }
    _pendingDestroy.clear();
}

void Engine::FreeGraveyard() {
    // Freeing runs destructors only; no callbacks, so nothing new lands here meanwhile.
    _deadComponents.clear();
    _deadObjects.clear();
}

void Engine::RunDelayedDestroys() {
    if (_delayedDestroy.empty()) return;
    // Due targets are gathered first and destroyed once erase_if has finished, so Destroy does not
    // run in the middle of editing the list.
    std::vector<Object*> due;
    std::erase_if(_delayedDestroy, [&](const DelayedDestroy& d) {
        Object* target = d.Target.RawObject();
        if (target == nullptr) return true;
        // The slack lets an entry whose Due lies a hair past _time count as due now.
        if (d.Due <= _time + kClockSlack) {
            due.push_back(target);
            return true;
        }
        return false;
    });
    for (Object* target : due) Destroy(target, 0.f);
}

}  // namespace Platform
