// Scenes, and objects created in them, moved between them and found in them.
#include "platform/core/engine.h"

#include <algorithm>

namespace Platform {

// ---------------------------------------------------------------- scenes

Scene& Engine::CreateScene(std::string name, std::string path, int32_t buildIndex) {
    // Scenes are held by unique_ptr, so the returned reference stays valid when the list grows.
    _scenes.push_back(std::make_unique<Scene>(std::move(name), std::move(path), buildIndex));
    Scene& scene = *_scenes.back();
    if (_activeScene == nullptr) _activeScene = &scene;
    return scene;
}

Scene& Engine::ActiveScene() {
    // Creates a scene on demand, so callers get one even when none exists or the last was
    // unloaded.
    if (_activeScene == nullptr) _activeScene = &CreateScene("Untitled");
    return *_activeScene;
}

void Engine::SetActiveScene(Scene& scene) {
    if (&scene == _keepAliveScene.get()) {
        Log::Error("Scenes: the keep-alive scene cannot be the active scene");
        return;
    }
    _activeScene = &scene;
}

// Tells the modules while the scene's objects still exist, destroys the objects in rounds, then
// removes the scene from the list.
void Engine::UnloadScene(Scene& scene) {
    if (&scene == _keepAliveScene.get()) {
        Log::Error("Scenes: the keep-alive scene cannot be unloaded");
        return;
    }
    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->SceneUnloading(scene);
    // OnDestroy may create objects in this scene again; keep going until it is empty.
    for (int guard = 0; guard < 64 && !scene._roots.empty(); ++guard) {
        // A copy of the roots, because callbacks may add to or remove from the scene's own list.
        const std::vector<GameObject*> roots = scene.GetRootGameObjects();
        for (GameObject* root : roots) {
            if (root->_scene != &scene || root->_parent != nullptr) continue;  // moved away meanwhile
            // The object is destroyed right here, so a request queued by an earlier Destroy must
            // go.
            std::erase(_pendingDestroy, static_cast<Object*>(root));
            MarkDestroyed(*root);
            RunDestroyCallbacks(*root);
        }
        // Everything still at this scene's root goes in one move, not one search each.
        std::vector<std::unique_ptr<GameObject>> leaving = std::move(scene._roots);
        // A moved-from vector has no guaranteed content, so it is emptied before survivors are put
        // back.
        scene._roots.clear();
        for (auto& root : leaving) {
            if (root->_destroyed) {
                SetSceneRecursive(*root, nullptr);
                _deadObjects.push_back(std::move(root));
            } else {
                scene._roots.push_back(std::move(root));  // created by a callback: next round
            }
        }
    }
    scene._loaded = false;
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == _scenes.end()) return;
    // Objects already detached may still point here until the graveyard is emptied.
    std::unique_ptr<Scene> owned = std::move(*it);
    _scenes.erase(it);
    // Falls back to the first remaining scene, or to null, in which case ActiveScene creates one
    // when asked.
    if (_activeScene == owned.get()) _activeScene = _scenes.empty() ? nullptr : _scenes.front().get();
}

void Engine::NotifySceneLoaded(Scene& scene) {
    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->SceneLoaded(scene);
}

// ---------------------------------------------------------------- objects

GameObject& Engine::CreateGameObject(std::string name, Transform* parent, bool active, Scene* scene) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), active));
    GameObject& object = *owned;
    // A child placed under a destroyed parent would be freed along with it, so the new object goes
    // to a scene root instead.
    if (parent != nullptr && parent->GetGameObject()._destroyed) {
        Log::Warning(Format("GameObject: parent '{0}' is destroyed; '{1}' created at the scene root",
                            parent->GetGameObject().Path(), object.Name()));
        parent = nullptr;
    }
    if (parent != nullptr) {
        // A child shares its parent's scene; the scene argument counts only for roots.
        Adopt(std::move(owned), &parent->GetGameObject(), *parent->GetGameObject()._scene);
    } else {
        Adopt(std::move(owned), nullptr, scene != nullptr ? *scene : ActiveScene());
    }
    // Runs after Adopt, because the active state is worked out from the parent and scene set
    // there. Awake and OnEnable can thus run before this function returns.
    RefreshActive(object);
    return object;
}

// Takes ownership and links the object under the parent, or at the scene's root when parent is
// null. The whole subtree gets the new scene.
void Engine::Adopt(std::unique_ptr<GameObject> object, GameObject* parent, Scene& scene) {
    // Taken before the pointer is moved away; the object itself stays at the same address.
    GameObject& go = *object;
    go._parent = parent;
    SetSceneRecursive(go, &scene);
    if (parent != nullptr) {
        parent->_children.push_back(std::move(object));
    } else {
        scene._roots.push_back(std::move(object));
    }
    go._transform->MarkDirty();
}

// Unlinks the object and hands its ownership to the caller. The scene pointer is left as it was,
// so the caller must follow with Adopt or SetSceneRecursive. The object needs a parent or a scene
// on entry; null means it was not in the expected list.
std::unique_ptr<GameObject> Engine::Detach(GameObject& object) {
    auto& owner = object._parent != nullptr ? object._parent->_children : object._scene->_roots;
    auto it = std::find_if(owner.begin(), owner.end(), [&](const auto& o) { return o.get() == &object; });
    if (it == owner.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    owner.erase(it);
    object._parent = nullptr;
    return owned;
}

// Lists a parent before its children, and RunDestroyCallbacks visits them in that order.
void Engine::CollectTree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (auto& child : object._children) CollectTree(*child, out);
}

void Engine::SetSceneRecursive(GameObject& object, Scene* scene) {
    object._scene = scene;
    for (auto& child : object._children) SetSceneRecursive(*child, scene);
}

// Accepts a game object or one of its components and moves the whole tree, from its topmost parent
// down, to the keep-alive scene. Null, destroyed objects and other kinds of object are ignored.
void Engine::DontDestroyOnLoad(Object* object) {
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (go == nullptr)
        if (auto* c = dynamic_cast<Component*>(object)) go = c->_gameObject;
    if (go == nullptr || go->_destroyed) return;
    while (go->_parent != nullptr) go = go->_parent;
    // Already there: detaching and adopting again would just change its place among the roots.
    if (go->_scene == _keepAliveScene.get()) return;
    std::unique_ptr<GameObject> owned = Detach(*go);
    if (owned) Adopt(std::move(owned), nullptr, *_keepAliveScene);
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    ForEachScene([&](const Scene& scene) {
        for (GameObject* root : scene.GetRootGameObjects())
            root->VisitHierarchy(false, [&](const GameObject& go) {
                // The visitor passes const objects although the roots are mutable, so the cast
                // restores what callers expect.
                if (go._tag == tag) found.push_back(const_cast<GameObject*>(&go));
                return true;
            });
    });
    return found;
}

}  // namespace Platform
