#pragma once
// A thing in a scene: a name, a tag, a layer, an active flag, a Transform and components.
// Roots are owned by their scene, children by their parent.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace Platform {

class Scene;

class GameObject final : public Object {
public:
    // A new active object at the root of the active scene (or under `parent`).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
    // Created inactive: nothing wakes until it is activated (how content is assembled).
    static GameObject& CreateInactive(std::string name = "GameObject", Transform* parent = nullptr);

    ~GameObject() override;

    // Active objects only, in scene and hierarchy order.
    [[nodiscard]] static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // The first active object with this name; null when none.
    [[nodiscard]] static GameObject* Find(std::string_view name);
    GameObject(const GameObject&) = delete;

    [[nodiscard]] const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    [[nodiscard]] const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag);
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return _tag == tag; }
    // 0..31; values outside are refused with an error line.
    [[nodiscard]] int32_t Layer() const { return _layer; }
    void SetLayer(int32_t layer);
    // Goes up whenever any object of this thread is given a tag or a layer: what was worked out
    // from tags and layers holds while it stays the same.
    [[nodiscard]] static uint64_t TagAndLayerChanges();

    [[nodiscard]] bool ActiveSelf() const { return _activeSelf; }
    [[nodiscard]] bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    [[nodiscard]] Transform& GetTransform() const { return *_transform; }
    [[nodiscard]] Scene* GetScene() const { return _scene; }
    // "Root/Child/Leaf", for log lines.
    [[nodiscard]] std::string Path() const;

    // Adds a component; on an active object it wakes (Awake, OnEnable) before this returns.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        Attach(std::move(owned));
        return component;
    }
    // Adds an already built component (content loading); returns it.
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (const auto& c : _components)
            if (!c->_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : _components)
            if (!c->_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        return found;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            for (T* t : go.GetComponents<T>()) found.push_back(t);
            return true;
        });
        return found;
    }
    // This object, then its parents.
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const GameObject* go = this; go != nullptr; go = go->_parent)
            if (T* t = go->GetComponent<T>()) return t;
        return nullptr;
    }

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    [[nodiscard]] GameObject* Parent() const { return _parent; }
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }

    // Calls visit(object) depth first from this object while it returns true; skips inactive
    // subtrees unless includeInactive. Returns false when the walk was cut short.
    template <class F>
    bool VisitHierarchy(bool includeInactive, F&& visit) const {
        if (!includeInactive && !_activeInHierarchy) return true;
        if (_destroyed) return true;
        if (!visit(*this)) return false;
        for (const auto& child : _children)
            if (!child->VisitHierarchy(includeInactive, visit)) return false;
        return true;
    }

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;

    GameObject(std::string name, bool active);
    Component& Attach(std::unique_ptr<Component> component);

    std::string _name;
    std::string _tag = "Untagged";
    int32_t _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyed = false;
    bool _keepAlive = false;  // marked to survive single scene loads
    Transform* _transform = nullptr;
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<Component>> _components;  // the Transform first
    std::vector<std::unique_ptr<GameObject>> _children;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

}  // namespace Platform
