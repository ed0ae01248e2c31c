#pragma once
// The trace of a headless playthrough: one JSON object per line, each with the frame ("f"), the
// scaled game time ("t") and what happened ("ev"), ending in a summary. Written so that the same
// run gives the same bytes: fixed key order, fixed decimals.

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/level_events.h"
#include "core/round_status.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "units/unit_base.h"

namespace Ironvale {
class IUnit;
class LevelCore;
class PathsManager;
}  // namespace Ironvale

namespace Gameplay::Coins {
class CoinsCountChannel;
}

namespace Ironvale::App {

class SimTrace {
public:
    // Lines go to `out`; null keeps only the counts the summary needs.
    explicit SimTrace(std::ostream* out) : _out(out) {}
    SimTrace(const SimTrace&) = delete;
    SimTrace& operator=(const SimTrace&) = delete;
    ~SimTrace();

    // Starts listening to the level's controller, registry, path builder, units and game events.
    void Attach(LevelCore& core);
    void Detach();

    // Listens to the coin wallet and the shop's purchases for the rest of the run.
    void WatchCoins();
    // For the rest of the run: a "view" line for every interface view shown or hidden (its path),
    // and after each level finish a "round_tries" line with the stored attempt number.
    void WatchInterface();
    // A "time_scale" line when the engine's time scale differs from the last one written (the
    // first call only remembers it).
    void NoteTimeScale();
    // A level scene has loaded (and this trace attached to it): its name and the stored progress.
    void LevelLoad(const std::string& name);

    // `levels`: the level loads of a session (absent for one level).
    void Summary(uint64_t frames, float seconds, int32_t alivePlayer, int32_t aliveEnemy,
                 std::optional<uint64_t> levels = std::nullopt);

    // From now on every analytics event goes to the trace too ("analytics" lines: name, params,
    // seq; the session and wall time, which differ from run to run, stay in the event store).
    void TraceAnalytics();
    // How an ad the script asked for ended ("ad_result" line); nothing after the summary.
    void AdResult(const std::string& placement, std::string_view result);
    // Expires when the trace goes away: actions that may outlive it hold this.
    [[nodiscard]] std::weak_ptr<void> Alive() const { return _alive; }
    // One "sample" line per living unit of the attached level: round, round time, id, x, z,
    // health and state.
    void Sample();

    [[nodiscard]] std::optional<LevelFinishType> Result() const { return _result; }
    [[nodiscard]] int32_t Rounds() const { return _rounds; }

    // Also used by the script runner to wait for events.
    Platform::Event<const std::string&> GameEventSent;

private:
    // Opens a line with frame, time and event name; Close ends it.
    std::string Open(std::string_view ev) const;
    void Close(std::string& line);
    void OnRoundStatus(RoundStatus status);
    void OnUnitCreated(IUnit& unit);
    void OnUnitHit(const UnitBase::UnitHit& hit);
    void OnLevelFinish(const LevelFinishArgs& args);
    void OnPathCreated(int32_t pathId, int32_t unitId, bool pathContinue);

    std::ostream* _out;
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
    bool _summarized = false;
    bool _analytics = false;
    Platform::Subscription _analyticsLines;
    Platform::Ref<LevelCore> _core;
    std::optional<LevelFinishType> _result;
    int32_t _rounds = 0;
    bool _attached = false;
    Platform::Ref<PathsManager> _pathsManager;
    Platform::Subscription _status, _finish, _created, _paths, _hits;
    Platform::Ref<Gameplay::Coins::CoinsCountChannel> _coins;
    Platform::Subscription _coinsChanged;
    bool _interface = false;
    Platform::Subscription _views;
    Platform::Subscription _purchased;
    std::optional<float> _timeScale;
    // Every handler above goes with the trace, detached or not.
    Platform::Lifetime _lifetime;
};

}  // namespace Ironvale::App
