// Instantiate: a hierarchy copied component by component, its inner Refs re-pointed.
#include "platform/core/engine.h"

#include "platform/core/internal/clone_scope.h"

namespace Platform {

// ---------------------------------------------------------------- cloning

std::unique_ptr<GameObject> Engine::CloneTree(const GameObject& original, Detail::CloneScope& scope,
                                              const Component* match, Component** matchClone) {
    // The new object already has its own Transform, so that one is filled in below, and the
    // component loop skips the original's.
    auto clone = std::unique_ptr<GameObject>(new GameObject(original._name, original._activeSelf));
    clone->_tag = original._tag;
    clone->_layer = original._layer;
    // Each original is paired with its copy, which is what Repoint needs to turn references inside
    // the hierarchy towards the clone.
    scope.Map(&original, clone.get());

    const Transform& from = *original._transform;
    Transform& to = *clone->_transform;
    to._localPosition = from._localPosition;
    to._localRotation = from._localRotation;
    to._localScale = from._localScale;
    scope.Map(&from, &to);

    for (const auto& c : original._components) {
        if (c.get() == &from || c->_destroyed) continue;
        std::unique_ptr<Component> copy = c->CloneComponent();
        if (!copy) {
            Log::Error(Format("Instantiate: component {0} on '{1}' cannot be copied; the clone goes without it",
                              c->TypeName(), original.Path()));
            continue;
        }
        scope.Map(c.get(), copy.get());
        if (c.get() == match && matchClone != nullptr) *matchClone = copy.get();
        copy->_gameObject = clone.get();
        clone->_components.push_back(std::move(copy));
    }
    for (const auto& child : original._children) {
        if (child->_destroyed) continue;
        auto childClone = CloneTree(*child, scope, match, matchClone);
        childClone->_parent = clone.get();
        clone->_children.push_back(std::move(childClone));
    }
    return clone;
}

// Parent first: an object's components are registered before those of its children, in stored
// order.
void Engine::RegisterTree(GameObject& object) {
    for (auto& c : object._components) Register(*c);
    for (auto& child : object._children) RegisterTree(*child);
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays,
                                const Vector3* position, const Quaternion* rotation, const Component* match,
                                Component** matchClone) {
    std::unique_ptr<GameObject> clone;
    {
        Detail::CloneScope scope;
        clone = CloneTree(original, scope, match, matchClone);
        // Has to wait for the whole tree, because a component may refer to an object copied after
        // it. The scope then closes before the clone is placed or activated.
        scope.Repoint();
    }
    // Stays valid after the move below, which hands over ownership without moving the object
    // itself.
    GameObject& root = *clone;
    root._name += "(Clone)";
    // Taken from the original because the clone's copied local values would mean another place
    // under another parent. An original at local x 2 under a parent at x 3 stands at 5; its clone
    // at a scene root would otherwise land at 2.
    const Vector3 worldPosition = original._transform->Position();
    const Quaternion worldRotation = original._transform->Rotation();

    // A destroyed parent counts as none: the clone goes to the root of the active scene and keeps
    // the world pose, even with worldPositionStays false.
    if (parent != nullptr && parent->GetGameObject()._destroyed) parent = nullptr;
    if (parent != nullptr) {
        Adopt(std::move(clone), &parent->GetGameObject(), *parent->GetGameObject()._scene);
    } else {
        Adopt(std::move(clone), nullptr, ActiveScene());
    }
    // An explicit pose needs both position and rotation. With a parent, no such pose and
    // worldPositionStays false, the copied local values stand.
    if (position != nullptr && rotation != nullptr) {
        root._transform->SetPositionAndRotation(*position, *rotation);
    } else if (parent == nullptr || worldPositionStays) {
        root._transform->SetPositionAndRotation(worldPosition, worldRotation);
    }
    // Registration and activation come last, so that they find the clone already under its parent
    // and in its final pose.
    RegisterTree(root);
    RefreshActive(root);
    return root;
}

GameObject& Engine::InstantiateInto(const GameObject& original, Scene& scene, GameObject* parent, bool active) {
    std::unique_ptr<GameObject> clone;
    {
        Detail::CloneScope scope;
        clone = CloneTree(original, scope, nullptr, nullptr);
        scope.Repoint();
    }
    GameObject& root = *clone;
    // Replaces the copied flag before RefreshActive looks at it. Unlike Instantiate, this keeps
    // the original's name and local pose.
    root._activeSelf = active;
    // A given parent decides the scene, and the scene argument then goes unused.
    Adopt(std::move(clone), parent, parent != nullptr ? *parent->_scene : scene);
    RegisterTree(root);
    RefreshActive(root);
    return root;
}

}  // namespace Platform
