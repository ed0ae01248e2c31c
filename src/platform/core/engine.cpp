#include "platform/core/engine.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/core/clone_scope.h"
#include "platform/core/random.h"

namespace Platform {

Engine* Engine::s_current = nullptr;

namespace {
// Deadlines come in as float seconds and clocks add up in doubles; within a microsecond is "reached".
constexpr double kClockSlack = 1e-6;

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// ---------------------------------------------------------------- construction

Engine::Engine(EngineConfig config) : _config(config) {
    if (s_current != nullptr) throw std::logic_error("an engine is already running");
    if (_config.FrameDelta <= 0.0) _config.FrameDelta = 1.0 / 60.0;
    if (_config.FixedDelta <= 0.0) _config.FixedDelta = 0.02;
    s_current = this;
    Detail::ResetInstanceIds();
    Random::InitState(_config.Seed);
    _wallStart = WallSeconds();
    _keepAliveScene = std::make_unique<Scene>("DontDestroyOnLoad", "", -1);
    _prototypeScene = std::make_unique<Scene>("Prototypes", "", -1);
    _prototypeScene->_holdsPrototypes = true;
    _activeScene = &CreateScene("Untitled");
}

Engine::~Engine() {
    Quit();
    _modules.clear();
    s_current = nullptr;
}

Engine& Engine::Current() {
    if (s_current == nullptr) throw std::logic_error("no engine is running");
    return *s_current;
}

// ---------------------------------------------------------------- the frame

void Engine::Step() {
    if (_quit) return;
    _inFrame = true;
    ++_frameCount;
    Log::SetFrame(_frameCount);

    _unscaledDeltaTime = _config.FrameDelta;
    _deltaTime = std::min(_config.FrameDelta * static_cast<double>(_timeScale), _config.MaximumDeltaTime);
    _time += _deltaTime;
    _unscaledTime += _unscaledDeltaTime;
    _simulatedRealtime += _config.FrameDelta;

    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->PollEvents();

    while (_fixedTime + _config.FixedDelta <= _time + kClockSlack) {
        _fixedTime += _config.FixedDelta;
        _inFixedStep = true;
        const auto fixedDelta = static_cast<float>(_config.FixedDelta);
        RunList(FixedList, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
        for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->PhysicsStep(fixedDelta);
        ResumeRoutines(RoutineWait::FixedStep);
        for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->AfterFixedStep(fixedDelta);
        _inFixedStep = false;
    }

    RunStarts();

    RunList(UpdateList, "Update", [](Component& c) { c.Update(); });
    ResumeRoutines(RoutineWait::NextFrame);
    RunInvokes();
    RunDelayedDestroys();
    for (size_t i = 0; i < _modules.size(); ++i)
        _modules[i]->Update(static_cast<float>(_deltaTime), static_cast<float>(_unscaledDeltaTime));

    RunList(LateList, "LateUpdate", [](Component& c) { c.LateUpdate(); });

    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->Render();

    ResumeRoutines(RoutineWait::EndOfFrame);

    FlushDestroyed();
    _inFrame = false;
    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->EndOfFrame();
    FlushDestroyed();
    SweepRoutines();
    FreeGraveyard();
    for (int list = 0; list < 3; ++list) {
        if (_listHoles[list] == 0) continue;
        auto& entries = _lists[list];
        size_t kept = 0;
        for (Component* c : entries) {
            if (c == nullptr) continue;
            c->_slot[list] = static_cast<int32_t>(kept);
            entries[kept++] = c;
        }
        entries.resize(kept);
        _listHoles[list] = 0;
    }
}

template <class Call>
void Engine::RunList(ListIndex list, const char* callback, Call&& call) {
    auto& entries = _lists[list];
    // Components added during the walk have not started yet, so the count taken here is enough.
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = entries[i];
        if (c == nullptr || !c->_onEnableCalled || !c->_started || c->_destroyed) continue;
        try {
            call(*c);
        } catch (const std::exception& e) {
            LogCallbackException(*c, callback, e.what());
        } catch (...) {
            LogCallbackException(*c, callback, "unknown exception");
        }
    }
}

void Engine::RunFrames(uint64_t frames) {
    for (uint64_t i = 0; i < frames && !_quit && !_quitRequested; ++i) Step();
}

int Engine::RunRealtime() {
    double next = WallSeconds();
    while (!_quitRequested && !_quit) {
        const double now = WallSeconds();
        int ran = 0;
        while (now >= next && ran < _config.MaxFramesPerTick && !_quitRequested) {
            Step();
            next += _config.FrameDelta;
            ++ran;
        }
        // Fell far behind (a stall, a debugger): drop the backlog rather than racing to catch up.
        if (now - next > _config.FrameDelta * _config.MaxFramesPerTick) next = now;
        const double wait = next - WallSeconds();
        if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return _exitCode;
}

void Engine::RequestQuit(int exitCode) {
    _quitRequested = true;
    _exitCode = exitCode;
}

void Engine::Quit() {
    if (_quit) return;
    _quitRequested = true;
    std::vector<Component*> everyone;
    ForEachScene([&](const Scene& scene) {
        for (GameObject* root : scene.GetRootGameObjects())
            root->VisitHierarchy(true, [&](const GameObject& go) {
                for (const auto& c : go._components)
                    if (c->_awakened && !c->_destroyed) everyone.push_back(c.get());
                return true;
            });
    });
    std::vector<Ref<Component>> alive(everyone.begin(), everyone.end());
    for (auto& ref : alive)
        if (Component* c = ref.Get()) Guard(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    _quit = true;

    FlushDestroyed();
    while (!_scenes.empty()) UnloadScene(*_scenes.back());
    for (;;) {
        auto roots = _keepAliveScene->GetRootGameObjects();
        if (roots.empty()) break;
        for (GameObject* root : roots) DestroyImmediate(root);
    }
    for (GameObject* root : _prototypeScene->GetRootGameObjects()) DestroyImmediate(root);
    FlushDestroyed();
    for (auto& state : _routines) state->Stopped = true;
    SweepRoutines();
    _invokes.clear();
    FreeGraveyard();
}

// ---------------------------------------------------------------- clocks

double Engine::RealtimeSinceStartup() const {
    return _config.Headless ? _simulatedRealtime : WallSeconds() - _wallStart;
}

void Engine::SetTimeScale(float scale) {
    if (!(scale >= 0.f)) {
        Log::Error(Format("Time: time scale must be zero or more, got {0}; kept {1}", scale, _timeScale));
        return;
    }
    _timeScale = scale;
}

// ---------------------------------------------------------------- scenes

Scene& Engine::CreateScene(std::string name, std::string path, int32_t buildIndex) {
    _scenes.push_back(std::make_unique<Scene>(std::move(name), std::move(path), buildIndex));
    Scene& scene = *_scenes.back();
    if (_activeScene == nullptr) _activeScene = &scene;
    return scene;
}

Scene& Engine::ActiveScene() {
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

void Engine::UnloadScene(Scene& scene) {
    if (&scene == _keepAliveScene.get()) {
        Log::Error("Scenes: the keep-alive scene cannot be unloaded");
        return;
    }
    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->SceneUnloading(scene);
    // OnDestroy may create objects in this scene again; keep going until it is empty.
    for (int guard = 0; guard < 64 && !scene._roots.empty(); ++guard) {
        const std::vector<GameObject*> roots = scene.GetRootGameObjects();
        for (GameObject* root : roots) {
            if (root->_scene != &scene || root->_parent != nullptr) continue;  // moved away meanwhile
            std::erase(_pendingDestroy, static_cast<Object*>(root));
            MarkDestroyed(*root);
            RunDestroyCallbacks(*root);
        }
        // Everything still at this scene's root goes in one move, not one search each.
        std::vector<std::unique_ptr<GameObject>> leaving = std::move(scene._roots);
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
    if (_activeScene == owned.get()) _activeScene = _scenes.empty() ? nullptr : _scenes.front().get();
}

void Engine::NotifySceneLoaded(Scene& scene) {
    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->SceneLoaded(scene);
}

// ---------------------------------------------------------------- objects

GameObject& Engine::CreateGameObject(std::string name, Transform* parent, bool active, Scene* scene) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), active));
    GameObject& object = *owned;
    if (parent != nullptr && parent->GetGameObject()._destroyed) {
        Log::Warning(Format("GameObject: parent '{0}' is destroyed; '{1}' created at the scene root",
                            parent->GetGameObject().Path(), object.Name()));
        parent = nullptr;
    }
    if (parent != nullptr) {
        Adopt(std::move(owned), &parent->GetGameObject(), *parent->GetGameObject()._scene);
    } else {
        Adopt(std::move(owned), nullptr, scene != nullptr ? *scene : ActiveScene());
    }
    RefreshActive(object);
    return object;
}

void Engine::ActivateTogether(const std::vector<GameObject*>& objects, const std::vector<bool>& active) {
    std::vector<Ref<GameObject>> woken;
    for (size_t i = 0; i < objects.size() && i < active.size(); ++i) {
        if (objects[i] == nullptr || objects[i]->_destroyed) continue;
        objects[i]->_activeSelf = active[i];
        woken.emplace_back(objects[i]);
    }
    for (auto& ref : woken)
        if (GameObject* object = ref.Get()) RefreshActive(*object);
}

GameObject& Engine::InstantiateInto(const GameObject& original, Scene& scene, GameObject* parent, bool active) {
    std::unique_ptr<GameObject> clone;
    {
        Detail::CloneScope scope;
        clone = CloneTree(original, scope, nullptr, nullptr);
        scope.Repoint();
    }
    GameObject& root = *clone;
    root._activeSelf = active;
    Adopt(std::move(clone), parent, parent != nullptr ? *parent->_scene : scene);
    RegisterTree(root);
    RefreshActive(root);
    return root;
}

void Engine::Adopt(std::unique_ptr<GameObject> object, GameObject* parent, Scene& scene) {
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

std::unique_ptr<GameObject> Engine::Detach(GameObject& object) {
    auto& owner = object._parent != nullptr ? object._parent->_children : object._scene->_roots;
    auto it = std::find_if(owner.begin(), owner.end(), [&](const auto& o) { return o.get() == &object; });
    if (it == owner.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    owner.erase(it);
    object._parent = nullptr;
    return owned;
}

void Engine::CollectTree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (auto& child : object._children) CollectTree(*child, out);
}

void Engine::SetSceneRecursive(GameObject& object, Scene* scene) {
    object._scene = scene;
    for (auto& child : object._children) SetSceneRecursive(*child, scene);
}

void Engine::DontDestroyOnLoad(Object* object) {
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (go == nullptr)
        if (auto* c = dynamic_cast<Component*>(object)) go = c->_gameObject;
    if (go == nullptr || go->_destroyed) return;
    while (go->_parent != nullptr) go = go->_parent;
    if (go->_scene == _keepAliveScene.get()) return;
    std::unique_ptr<GameObject> owned = Detach(*go);
    if (owned) Adopt(std::move(owned), nullptr, *_keepAliveScene);
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    ForEachScene([&](const Scene& scene) {
        for (GameObject* root : scene.GetRootGameObjects())
            root->VisitHierarchy(false, [&](const GameObject& go) {
                if (go._tag == tag) found.push_back(const_cast<GameObject*>(&go));
                return true;
            });
    });
    return found;
}

// ---------------------------------------------------------------- lifecycle

void Engine::Register(Component& component) {
    const uint32_t calls = component.FrameCallbacks();
    const uint32_t bits[3] = {CallsUpdate, CallsLateUpdate, CallsFixedUpdate};
    for (int list = 0; list < 3; ++list) {
        if ((calls & bits[list]) == 0 || component._slot[list] >= 0) continue;
        component._slot[list] = static_cast<int32_t>(_lists[list].size());
        _lists[list].push_back(&component);
    }
}

void Engine::Unlist(Component& component) {
    for (int list = 0; list < 3; ++list) {
        const int32_t slot = component._slot[list];
        if (slot < 0) continue;
        _lists[list][static_cast<size_t>(slot)] = nullptr;
        component._slot[list] = -1;
        ++_listHoles[list];
    }
}

void Engine::Sync(Component& c) {
    GameObject& go = *c._gameObject;
    auto live = [&] { return go._activeInHierarchy && !go._destroyed && !c._destroyed; };
    if (live() && !c._awakened) {
        c._awakened = true;
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    const bool shouldRun = live() && c._enabled;
    if (shouldRun && !c._onEnableCalled) {
        c._onEnableCalled = true;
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
    const bool inert = object._scene != nullptr && object._scene->_holdsPrototypes;
    const bool nowActive = object._activeSelf && parentActive && !object._destroyed && !inert;
    if (nowActive == object._activeInHierarchy) return;
    object._activeInHierarchy = nowActive;
    changed.push_back(&object);
    for (auto& child : object._children) CollectActivationChanges(*child, changed);
}

void Engine::RefreshActive(GameObject& root) {
    std::vector<GameObject*> changed;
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
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Component* c = _pendingStart[i].Get();
        if (c == nullptr) continue;
        c->_startQueued = false;
        if (c->_started || !c->_onEnableCalled || c->_destroyed) continue;
        c->_started = true;
        Guard(*c, "Start", [c] { c->Start(); });
    }
    _pendingStart.clear();
}

// ---------------------------------------------------------------- destruction

void Engine::Destroy(Object* object, float delaySeconds) {
    if (object == nullptr || !object->IsAlive()) return;
    if (dynamic_cast<Transform*>(object) != nullptr) {
        Log::Error("Destroy: a Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    }
    if (delaySeconds > 0.f) {
        _delayedDestroy.push_back(DelayedDestroy{Ref<Object>(object), _time + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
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

void Engine::MarkDestroyed(GameObject& object) {
    object._destroyed = true;
    object.ReleaseRefs();
    for (auto& c : object._components) {
        c->_destroyed = true;
        c->ReleaseRefs();
    }
    for (auto& child : object._children) MarkDestroyed(*child);
}

void Engine::DestroyImmediate(Object* object) {
    if (object == nullptr) return;
    if (dynamic_cast<Transform*>(object) != nullptr) {
        Log::Error("DestroyImmediate: a Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    }
    std::erase(_pendingDestroy, object);
    if (auto* go = dynamic_cast<GameObject*>(object)) {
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
    CollectTree(object, all);
    for (GameObject* go : all) {
        go->_activeInHierarchy = false;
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
            if (c->_awakened) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
}

void Engine::DestroyNow(GameObject& object) {
    MarkDestroyed(object);
    RunDestroyCallbacks(object);
    // OnDestroy may have re-parented or destroyed it already.
    if (object._parent == nullptr && object._scene == nullptr) return;
    std::unique_ptr<GameObject> owned = Detach(object);
    if (owned) {
        SetSceneRecursive(*owned, nullptr);
        _deadObjects.push_back(std::move(owned));
    }
}

void Engine::DestroyNow(Component& component) {
    component._destroyed = true;
    component.ReleaseRefs();
    Sync(component);
    Unlist(component);
    CancelInvokes(component);
    if (component._awakened) Guard(component, "OnDestroy", [&] { component.OnDestroy(); });
    GameObject* go = component._gameObject;
    auto& list = go->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) {
        _deadComponents.push_back(std::move(*it));
        list.erase(it);
    }
}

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
    std::vector<Object*> due;
    std::erase_if(_delayedDestroy, [&](const DelayedDestroy& d) {
        Object* target = d.Target.RawObject();
        if (target == nullptr) return true;
        if (d.Due <= _time + kClockSlack) {
            due.push_back(target);
            return true;
        }
        return false;
    });
    for (Object* target : due) Destroy(target, 0.f);
}

// ---------------------------------------------------------------- cloning

std::unique_ptr<GameObject> Engine::CloneTree(const GameObject& original, Detail::CloneScope& scope,
                                              const Component* match, Component** matchClone) {
    auto clone = std::unique_ptr<GameObject>(new GameObject(original._name, original._activeSelf));
    clone->_tag = original._tag;
    clone->_layer = original._layer;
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
        scope.Repoint();
    }
    GameObject& root = *clone;
    root._name += "(Clone)";
    const Vector3 worldPosition = original._transform->Position();
    const Quaternion worldRotation = original._transform->Rotation();

    if (parent != nullptr && parent->GetGameObject()._destroyed) parent = nullptr;
    if (parent != nullptr) {
        Adopt(std::move(clone), &parent->GetGameObject(), *parent->GetGameObject()._scene);
    } else {
        Adopt(std::move(clone), nullptr, ActiveScene());
    }
    if (position != nullptr && rotation != nullptr) {
        root._transform->SetPositionAndRotation(*position, *rotation);
    } else if (parent == nullptr || worldPositionStays) {
        root._transform->SetPositionAndRotation(worldPosition, worldRotation);
    }
    RegisterTree(root);
    RefreshActive(root);
    return root;
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner._gameObject->_activeInHierarchy || owner._destroyed) {
        Log::Warning(Format("Routine: cannot start on '{0}' ({1}): the object is inactive",
                            owner._gameObject->Path(), owner.TypeName()));
        return {};
    }
    auto state = std::make_unique<Detail::RoutineState>();
    state->Id = _nextRoutineId++;
    state->Owner = Ref<Component>(&owner);
    state->OwnerKey = &owner;
    state->Root = routine.Release();
    state->Root.promise().State = state.get();
    state->ResumePoint = state->Root;
    Detail::RoutineState& s = *state;
    _routines.push_back(std::move(state));
    Resume(s);
    return RoutineHandle{s.Id};
}

void Engine::Suspend(Routine::Handle handle, RoutineWait wait, double value, std::function<bool()> until) {
    Detail::RoutineState* state = handle.promise().State;
    if (state == nullptr) return;
    state->ResumePoint = handle;
    state->Wait = wait;
    state->SuspendFrame = _frameCount;
    state->SuspendSerial = ++_suspendSerial;
    state->Condition = std::move(until);
    switch (wait) {
        case RoutineWait::Seconds: state->Until = _time + value; break;
        case RoutineWait::Realtime: state->Until = RealtimeSinceStartup() + value; break;
        default: state->Until = 0.0; break;
    }
}

void Engine::Resume(Detail::RoutineState& state) {
    state.Running = true;
    state.Wait = RoutineWait::None;
    state.ResumePoint.resume();
    state.Running = false;
    if (state.Root.done()) {
        if (auto error = state.Root.promise().Exception) {
            const Component* owner = state.Owner.Get();
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                if (owner) LogCallbackException(*owner, "routine", e.what());
                else Log::Error(Format("Exception in a routine of a destroyed component: {0}", e.what()));
            } catch (...) {
                if (owner) LogCallbackException(*owner, "routine", "unknown exception");
            }
        }
        state.Stopped = true;
    }
}

void Engine::ResumeRoutines(RoutineWait phase) {
    const uint64_t passSerial = _suspendSerial;
    const size_t count = _routines.size();
    for (size_t i = 0; i < count; ++i) {
        Detail::RoutineState& s = *_routines[i];
        if (s.Stopped || s.Running || s.SuspendSerial > passSerial) continue;
        if (s.Owner.IsNull()) {
            s.Stopped = true;
            continue;
        }
        bool ready = false;
        switch (s.Wait) {
            case RoutineWait::FixedStep: ready = phase == RoutineWait::FixedStep; break;
            case RoutineWait::EndOfFrame: ready = phase == RoutineWait::EndOfFrame; break;
            case RoutineWait::NextFrame: ready = phase == RoutineWait::NextFrame && s.SuspendFrame < _frameCount; break;
            case RoutineWait::Seconds:
                ready = phase == RoutineWait::NextFrame && s.SuspendFrame < _frameCount && _time + kClockSlack >= s.Until;
                break;
            case RoutineWait::Realtime:
                ready = phase == RoutineWait::NextFrame && s.SuspendFrame < _frameCount &&
                        RealtimeSinceStartup() + kClockSlack >= s.Until;
                break;
            case RoutineWait::Until:
                if (phase == RoutineWait::NextFrame) {
                    try {
                        ready = !s.Condition || s.Condition();
                    } catch (const std::exception& e) {
                        if (const Component* owner = s.Owner.Get()) LogCallbackException(*owner, "routine condition", e.what());
                        s.Stopped = true;
                    }
                }
                break;
            case RoutineWait::None: break;
        }
        if (ready && !s.Stopped) Resume(s);
    }
    SweepRoutines();
}

void Engine::SweepRoutines() {
    std::erase_if(_routines, [](const std::unique_ptr<Detail::RoutineState>& s) {
        if (!s->Stopped || s->Running) return false;
        // Destroying the frame runs the destructors of the routine's locals and nested routines.
        s->Root.destroy();
        return true;
    });
}

void Engine::StopRoutine(const Component& owner, RoutineHandle handle) {
    for (auto& s : _routines)
        if (s->Id == handle.Id && s->OwnerKey == &owner) s->Stopped = true;
}

void Engine::StopAllRoutines(const Component& owner) {
    for (auto& s : _routines)
        if (s->OwnerKey == &owner) s->Stopped = true;
}

size_t Engine::RunningRoutineCount() const {
    return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(),
                                             [](const auto& s) { return !s->Stopped; }));
}

// ---------------------------------------------------------------- delayed calls

InvokeHandle Engine::Invoke(Component& owner, std::function<void()> call, double delay, double repeat) {
    if (!call || owner._destroyed) return {};
    const uint64_t id = _nextInvokeId++;
    _invokes.push_back(InvokeEntry{id, Ref<Component>(&owner), &owner, std::move(call), _time + std::max(delay, 0.0),
                                   repeat, ++_suspendSerial, false});
    return InvokeHandle{id};
}

void Engine::CancelInvoke(const Component& owner, InvokeHandle handle) {
    for (auto& entry : _invokes)
        if (entry.Id == handle.Id && entry.OwnerKey == &owner) entry.Cancelled = true;
}

void Engine::CancelInvokes(const Component& owner) {
    for (auto& entry : _invokes)
        if (entry.OwnerKey == &owner) entry.Cancelled = true;
}

bool Engine::IsInvoking(const Component& owner) const {
    return std::any_of(_invokes.begin(), _invokes.end(),
                       [&](const InvokeEntry& e) { return e.OwnerKey == &owner && !e.Cancelled; });
}

void Engine::RunInvokes() {
    const uint64_t passSerial = _suspendSerial;
    const size_t count = _invokes.size();
    for (size_t i = 0; i < count; ++i) {
        // Calls may add entries (reallocating the list), so re-index every time.
        if (_invokes[i].Cancelled || _invokes[i].Serial > passSerial) continue;
        Component* owner = _invokes[i].Owner.Get();
        if (owner == nullptr) {
            _invokes[i].Cancelled = true;
            continue;
        }
        // A repeating call that fell behind catches up, but never spins unbounded.
        for (int guard = 0; guard < 1000 && !_invokes[i].Cancelled && _invokes[i].Due <= _time + kClockSlack; ++guard) {
            std::function<void()> call = _invokes[i].Call;
            if (_invokes[i].Repeat > 0.0) {
                _invokes[i].Due += _invokes[i].Repeat;
            } else {
                _invokes[i].Cancelled = true;
            }
            Guard(*owner, "Invoke", call);
            if (_invokes[i].Owner.IsNull()) break;
        }
    }
    std::erase_if(_invokes, [](const InvokeEntry& e) { return e.Cancelled; });
}

// ---------------------------------------------------------------- errors

void Engine::LogCallbackException(const Component& component, const char* callback, const char* what) {
    const std::string path = component._gameObject != nullptr ? component._gameObject->Path() : std::string("?");
    Log::Error(Format("Exception in {0}.{1} on '{2}': {3}", component.TypeName(), callback, path, what));
}

}  // namespace Platform
