#include "app/sim_trace.h"

#include <charconv>
#include <cmath>

#include "core/enum_name.h"
#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "paths/paths_manager.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/game_events.h"
#include "units/unit_base.h"

namespace Ironvale::App {

namespace {

// Four decimals, and never "-0.0000": the same value always prints the same bytes.
void AppendNumber(std::string& line, double value) {
    if (!std::isfinite(value)) {
        line += "null";
        return;
    }
    double rounded = std::round(value * 10000.0) / 10000.0;
    if (rounded == 0.0) rounded = 0.0;
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), rounded, std::chars_format::fixed, 4);
    line.append(buffer, ec == std::errc() ? end : buffer);
}

void AppendString(std::string& line, std::string_view text) {
    line += '"';
    for (const char c : text) {
        switch (c) {
            case '"': line += "\\\""; break;
            case '\\': line += "\\\\"; break;
            case '\n': line += "\\n"; break;
            case '\t': line += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static constexpr char Hex[] = "0123456789abcdef";
                    line += "\\u00";
                    line += Hex[(c >> 4) & 0xF];
                    line += Hex[c & 0xF];
                } else {
                    line += c;
                }
        }
    }
    line += '"';
}

void Key(std::string& line, std::string_view key) {
    line += ",\"";
    line += key;
    line += "\":";
}

}  // namespace

SimTrace::~SimTrace() { Detach(); }

std::string SimTrace::Open(std::string_view ev) const {
    std::string line = "{\"f\":";
    line += std::to_string(Platform::Time::FrameCount());
    Key(line, "t");
    AppendNumber(line, Platform::Time::Time());
    Key(line, "ev");
    AppendString(line, ev);
    return line;
}

void SimTrace::Close(std::string& line) {
    if (_out == nullptr) return;
    line += "}\n";
    *_out << line;
}

void SimTrace::Attach(LevelCore& core) {
    Detach();
    _core = &core;
    _attached = true;
    _status = core.onRoundStatusChanged.Subscribe(_lifetime, [this](RoundStatus status) { OnRoundStatus(status); });
    _finish = core.LevelFinishEvent.Subscribe(_lifetime, [this](const LevelFinishArgs& args) { OnLevelFinish(args); });
    _created = core.UnitFabric().onUnitCreated.Subscribe(_lifetime, [this](IUnit& unit) { OnUnitCreated(unit); });
    _hits = UnitBase::OnUnitHit.Subscribe(_lifetime, [this](const UnitBase::UnitHit& hit) { OnUnitHit(hit); });
    if (auto* paths = dynamic_cast<PathsManager*>(core.PathsManager())) {
        _pathsManager = paths;
        _paths = paths->onUserPathCreated.Subscribe(
            _lifetime, [this](int32_t pathId, int32_t unitId, bool pathContinue) { OnPathCreated(pathId, unitId, pathContinue); });
    }
    Platform::UI::GameEvents::Listen(this, [this](const std::string& name) {
        std::string line = Open("game_event");
        Key(line, "name");
        AppendString(line, name);
        Close(line);
        GameEventSent.Invoke(name);
    });
}

void SimTrace::Detach() {
    if (!_attached) return;
    _attached = false;
    Platform::UI::GameEvents::UnlistenAll(this);
    // The controller may already be gone with its scene; its events went with it.
    if (LevelCore* core = _core.Get()) {
        core->onRoundStatusChanged.Unsubscribe(_status);
        core->LevelFinishEvent.Unsubscribe(_finish);
        core->UnitFabric().onUnitCreated.Unsubscribe(_created);
    }
    UnitBase::OnUnitHit.Unsubscribe(_hits);
    if (PathsManager* paths = _pathsManager.Get()) paths->onUserPathCreated.Unsubscribe(_paths);
    _pathsManager = nullptr;
    _core = nullptr;
}

void SimTrace::OnRoundStatus(RoundStatus status) {
    if (status == RoundStatus::Running) ++_rounds;
    std::string line = Open("round");
    Key(line, "round");
    const LevelCore* core = _core.Get();
    line += std::to_string(core != nullptr ? core->CurrentRound() : 0);
    Key(line, "status");
    AppendString(line, EnumName(status));
    Close(line);
}

void SimTrace::OnUnitCreated(IUnit& unit) {
    std::string line = Open("unit");
    Key(line, "id");
    line += std::to_string(unit.Id());
    Key(line, "kind");
    AppendString(line, unit.Settings() != nullptr ? EnumName(unit.Settings()->type) : std::string("none"));
    Key(line, "side");
    AppendString(line, unit.IsPlayerSide() ? "player" : "enemy");
    const Platform::Vector3 at = unit.Transform() != nullptr ? unit.Transform()->Position() : Platform::Vector3(0.f);
    Key(line, "x");
    AppendNumber(line, at.x);
    Key(line, "z");
    AppendNumber(line, at.z);
    Key(line, "path");
    line += std::to_string(unit.PathID());
    Close(line);
}

void SimTrace::OnUnitHit(const UnitBase::UnitHit& hit) {
    std::string line = Open("hit");
    Key(line, "id");
    line += std::to_string(hit.Id);
    Key(line, "by");
    line += std::to_string(hit.Damager);
    Key(line, "damage");
    line += std::to_string(hit.Damage);
    Key(line, "health");
    line += std::to_string(hit.Health);
    Close(line);
    if (hit.Health > 0) return;
    line = Open("dead");
    Key(line, "id");
    line += std::to_string(hit.Id);
    Close(line);
}

void SimTrace::OnLevelFinish(const LevelFinishArgs& args) {
    _result = args.result;
    std::string line = Open("level_finish");
    Key(line, "result");
    AppendString(line, EnumName(args.result));
    Close(line);
}

void SimTrace::OnPathCreated(int32_t pathId, int32_t unitId, bool pathContinue) {
    std::string line = Open("path");
    Key(line, "path");
    line += std::to_string(pathId);
    Key(line, "unit");
    line += std::to_string(unitId);
    Key(line, "continue");
    line += pathContinue ? "true" : "false";
    Close(line);
}

void SimTrace::Sample() {
    if (_core == nullptr || LevelCore::Instance() != _core) return;
    for (const auto& unit : _core->UnitFabric().GetAllAliveUnits()) {
        std::string line = Open("sample");
        Key(line, "round");
        line += std::to_string(_core->CurrentRound());
        Key(line, "round_time");
        AppendNumber(line, _core->RoundTime());
        Key(line, "id");
        line += std::to_string(unit->Id());
        const Platform::Vector3 at = unit->Transform() != nullptr ? unit->Transform()->Position() : Platform::Vector3(0.f);
        Key(line, "x");
        AppendNumber(line, at.x);
        Key(line, "z");
        AppendNumber(line, at.z);
        Key(line, "health");
        line += std::to_string(unit->Health());
        Key(line, "state");
        const auto* body = dynamic_cast<const UnitBase*>(unit.get());
        AppendString(line, body != nullptr ? FsmStateKindName(body->Fsm().CurrentState()) : std::string_view("none"));
        Close(line);
    }
}

void SimTrace::Summary(uint64_t frames, float seconds, int32_t alivePlayer, int32_t aliveEnemy) {
    std::string line = Open("summary");
    Key(line, "result");
    if (_result) AppendString(line, EnumName(*_result));
    else line += "null";
    Key(line, "rounds");
    line += std::to_string(_rounds);
    Key(line, "frames");
    line += std::to_string(frames);
    Key(line, "seconds");
    AppendNumber(line, seconds);
    Key(line, "alive_player");
    line += std::to_string(alivePlayer);
    Key(line, "alive_enemy");
    line += std::to_string(aliveEnemy);
    Close(line);
    if (_out != nullptr) _out->flush();
}

}  // namespace Ironvale::App
