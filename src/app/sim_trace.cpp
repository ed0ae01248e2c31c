/*
 * Writes a playthrough as text with one JSON object per line, built from engine and game events
 * plus calls made by the owner. Open starts a line with frame, time and event name, Key and the
 * Append helpers add fields, and Close ends it and sends it to `_out`. Attach binds the trace to
 * one level's core and Detach undoes that; the interface, coin and analytics watches are separate
 * and carry on from level to level. Summary comes last, because it draws on the result and round
 * count gathered earlier and stops later analytics and ad result lines.
 */
#include "app/sim_trace.h"

#include <charconv>
#include <cmath>

#include "core/enum_name.h"
#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/levels_list.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "customizer/shop_purchases.h"
#include "flow/coins_count_channel.h"
#include "flow/level_prefs.h"
#include "paths/paths_manager.h"
#include "platform/assets/asset_store.h"
#include "platform/core/time.h"
#include "platform/sdk/analytics.h"
#include "platform/core/transform.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/game_events.h"
#include "platform/ui/ui_view.h"
#include "units/unit_base.h"

namespace Ironvale::App {

namespace {

// Four decimals, and never "-0.0000": the same value always prints the same bytes.
void AppendNumber(std::string& line, double value) {
    // JSON has no spelling for infinity or NaN, so those become null and the line still parses.
    if (!std::isfinite(value)) {
        line += "null";
        return;
    }
    // Rounding first and then replacing zero removes the sign: -0.00003 rounds to -0.0, which
    // compares equal to 0.0 and is overwritten with the positive zero, giving "0.0000".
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
    // The key starts with a comma, so it can't be the first in its object; Open writes "f" by hand
    // for that reason. It isn't escaped and must be plain text.
    line += ",\"";
    line += key;
    line += "\":";
}

}  // namespace

SimTrace::~SimTrace() {
    Detach();
    if (auto* coins = _coins.Get()) coins->OnCoinsCountChanged.Unsubscribe(_coinsChanged);
    if (_analytics) Platform::Sdk::Analytics::OnReported.Unsubscribe(_analyticsLines);
}

void SimTrace::TraceAnalytics() {
    // A second call would otherwise subscribe again and write each analytics event twice.
    if (_analytics) return;
    _analytics = true;
    _analyticsLines = Platform::Sdk::Analytics::OnReported.Subscribe(_lifetime, [this](const Platform::Sdk::AnalyticsEvent& event) {
        if (_summarized) return;
        std::string line = Open("analytics");
        Key(line, "name");
        AppendString(line, event.Name);
        Key(line, "params");
        Platform::Sdk::AppendJson(line, event.Params);
        Key(line, "seq");
        line += std::to_string(event.Sequence);
        Close(line);
    });
}

void SimTrace::AdResult(const std::string& placement, std::string_view result) {
    if (_summarized) return;
    std::string line = Open("ad_result");
    Key(line, "placement");
    AppendString(line, placement);
    Key(line, "result");
    AppendString(line, result);
    Close(line);
}

// The object is left unclosed: at frame 120 and 2 seconds an event called hit gives
// {"f":120,"t":2.0000,"ev":"hit". The caller adds fields and must finish with Close.
std::string SimTrace::Open(std::string_view ev) const {
    std::string line = "{\"f\":";
    line += std::to_string(Platform::Time::FrameCount());
    Key(line, "t");
    AppendNumber(line, Platform::Time::Time());
    Key(line, "ev");
    AppendString(line, ev);
    return line;
}

// Appends the closing brace to the caller's own string, so a line must not be closed twice; to
// write another, assign a new Open result as OnUnitHit does. With no output stream nothing is
// written.
void SimTrace::Close(std::string& line) {
    if (_out == nullptr) return;
    line += "}\n";
    *_out << line;
}

void SimTrace::Attach(LevelCore& core) {
    // Dropping the former level first keeps its subscription handles from being overwritten and
    // lost. The result starts afresh with the new level, while `_rounds` is kept and runs on
    // across levels.
    Detach();
    _core = &core;
    _result.reset();
    _attached = true;
    _status = core.onRoundStatusChanged.Subscribe(_lifetime, [this](RoundStatus status) { OnRoundStatus(status); });
    _finish = core.LevelFinishEvent.Subscribe(_lifetime, [this](const LevelFinishArgs& args) { OnLevelFinish(args); });
    _created = core.UnitFabric().onUnitCreated.Subscribe(_lifetime, [this](IUnit& unit) { OnUnitCreated(unit); });
    _hits = UnitBase::OnUnitHit.Subscribe(_lifetime, [this](const UnitBase::UnitHit& hit) { OnUnitHit(hit); });
    // The event belongs to the concrete class. If the level's manager is another type,
    // `_pathsManager` stays null, no path lines appear and Detach skips the unsubscribe.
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
        // Passed on after the line is written, so anything a subscriber traces in response comes
        // later in the output.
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
    // Counts entries into Running for the summary. The number written below is the level's own
    // CurrentRound, or 0 when the core is gone, and the two can differ.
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
    // A hit that leaves health at 0 or below writes a second line, "dead", directly after the hit:
    // health 3 gives one line, health 0 gives two.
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
    // The tries line is written only when WatchInterface has been called. A missing preference
    // gives null, which keeps it apart from a stored 0.
    if (!_interface) return;
    std::string tries = Open("round_tries");
    Key(tries, "value");
    const std::string key(Interface::LevelPrefs::RoundTriesKey);
    tries += Platform::Prefs::HasKey(key) ? std::to_string(Platform::Prefs::GetInt(key)) : std::string("null");
    Close(tries);
}

void SimTrace::WatchInterface() {
    _interface = true;
    _views = Platform::UI::UIView::AnyShownOrHidden().Subscribe(_lifetime, [this](Platform::UI::UIView& view, bool shown) {
        std::string line = Open("view");
        Key(line, "name");
        AppendString(line, view.GetGameObject().Path());
        Key(line, "shown");
        line += shown ? "true" : "false";
        Close(line);
    });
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

void SimTrace::WatchCoins() {
    auto* coins = Platform::AssetStore::Load<Gameplay::Coins::CoinsCountChannel>("settings/CoinsCountChannel");
    // Without the channel asset this returns before the purchase subscription too, so neither coin
    // nor purchase lines are written.
    if (coins == nullptr) return;
    _coins = coins;
    _coinsChanged = coins->OnCoinsCountChanged.Subscribe(_lifetime, [this](const Gameplay::Coins::CoinsCountChangedEventArgs& args) {
        std::string line = Open("coins");
        Key(line, "before");
        line += std::to_string(args.CountBefore);
        Key(line, "after");
        line += std::to_string(args.CountAfter);
        Close(line);
        // Whoever watches the trace file (a test about to kill the game) sees the payment at once.
        if (_out != nullptr) _out->flush();
    });
    _purchased = Gameplay::UnitsCustomizer::ShopPurchases::OnPurchased().Subscribe(
        _lifetime, [this](const Gameplay::UnitsCustomizer::ShopPurchase& purchase) {
            std::string line = Open("purchase");
            Key(line, "item");
            AppendString(line, purchase.Item);
            Key(line, "price");
            line += std::to_string(purchase.Price);
            Key(line, "balance");
            line += std::to_string(purchase.Balance);
            Key(line, "paid_with");
            AppendString(line, purchase.ForAd ? "ad" : "coins");
            Close(line);
            // Paid for and stored: whoever watches the trace file sees it at once.
            if (_out != nullptr) _out->flush();
        });
}

void SimTrace::NoteTimeScale() {
    const float scale = Platform::Time::TimeScale();
    // The first call just records the scale as a baseline. Calls that see 1, 1, 2, 2 and 1 write
    // two lines, for the change to 2 and the change back to 1.
    const bool first = !_timeScale.has_value();
    if (!first && *_timeScale == scale) return;
    _timeScale = scale;
    if (first) return;
    std::string line = Open("time_scale");
    Key(line, "scale");
    AppendNumber(line, scale);
    Close(line);
}

void SimTrace::LevelLoad(const std::string& name) {
    std::string line = Open("level_load");
    Key(line, "name");
    AppendString(line, name);
    Key(line, "level_index");
    // The three preference fields are written whether stored or not, with null for one that isn't.
    const bool numbered = Platform::Prefs::HasKey(LevelKeys::LevelIndex);
    line += numbered ? std::to_string(Platform::Prefs::GetInt(LevelKeys::LevelIndex)) : std::string("null");
    Key(line, "next_level");
    if (Platform::Prefs::HasKey(LevelKeys::NextLevel)) AppendString(line, Platform::Prefs::GetString(LevelKeys::NextLevel));
    else line += "null";
    Key(line, "loop_levels");
    if (Platform::Prefs::HasKey(LevelKeys::LoopLevels)) AppendString(line, Platform::Prefs::GetString(LevelKeys::LoopLevels));
    else line += "null";
    Close(line);
    // Whoever watches the trace file (a test about to kill the game) sees the load at once.
    if (_out != nullptr) _out->flush();
}

void SimTrace::Sample() {
    // Skips sampling when no level is bound or when the current LevelCore is no longer the bound
    // one, as after a change of level before the next Attach.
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
        // The state is read through UnitBase, not the IUnit interface, so another kind of unit is
        // written as "none".
        const auto* body = dynamic_cast<const UnitBase*>(unit.get());
        AppendString(line, body != nullptr ? FsmStateKindName(body->Fsm().CurrentState()) : std::string_view("none"));
        Close(line);
    }
}

void SimTrace::Summary(uint64_t frames, float seconds, int32_t alivePlayer, int32_t aliveEnemy,
                       std::optional<uint64_t> levels) {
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
    if (levels) {
        Key(line, "levels");
        line += std::to_string(*levels);
    }
    Close(line);
    // Set once the line is out; from here on the analytics handler and AdResult return early.
    _summarized = true;
    if (_out != nullptr) _out->flush();
}

}  // namespace Ironvale::App
