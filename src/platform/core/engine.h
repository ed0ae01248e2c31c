#pragma once
// The engine: scenes and their objects, the fixed-step frame loop, clocks, routines, delayed
// calls and deferred destruction. One engine is current per thread (tests make their own); what
// lives around it is kept per thread too (platform/core/engine_state.h).
//
// One frame:
//   1. modules poll platform events
//   2. fixed steps while fixed time lags scaled time: FixedUpdate, physics, fixed-step routines
//   3. Start of components that have not started
//   4. Update, routines, delayed calls, delayed destruction, module updates (tweens, animators…)
//   5. LateUpdate
//   6. render
//   7. routines waiting for the end of the frame
//   8. destruction of what was destroyed this frame

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <deque>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace Platform {

struct EngineConfig {
    double FrameDelta = 1.0 / 60.0;         // game seconds per frame at time scale 1
    double FixedDelta = 0.02;               // seconds per fixed step
    double MaximumDeltaTime = 1.0 / 3.0;    // cap on one frame's scaled step
    bool Headless = true;                   // headless: real time is simulated, one frame per FrameDelta
    uint64_t Seed = 0;                      // seeds Platform::Random
    int MaxFramesPerTick = 5;               // windowed: frames run at most per wall-clock tick
};

// Engine-side systems (physics, navigation, tweens, animation, rendering, input) hook into the
// frame here; the engine calls them in the order they were added.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void PollEvents() {}
    virtual void PhysicsStep(float /*fixedDelta*/) {}
    virtual void AfterFixedStep(float /*fixedDelta*/) {}
    virtual void Update(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
    virtual void Render() {}
    // After the frame's deferred destruction: the safe point for scene loads.
    virtual void EndOfFrame() {}
    // A scene finished loading: its objects exist and are awake.
    virtual void SceneLoaded(Scene& /*scene*/) {}
    // A scene is about to lose all its objects (single load or unload).
    virtual void SceneUnloading(Scene& /*scene*/) {}
    // Whether PollEvents and Render still run while the engine is covered (see Engine::SetCovered):
    // true for the window, input and the platform's own full-screen views.
    [[nodiscard]] virtual bool RunsWhileCovered() const { return false; }
};

namespace Detail {
class CloneScope;

struct RoutineState {
    uint64_t Id = 0;
    Ref<Component> Owner;
    const Component* OwnerKey = nullptr;  // identity only, never dereferenced
    Routine::Handle Root;
    std::coroutine_handle<> ResumePoint;
    RoutineWait Wait = RoutineWait::None;
    double Until = 0.0;
    uint64_t SuspendFrame = 0;
    uint64_t SuspendSerial = 0;
    std::function<bool()> Condition;
    bool Running = false;
    bool Stopped = false;
};
}  // namespace Detail

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] static Engine& Current();
    [[nodiscard]] static Engine* TryCurrent() { return s_current; }
    [[nodiscard]] const EngineConfig& Config() const { return _config; }

    // ---- running frames
    void Step();
    void RunFrames(uint64_t frames);
    // Paces frames by the wall clock until RequestQuit; returns the exit code given there.
    int RunRealtime();
    void RequestQuit(int exitCode = 0);
    [[nodiscard]] bool QuitRequested() const { return _quitRequested; }
    // What RequestQuit was given.
    [[nodiscard]] int ExitCode() const { return _exitCode; }
    // OnApplicationQuit everywhere, then every object is destroyed. Runs once.
    void Quit();
    [[nodiscard]] uint64_t FrameCount() const { return _frameCount; }
    // True while Step() runs; code that must not pull the scene from under a callback checks it.
    [[nodiscard]] bool InFrame() const { return _inFrame; }
    // While covered (a full-screen view of the platform is on top of the game, as an advertisement
    // is) a frame only polls and renders the modules that run while covered: no game time passes,
    // no component, routine or delayed call runs and nothing reaches the game's input. Real time
    // and the frame count go on. Takes effect from the next frame.
    void SetCovered(bool covered) { _covered = covered; }
    [[nodiscard]] bool Covered() const { return _covered; }

    // ---- clocks (read through Platform::Time)
    [[nodiscard]] double DeltaTime() const { return _inFixedStep ? _config.FixedDelta : _deltaTime; }
    [[nodiscard]] double UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    [[nodiscard]] double GameTime() const { return _inFixedStep ? _fixedTime : _time; }
    [[nodiscard]] double UnscaledTime() const { return _unscaledTime; }
    [[nodiscard]] double FixedTime() const { return _fixedTime; }
    [[nodiscard]] double RealtimeSinceStartup() const;
    [[nodiscard]] float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale);
    [[nodiscard]] bool InFixedStep() const { return _inFixedStep; }

    // ---- scenes
    Scene& CreateScene(std::string name, std::string path = {}, int32_t buildIndex = -1);
    [[nodiscard]] Scene& ActiveScene();
    void SetActiveScene(Scene& scene);
    // Holds what DontDestroyOnLoad keeps; not in Scenes().
    [[nodiscard]] Scene& KeepAliveScene() { return *_keepAliveScene; }
    [[nodiscard]] const std::vector<std::unique_ptr<Scene>>& Scenes() const { return _scenes; }
    // Destroys every object of the scene now (OnDisable, OnDestroy) and forgets the scene.
    void UnloadScene(Scene& scene);
    // Tells the modules (navigation bakes here) that a scene is complete.
    void NotifySceneLoaded(Scene& scene);
    // Calls visit(scene) for the keep-alive scene, then the loaded scenes in load order.
    template <class F>
    void ForEachScene(F&& visit) const {
        visit(*_keepAliveScene);
        for (const auto& scene : _scenes) visit(*scene);
    }

    // ---- modules
    template <class T>
    T& AddModule(std::unique_ptr<T> module) {
        T& ref = *module;
        _modules.push_back(std::move(module));
        return ref;
    }
    template <class T>
    [[nodiscard]] T* GetModule() const {
        for (const auto& m : _modules)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

    // ---- objects (reached through Object and GameObject)
    // A new object under `parent`, or at the root of `scene` (default: the active scene).
    GameObject& CreateGameObject(std::string name, Transform* parent, bool active, Scene* scene = nullptr);
    // A clone of `original` placed without waking: under `parent` or at the root of `scene`, with
    // the given active flag. Content loading assembles scenes this way.
    GameObject& InstantiateInto(const GameObject& original, Scene& scene, GameObject* parent, bool active);
    // Gives each object its active flag first and only then wakes them in order, so that an Awake
    // switching off a later object is not undone by that object's own turn. Content loading
    // wakes a scene's roots this way.
    void ActivateTogether(const std::vector<GameObject*>& objects, const std::vector<bool>& active);
    // Holds template prototypes: nothing in it is ever active, and finds never look there.
    [[nodiscard]] Scene& PrototypeScene() { return *_prototypeScene; }
    // `match`, when given, is a component of `original`; its clone is written to `matchClone`.
    GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays,
                            const Vector3* position, const Quaternion* rotation,
                            const Component* match = nullptr, Component** matchClone = nullptr);
    void Destroy(Object* object, float delaySeconds);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(Object* object);
    [[nodiscard]] std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;

    // Runs one engine callback of a component; an exception is logged naming the object.
    template <class F>
    void Guard(const Component& component, const char* callback, F&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            LogCallbackException(component, callback, e.what());
        } catch (...) {
            LogCallbackException(component, callback, "unknown exception");
        }
    }

    // ---- routines and delayed calls (reached through Component)
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(const Component& owner, RoutineHandle handle);
    void StopAllRoutines(const Component& owner);
    [[nodiscard]] size_t RunningRoutineCount() const;
    void Suspend(Routine::Handle handle, RoutineWait wait, double value, std::function<bool()> until);

    InvokeHandle Invoke(Component& owner, std::function<void()> call, double delay, double repeat);
    void CancelInvoke(const Component& owner, InvokeHandle handle);
    void CancelInvokes(const Component& owner);
    [[nodiscard]] bool IsInvoking(const Component& owner) const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct InvokeEntry {
        uint64_t Id;
        Ref<Component> Owner;
        const Component* OwnerKey;
        std::function<void()> Call;
        double Due;
        double Repeat;  // <= 0: once
        uint64_t Serial;
        bool Cancelled;
    };
    struct DelayedDestroy {
        Ref<Object> Target;
        double Due;
    };
    enum ListIndex { UpdateList = 0, LateList = 1, FixedList = 2 };

    // lifecycle
    void Register(Component& component);
    void Unlist(Component& component);
    void Sync(Component& component);
    void RefreshActive(GameObject& root);
    void CollectActivationChanges(GameObject& object, std::vector<GameObject*>& changed);
    void RunStarts();
    void CoveredStep();
    template <class Call>
    void RunList(ListIndex list, const char* callback, Call&& call);

    // destruction
    void MarkDestroyed(GameObject& object);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void RunDestroyCallbacks(GameObject& object);
    void FlushDestroyed();
    void FreeGraveyard();
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void Adopt(std::unique_ptr<GameObject> object, GameObject* parent, Scene& scene);
    static void SetSceneRecursive(GameObject& object, Scene* scene);
    static void CollectTree(GameObject& object, std::vector<GameObject*>& out);

    // cloning
    std::unique_ptr<GameObject> CloneTree(const GameObject& original, Detail::CloneScope& scope,
                                          const Component* match, Component** matchClone);
    void RegisterTree(GameObject& object);

    // routines
    void ResumeRoutines(RoutineWait phase);
    void Resume(Detail::RoutineState& state);
    void SweepRoutines();
    void RunInvokes();
    void RunDelayedDestroys();

    void LogCallbackException(const Component& component, const char* callback, const char* what);

    // Deadlines come in as float seconds and clocks add up in doubles; within a microsecond is "reached".
    static constexpr double kClockSlack = 1e-6;
    static thread_local Engine* s_current;  // this thread's engine

    EngineConfig _config;
    uint64_t _frameCount = 0;
    double _deltaTime = 0.0;
    double _unscaledDeltaTime = 0.0;
    double _time = 0.0;
    double _unscaledTime = 0.0;
    double _fixedTime = 0.0;
    double _simulatedRealtime = 0.0;
    double _wallStart = 0.0;
    float _timeScale = 1.f;
    bool _inFixedStep = false;
    bool _inFrame = false;
    bool _covered = false;
    bool _quitRequested = false;
    bool _quit = false;
    int _exitCode = 0;

    std::unique_ptr<Scene> _keepAliveScene;
    std::unique_ptr<Scene> _prototypeScene;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _activeScene = nullptr;

    std::vector<Component*> _lists[3];
    size_t _listHoles[3] = {0, 0, 0};
    // In blocks, not one array: a round that builds hundreds of units queues tens of thousands of
    // components, and an array doubling to hold them would briefly keep both copies.
    std::deque<Ref<Component>> _pendingStart;
    std::vector<Object*> _pendingDestroy;
    std::vector<DelayedDestroy> _delayedDestroy;
    std::vector<std::unique_ptr<GameObject>> _deadObjects;
    std::vector<std::unique_ptr<Component>> _deadComponents;

    std::vector<std::unique_ptr<Detail::RoutineState>> _routines;
    uint64_t _nextRoutineId = 1;
    uint64_t _suspendSerial = 0;
    std::vector<InvokeEntry> _invokes;
    uint64_t _nextInvokeId = 1;

    std::vector<std::unique_ptr<EngineModule>> _modules;
};

// ---- templates declared on Object

template <class T>
T& Object::Instantiate(const T& component, Transform* parent, bool worldPositionStays) {
    static_assert(std::is_copy_constructible_v<T>, "only copyable components can be cloned");
    Component* clone = nullptr;
    Engine::Current().Instantiate(component.GetGameObject(), parent, worldPositionStays, nullptr, nullptr, &component,
                                  &clone);
    return static_cast<T&>(*clone);
}

template <class T>
T& Object::Instantiate(const T& component, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    static_assert(std::is_copy_constructible_v<T>, "only copyable components can be cloned");
    Component* clone = nullptr;
    Engine::Current().Instantiate(component.GetGameObject(), parent, true, &position, &rotation, &component, &clone);
    return static_cast<T&>(*clone);
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    Engine::Current().ForEachScene([&](const Scene& scene) {
        for (GameObject* root : scene.GetRootGameObjects()) {
            if (found != nullptr) return;
            found = root->GetComponentInChildren<T>(includeInactive);
        }
    });
    return found;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> found;
    Engine::Current().ForEachScene([&](const Scene& scene) {
        for (GameObject* root : scene.GetRootGameObjects())
            for (T* t : root->GetComponentsInChildren<T>(includeInactive)) found.push_back(t);
    });
    return found;
}

}  // namespace Platform
