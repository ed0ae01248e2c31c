#include "app/level_sim.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "app/sim_trace.h"
#include "core/level_core.h"
#include "core/level_settings.h"
#include "core/levels_list.h"
#include "core/unit_fabric.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/network_reachability.h"
#include "platform/ui/canvas.h"
#include "platform/ui/game_events.h"
#include "platform/ui/rect_transform.h"
#include "services/ads_system.h"

namespace Ironvale::App {

namespace {
// The finger every scripted drag uses.
constexpr int32_t DragFinger = 0;

Platform::Vector2 ScreenPoint(const Platform::Vector3& world) {
    const Platform::Camera* camera = Platform::Camera::Main();
    if (camera == nullptr) return Platform::Vector2(0.f);
    const Platform::Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

// A scene object by name, or by "Name/Child/…": the first object of that name, then its children.
Platform::GameObject* FindScriptObject(std::string_view path) {
    const size_t slash = path.find('/');
    Platform::GameObject* first = Platform::GameObject::Find(path.substr(0, slash));
    if (first == nullptr || slash == std::string_view::npos) return first;
    Platform::Transform* below = first->GetTransform().Find(path.substr(slash + 1));
    return below != nullptr ? &below->GetGameObject() : nullptr;
}

// A point `fraction` of the way along the polyline `points` (by length).
Platform::Vector3 AlongPolyline(const std::vector<Platform::Vector3>& points, double fraction) {
    if (points.size() == 1) return points.front();
    double total = 0.0;
    for (size_t i = 1; i < points.size(); ++i) total += Platform::Math::Distance(points[i - 1], points[i]);
    double left = std::clamp(fraction, 0.0, 1.0) * total;
    for (size_t i = 1; i < points.size(); ++i) {
        const double piece = Platform::Math::Distance(points[i - 1], points[i]);
        if (left <= piece && piece > 0.0) return Platform::Math::Mix(points[i - 1], points[i], static_cast<float>(left / piece));
        left -= piece;
    }
    return points.back();
}

// An object by its path from a scene root ("Hud/Restart"), active unless `includeInactive`; a bare
// name is looked up among active objects anywhere. Null when there is none.
Platform::GameObject* FindByPath(std::string_view path, bool includeInactive = false) {
    if (path.find('/') == std::string_view::npos) return Platform::GameObject::Find(path);
    std::vector<std::string_view> names;
    for (size_t begin = 0; begin <= path.size();) {
        size_t end = path.find('/', begin);
        if (end == std::string_view::npos) end = path.size();
        names.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    Platform::GameObject* found = nullptr;
    Platform::Engine::Current().ForEachScene([&](const Platform::Scene& scene) {
        if (found != nullptr) return;
        for (Platform::GameObject* root : scene.GetRootGameObjects()) {
            if (root->Name() != names.front() || !(includeInactive || root->ActiveInHierarchy())) continue;
            Platform::GameObject* at = root;
            for (size_t i = 1; i < names.size() && at != nullptr; ++i) {
                Platform::GameObject* next = nullptr;
                for (const auto& child : at->Children())
                    if (child->Name() == names[i] && (includeInactive || child->ActiveInHierarchy())) {
                        next = child.get();
                        break;
                    }
                at = next;
            }
            if (at != nullptr) {
                found = at;
                return;
            }
        }
    });
    return found;
}

// The screen point in the middle of an interface object's rectangle; none for other objects.
std::optional<Platform::Vector2> ControlCentre(const Platform::GameObject& control) {
    const auto* rect = control.GetComponent<Platform::UI::RectTransform>();
    if (rect == nullptr) return std::nullopt;
    std::array<Platform::Vector3, 4> corners;
    rect->GetWorldCorners(corners);
    const Platform::Vector3 middle = (corners[0] + corners[2]) * 0.5f;
    const auto* canvas = control.GetComponentInParent<Platform::UI::Canvas>();
    if (canvas == nullptr) return std::nullopt;
    // Overlay canvases live in screen pixels; others are seen through their camera.
    if (canvas->RootCanvas().DrawsAsOverlay()) return Platform::Vector2(middle.x, middle.y);
    const Platform::Camera* camera = canvas->RootCanvas().WorldCamera();
    if (camera == nullptr) camera = Platform::Camera::Main();
    if (camera == nullptr) return std::nullopt;
    const Platform::Vector3 screen = camera->WorldToScreenPoint(middle);
    return Platform::Vector2(screen.x, screen.y);
}

}  // namespace

// Steps through the script, one engine frame at a time. Runs in the frame's input poll, before
// the input module reads the scripted device, so a finger pushed here moves in this same frame.
class ScriptDriver final : public Platform::EngineModule {
public:
    ScriptDriver(const SimScript& script, Platform::Input::ScriptedInput& input, SimTrace& trace)
        : _script(script), _input(input), _trace(trace) {
        _trace.GameEventSent.Subscribe(this, [this](const std::string& name) {
            if (_waitingForEvent && Current() != nullptr && Current()->OnEvent == name) _eventSeen = true;
        });
    }

    [[nodiscard]] bool Finished() const { return _index >= _script.Steps.size(); }
    // Why the script cannot go on (a step named an object the game does not have); empty while it can.
    [[nodiscard]] const std::string& Failure() const { return _failure; }
    // The first step's "after" counts from here.
    void Restart(double now) {
        _running = true;
        _index = 0;
        _phase = Phase::After;
        _stepBegan = now;
    }

    // Steps go on while an ad covers the game: they are how the player acts on it.
    [[nodiscard]] bool RunsWhileCovered() const override { return true; }

    void PollEvents() override {
        if (!_running || !_failure.empty()) return;
        // A lift pushed last frame has reached the game by now (the round it starts has started).
        _gestureEnding = false;
        // Several steps may complete in one frame when they only wait for things already true;
        // the step after a drag waits for the next frame, once the game has seen the lift.
        for (int guard = 0; guard < 64 && !Finished() && !_gestureEnding; ++guard)
            if (!Advance()) break;
    }

private:
    enum class Phase { After, Event, Status, Ad, Act, Acting };

    [[nodiscard]] const SimStep* Current() const { return Finished() ? nullptr : &_script.Steps[_index]; }

    // True when the step finished this frame and the next one may start at once.
    bool Advance() {
        const SimStep& step = *Current();
        // Real time, which goes on while an ad covers the game (headless it is simulated).
        const double now = Platform::Engine::Current().RealtimeSinceStartup();
        switch (_phase) {
            case Phase::After:
                if (step.After && now - _stepBegan + 1e-9 < *step.After) return false;
                _phase = Phase::Event;
                _waitingForEvent = step.OnEvent.has_value();
                _eventSeen = false;
                [[fallthrough]];
            case Phase::Event:
                if (step.OnEvent && !_eventSeen) return false;
                _waitingForEvent = false;
                _phase = Phase::Status;
                [[fallthrough]];
            case Phase::Status:
                if (step.OnStatus) {
                    const LevelCore* core = LevelCore::Instance();
                    if (core == nullptr || core->CurrentRoundStatus() != *step.OnStatus) return false;
                }
                _phase = Phase::Ad;
                [[fallthrough]];
            case Phase::Ad:
                if (step.OnAd) {
                    const auto& shown = Platform::Sdk::AdNetwork::Shown();
                    if (!shown) return false;
                    if (*step.OnAd != "any" && *step.OnAd != Platform::Sdk::AdKindName(shown->Kind)) return false;
                }
                _phase = Phase::Act;
                [[fallthrough]];
            case Phase::Act:
                if (!Begin(step)) return false;
                _phase = Phase::Acting;
                [[fallthrough]];
            case Phase::Acting:
                if (!Continue(step)) return false;
                ++_index;
                _phase = Phase::After;
                _frame = 0;
                _stepBegan = now;
                return true;
        }
        return false;
    }

    // False, with the failure set, when the step names an object that is not there now.
    bool Begin(const SimStep& step) {
        _frame = 0;
        if (step.Action == SimAction::GameEvent) Platform::UI::GameEvents::Send(step.GameEvent);
        if (step.Action == SimAction::Key) _input.KeyDown(step.Key);
        if (step.Action == SimAction::Ad && !Platform::Sdk::AdNetwork::ActOnShown(step.Ad))
            Platform::Log::Warning(Platform::Format("sim: script step {0} acts on an ad, but none is on screen", _index + 1));
        if (step.Action == SimAction::ShowRewarded) ShowRewarded(step.Placement);
        if (step.Action == SimAction::Hold) {
            Platform::Log::Info(Platform::Format("sim: script step {0} holds the game here", _index + 1));
            const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (step.Action == SimAction::Tap) {
            const Platform::GameObject* control = FindByPath(step.Tap);
            const auto at = control != nullptr ? ControlCentre(*control) : std::nullopt;
            if (!at) {
                _failure = Platform::Format("script step {0} taps '{1}', which is not an interface object of the game now",
                                            _index + 1, step.Tap);
                return false;
            }
            _tapAt = *at;
        }
        if (step.Action == SimAction::Drag) {
            const double frameDelta = Platform::Engine::Current().Config().FrameDelta;
            _moves = std::max<int64_t>(1, std::llround(step.Drag.Seconds / frameDelta));
            _points.clear();
            const Platform::GameObject* from = FindScriptObject(step.Drag.From);
            if (from == nullptr) {
                _failure = Platform::Format("script step {0} drags from '{1}', which is not an object of the game now",
                                            _index + 1, step.Drag.From);
                return false;
            }
            const Platform::Vector3 start = from->GetTransform().Position();
            _points.push_back(start);
            for (const Platform::Vector2& p : step.Drag.To) _points.emplace_back(p.x, 0.f, p.y);
        }
        return true;
    }

    // True once the step's act is over.
    bool Continue(const SimStep& step) {
        const int64_t frame = _frame++;
        switch (step.Action) {
            case SimAction::None:
            case SimAction::GameEvent:
            case SimAction::Ad:
            case SimAction::ShowRewarded:
            case SimAction::Hold: return true;
            case SimAction::Key:
                if (frame == 0) return false;  // held for one frame
                _input.KeyUp(step.Key);
                return true;
            case SimAction::Tap:
                if (frame == 0) {
                    _input.TouchDown(DragFinger, _tapAt);
                    return false;
                }
                _input.TouchUp(DragFinger, _tapAt);
                return true;
            case SimAction::Drag:
                if (frame == 0) {
                    _input.TouchDown(DragFinger, ScreenPoint(_points.front()));
                    return false;
                }
                if (frame <= _moves) {
                    const double fraction = static_cast<double>(frame) / static_cast<double>(_moves);
                    _input.TouchMove(DragFinger, ScreenPoint(AlongPolyline(_points, fraction)));
                    return false;
                }
                _input.TouchUp(DragFinger, ScreenPoint(_points.back()));
                _gestureEnding = true;
                return true;
        }
        return true;
    }

    // What a screen's rewarded-ad button does; the outcome goes to the trace.
    void ShowRewarded(const std::string& placement) {
        auto* ads = Services::Monetization::AdsSystem::Instance();
        if (ads == nullptr) {
            _trace.AdResult(placement, "no_ads_service");
            return;
        }
        // An ad still open when the run ends is cancelled at quit, after the trace is gone.
        SimTrace* trace = &_trace;
        const std::weak_ptr<void> alive = _trace.Alive();
        ads->ShowRewarded(
            [trace, alive, placement] {
                if (!alive.expired()) trace->AdResult(placement, "complete");
            },
            [trace, alive, placement] {
                if (!alive.expired()) trace->AdResult(placement, "failed");
            },
            placement);
    }

    const SimScript& _script;
    Platform::Input::ScriptedInput& _input;
    SimTrace& _trace;
    bool _running = false;  // the level is booted
    size_t _index = 0;
    Phase _phase = Phase::After;
    double _stepBegan = 0.0;
    bool _waitingForEvent = false;
    bool _eventSeen = false;
    bool _gestureEnding = false;  // a lift was pushed this frame; the game reads it after this poll
    int64_t _frame = 0;
    int64_t _moves = 1;
    std::vector<Platform::Vector3> _points;
    Platform::Vector2 _tapAt{0.f};
    std::string _failure;
};

std::vector<std::string> LevelNames() {
    std::vector<std::string> names;
    if (const LevelsList* list = LevelsList::Instance())
        for (const auto& level : list->levels)
            if (level) names.push_back(level->Name());
    return names;
}

bool BootLevel(const std::string& level, std::string& error) {
    const std::vector<std::string> names = LevelNames();
    if (std::ranges::find(names, level) == names.end()) {
        std::string known;
        for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
        error = Platform::Format("unknown level '{0}' (the level list has: {1})", level, known.empty() ? "none" : known);
        return false;
    }
    // Services first, as the game starts; they survive the level load.
    if (!Platform::SceneManager::LoadScene(0))
        Platform::Log::Error("ironvale: the boot scene could not be loaded; playing without its services");
    if (!Platform::SceneManager::LoadScene(level)) {
        error = Platform::Format("level '{0}' has no scene that can be loaded", level);
        return false;
    }
    // What the level's launch does once its advertisement hook has run.
    if (LevelCore* core = LevelCore::Instance()) core->StartLevelUnlessHooked();
    return true;
}

bool CheckScriptObjects(const SimScript& script, std::string& error) {
    for (size_t i = 0; i < script.Steps.size(); ++i) {
        const SimStep& step = script.Steps[i];
        if (step.Action == SimAction::Tap) {
            // A control may show only later (speed-up while a round runs): it has to exist, not to show.
            const Platform::GameObject* control = FindByPath(step.Tap, true);
            if (control != nullptr && control->GetComponent<Platform::UI::RectTransform>() != nullptr) continue;
            error = Platform::Format("script step {0} taps '{1}', which is not an interface object of the level", i + 1,
                                     step.Tap);
            return false;
        }
        if (step.Action != SimAction::Drag || FindScriptObject(step.Drag.From) != nullptr) continue;
        error = Platform::Format("script step {0} drags from '{1}', which is not an object of the level", i + 1,
                                 step.Drag.From);
        return false;
    }
    return true;
}

LevelSim::LevelSim(LevelSimOptions options, Platform::Input::ScriptedInput& input)
    : _options(std::move(options)), _input(input), _trace(std::make_unique<SimTrace>(_options.Trace)) {}

// The engine keeps the driver a little longer than the trace lives: it lets go of the trace here.
LevelSim::~LevelSim() {
    Platform::SceneManager::SceneLoaded().Unsubscribe(_sceneLoaded);
    if (_driver != nullptr) _trace->GameEventSent.UnsubscribeAll(_driver);
}

void LevelSim::Install(Platform::Engine& engine) {
    _driver = &engine.AddModule(std::make_unique<ScriptDriver>(_options.Script, _input, *_trace));
}

// The ad network the script asks for, over the content's inventory.
void ConfigureAds(const SimAds& ads) {
    Platform::Sdk::NetworkReachability::SetOverride(ads.Reachable);
    Platform::Sdk::AdNetwork::SetDefaultAction(ads.OnShow);
    Platform::Sdk::AdInventory inventory = Platform::Sdk::AdNetwork::Inventory();
    if (ads.Seed) inventory.Seed = *ads.Seed;
    for (const auto& [from, to] : {std::pair<const SimAdKind*, Platform::Sdk::AdKindInventory*>{&ads.Interstitial, &inventory.Interstitial},
                                   std::pair<const SimAdKind*, Platform::Sdk::AdKindInventory*>{&ads.Rewarded, &inventory.Rewarded}}) {
        if (from->Fill) to->fillRate = *from->Fill;
        if (from->Latency) {
            to->loadSecondsMin = from->Latency->x;
            to->loadSecondsMax = from->Latency->y;
        }
        if (from->LoadFailures) to->loadFailureCodes = *from->LoadFailures;
        if (from->DisplayFailure) to->displayFailureRate = *from->DisplayFailure;
        if (from->DisplayFailures) to->displayFailureCodes = *from->DisplayFailures;
        if (from->Length) to->lengthSeconds = *from->Length;
        if (from->CloseAfter) to->closeAfterSeconds = *from->CloseAfter;
    }
    Platform::Sdk::AdNetwork::UseInventory(std::move(inventory));
}

// Every level scene that loads (a restart, the next level) gets the trace's ears, and a session
// writes a line for it.
void LevelSim::OnSceneLoaded(Platform::Scene& scene) {
    LevelCore* core = LevelCore::Instance();
    if (!_booted || core == nullptr || core->GetGameObject().GetScene() != &scene) return;
    ++_levelLoads;
    _trace->Attach(*core);
    _trace->LevelLoad(scene.Name());
}

bool LevelSim::Boot(std::string& error) {
    ConfigureAds(_options.Script.Ads);
    if (_options.Script.Ads.TraceAnalytics) _trace->TraceAnalytics();

    _sceneLoaded = Platform::SceneManager::SceneLoaded().Subscribe(
        _lifetime, [this](Platform::Scene& scene, Platform::LoadSceneMode) { OnSceneLoaded(scene); });
    // Coins are the game's, not the level's: a session traces them, a single level's trace stays
    // the battle alone (its victory screen pays the reward all the same).
    if (_options.Session) _trace->WatchCoins();
    if (_options.Session) _trace->WatchInterface();
    if (_options.Session) {
        _booted = true;
        // The game's own start: the boot scene, whose launcher loads the stored level.
        if (!Platform::SceneManager::LoadScene(0)) {
            error = "the boot scene (build index 0) cannot be loaded";
            return false;
        }
        return true;
    }
    if (!BootLevel(_options.Level, error)) return false;
    if (!CheckScriptObjects(_options.Script, error)) return false;
    if (LevelCore* core = LevelCore::Instance()) _trace->Attach(*core);
    _booted = true;
    return true;
}

void LevelSim::Begin(Platform::Engine& engine) { _driver->Restart(engine.RealtimeSinceStartup()); }

bool LevelSim::Run(Platform::Engine& engine, std::string& error) {
    const double start = engine.RealtimeSinceStartup();
    _driver->Restart(start);
    std::optional<double> scriptEnd;
    std::optional<double> resultAt;
    double coveredAt = -1e300;
    uint64_t loadsSeen = _levelLoads;
    double nextSample = _options.TraceEvery;
    for (;;) {
        const double now = engine.RealtimeSinceStartup();
        if (!_driver->Failure().empty()) break;
        // A level that loads again starts without a result.
        if (_levelLoads != loadsSeen) {
            loadsSeen = _levelLoads;
            resultAt.reset();
        }
        if (!scriptEnd && _driver->Finished()) scriptEnd = now;
        if (!resultAt && _trace->Result()) resultAt = now;
        if (now - start >= _options.MaxSeconds - 1e-9) break;
        // An ad on screen holds the end off: the run goes on a second after it closed.
        if (engine.Covered()) coveredAt = now;
        if (_options.Session) {
            if (scriptEnd && now - std::max(*scriptEnd, coveredAt) >= 1.0 - 1e-9) break;
        } else {
            if (scriptEnd && now - *scriptEnd >= _options.MaxSeconds - 1e-9) break;
            if (resultAt && now - std::max(*resultAt, coveredAt) >= 1.0 - 1e-9) break;
            if (LevelCore::Instance() == nullptr) break;  // the level scene went away
        }
        if (engine.QuitRequested()) break;  // Ctrl+C or termination: end as usual
        engine.Step();
        // A session shows when the game pauses (the shop), resumes and speeds up.
        if (_options.Session) _trace->NoteTimeScale();
        // On the game clock, so a sped-up round samples as often per round second as a plain one.
        if (_options.TraceEvery > 0.0 && Platform::Time::Time() + 1e-9 >= nextSample) {
            _trace->Sample();
            while (nextSample <= Platform::Time::Time() + 1e-9) nextSample += _options.TraceEvery;
        }
    }

    int32_t alivePlayer = 0;
    int32_t aliveEnemy = 0;
    if (const LevelCore* core = LevelCore::Instance())
        for (const auto& unit : core->UnitFabric().GetAllAliveUnits()) ++(unit->IsPlayerSide() ? alivePlayer : aliveEnemy);
    _trace->Summary(engine.FrameCount(), Platform::Time::Time(), alivePlayer, aliveEnemy,
                    _options.Session ? std::optional<uint64_t>(_levelLoads) : std::nullopt);
    _trace->Detach();
    error = _driver->Failure();
    return error.empty();
}

}  // namespace Ironvale::App
