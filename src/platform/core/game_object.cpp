/*
 * Builds game objects, changes their tag, layer and active flag, and attaches components.
 * Creation, tag search, activation and component registration go through the current Engine, while
 * the object keeps its own fields, children and components. Tag and layer writes also raise one
 * counter per thread, which lets results derived from them be checked cheaply.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"

namespace Platform {

namespace {

uint64_t& TagAndLayerCount() {
    thread_local uint64_t count = 0;
    return count;
}

}  // namespace

uint64_t GameObject::TagAndLayerChanges() { return TagAndLayerCount(); }

void GameObject::SetTag(std::string tag) {
    _tag = std::move(tag);
    // Goes up even when the same tag is set again, which costs a needless recalculation but never
    // leaves a stale result.
    ++TagAndLayerCount();
}

GameObject::GameObject(std::string name, bool active) : _name(std::move(name)), _activeSelf(active) {
    auto transform = std::make_unique<Transform>();
    _transform = transform.get();
    _transform->_gameObject = this;
    // Added directly because Attach refuses a Transform; this also puts it first in the list.
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children first, then own components, so nothing below outlives what it belongs to.
    _children.clear();
    _components.clear();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return Engine::Current().CreateGameObject(std::move(name), parent, true);
}

GameObject& GameObject::CreateInactive(std::string name, Transform* parent) {
    return Engine::Current().CreateGameObject(std::move(name), parent, false);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return Engine::Current().FindGameObjectsWithTag(tag);
}

GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    Engine::Current().ForEachScene([&](const Scene& scene) {
        for (GameObject* root : scene.GetRootGameObjects()) {
            // This return leaves only the current scene's callback; later scenes are still visited
            // but stop at their first root.
            if (found != nullptr) return;
            root->VisitHierarchy(false, [&](const GameObject& go) {
                if (go._name != name) return true;
                found = const_cast<GameObject*>(&go);
                return false;
            });
        }
    });
    return found;
}

void GameObject::SetLayer(int32_t layer) {
    if (layer < 0 || layer > 31) {
        Log::Error(Format("GameObject: layer {0} of '{1}' is out of range 0..31", layer, Path()));
        return;
    }
    _layer = layer;
    ++TagAndLayerCount();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    // A destroyed object keeps the new flag, but the engine is not asked to wake or disable
    // anything.
    if (_destroyed) return;
    Engine::Current().RefreshActive(*this);
}

std::string GameObject::Path() const {
    if (_parent == nullptr) return _name;
    return _parent->Path() + "/" + _name;
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    if (dynamic_cast<Transform*>(&c) != nullptr) {
        Log::Error(Format("AddComponent: '{0}' already has its Transform", Path()));
        return *_transform;
    }
    // Component::GetComponent follows this pointer without a check, so it is set before Sync can
    // wake the component.
    c._gameObject = this;
    _components.push_back(std::move(component));
    Engine& engine = Engine::Current();
    engine.Register(c);
    // On an inactive object the component is registered only.
    if (_activeInHierarchy && !_destroyed) engine.Sync(c);
    return c;
}

}  // namespace Platform
