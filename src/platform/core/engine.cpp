// The engine: construction, the frame in its order, quitting and the clocks.
#include "platform/core/engine.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/core/internal/clone_scope.h"
#include "platform/core/engine_state.h"
#include "platform/core/random.h"

namespace Platform {

thread_local Engine* Engine::s_current = nullptr;

namespace {

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// ---------------------------------------------------------------- construction

Engine::Engine(EngineConfig config) : _config(config) {
    if (s_current != nullptr) throw std::logic_error("an engine is already running");
    // RunRealtime advances by FrameDelta and the fixed loop by FixedDelta, so a zero or negative
    // step would keep those loops from ever catching up.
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
    // Quit goes first, while the modules and the current engine still exist, so that quit and
    // destroy callbacks can reach both.
    Quit();
    _modules.clear();
    s_current = nullptr;
    Detail::ResetEngineState();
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
    if (_covered) {
        CoveredStep();
        return;
    }

    _unscaledDeltaTime = _config.FrameDelta;
    // The cap applies after scaling: at 1/60 and time scale 30 the step would be 0.5 s and becomes
    // 1/3 s, which also bounds how many fixed steps one frame has to run.
    _deltaTime = std::min(_config.FrameDelta * static_cast<double>(_timeScale), _config.MaximumDeltaTime);
    _time += _deltaTime;
    _unscaledTime += _unscaledDeltaTime;
    _simulatedRealtime += _config.FrameDelta;

    // Modules are walked by index throughout the frame, because a callback that adds a module may
    // reallocate the vector and would invalidate an iterator.
    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->PollEvents();

    // Fixed time catches up with scaled time in whole steps. With the defaults frame 1 (0.0167 s)
    // runs none and frames 2 to 6 run one each; the slack lets the step ending at 0.1 s land in
    // frame 6 despite rounding in the sums.
    while (_fixedTime + _config.FixedDelta <= _time + kClockSlack) {
        _fixedTime += _config.FixedDelta;
        // While this is set, DeltaTime and GameTime answer with the fixed step and fixed clock, so
        // FixedUpdate and physics code read the right values through the same calls.
        _inFixedStep = true;
        const auto fixedDelta = static_cast<float>(_config.FixedDelta);
        RunList(FixedList, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
        for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->PhysicsStep(fixedDelta);
        ResumeRoutines(RoutineWait::FixedStep);
        for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->AfterFixedStep(fixedDelta);
        _inFixedStep = false;
    }

    // Runs after the fixed steps, and RunList skips what has not started, so a component started
    // here gets its Update this frame but its first FixedUpdate in a later one.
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

    // The first flush lets modules see the scenes without this frame's destroyed objects; the
    // second handles what their EndOfFrame destroyed. The in-frame flag drops in between, since
    // scene loads are allowed from there.
    FlushDestroyed();
    _inFrame = false;
    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->EndOfFrame();
    FlushDestroyed();
    SweepRoutines();
    FreeGraveyard();
    // Null entries are squeezed out only here, after the walks, because RunList relies on indexes
    // staying put. Order is kept: [A, null, B] becomes [A, B], and B's slot changes from 2 to 1.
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

// Leaves scaled, unscaled and fixed time alone and zeroes both deltas, so nothing read meanwhile
// suggests that time passed. Step returns right after it, so pending destruction and the modules'
// EndOfFrame wait for the next uncovered frame.
void Engine::CoveredStep() {
    _deltaTime = 0.0;
    _unscaledDeltaTime = 0.0;
    _simulatedRealtime += _config.FrameDelta;
    for (size_t i = 0; i < _modules.size(); ++i)
        if (_modules[i]->RunsWhileCovered()) _modules[i]->PollEvents();
    for (size_t i = 0; i < _modules.size(); ++i)
        if (_modules[i]->RunsWhileCovered()) _modules[i]->Render();
    _inFrame = false;
}

template <class Call>
void Engine::RunList(ListIndex list, const char* callback, Call&& call) {
    auto& entries = _lists[list];
    // Components added during the walk have not started yet, so the count taken here is enough.
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = entries[i];
        // Tested at each entry, not once up front, since an earlier callback in the same walk may
        // have disabled, destroyed or unlisted this component.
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
        // The time is read once per burst, so slow frames cannot prolong it. At 1/60 s per frame
        // and 40 ms behind, three frames run and the next is due 10 ms ahead.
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

// Only sets flags: the current Step runs to its end, and the objects live on until Quit.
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
    // Held as Refs because one quit callback may destroy a component that is still waiting for its
    // own.
    std::vector<Ref<Component>> alive(everyone.begin(), everyone.end());
    for (auto& ref : alive)
        if (Component* c = ref.Get()) Guard(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    // Set before the teardown, so that a Step or Quit called from a destroy callback returns at
    // once.
    _quit = true;

    FlushDestroyed();
    while (!_scenes.empty()) UnloadScene(*_scenes.back());
    // Repeated until a pass finds no roots, since a destroy callback may put new objects into this
    // scene.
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
    // Headless real time grows by FrameDelta per Step, covered or not, so it does not depend on
    // how fast the machine runs.
    return _config.Headless ? _simulatedRealtime : WallSeconds() - _wallStart;
}

void Engine::SetTimeScale(float scale) {
    // Written as a negation so that NaN, which fails every comparison, is rejected along with
    // negative values.
    if (!(scale >= 0.f)) {
        Log::Error(Format("Time: time scale must be zero or more, got {0}; kept {1}", scale, _timeScale));
        return;
    }
    _timeScale = scale;
}

// ---------------------------------------------------------------- errors

void Engine::LogCallbackException(const Component& component, const char* callback, const char* what) {
    const std::string path = component._gameObject != nullptr ? component._gameObject->Path() : std::string("?");
    Log::Error(Format("Exception in {0}.{1} on '{2}': {3}", component.TypeName(), callback, path, what));
}

}  // namespace Platform
