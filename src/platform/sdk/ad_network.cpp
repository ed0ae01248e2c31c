/*
 * Simulates an ad network for one thread: initialization, loads, shown ads and their callbacks all
 * work on a single thread-local state. Loading and showing change an ad unit at once, but what the
 * game should hear about it goes into a queue of closures. Pump, run once a frame, is the engine
 * of it all: it moves the clock, plays the shown ad, finishes initialization, completes due loads
 * and then empties the queue unless the game was covered. A key has to be set before
 * initialization, and loads fail until a poll has finished it. Chance outcomes share one seeded
 * stream, so the order of draws decides them.
 */
#include "platform/sdk/ad_network.h"

#include <algorithm>
#include <functional>

#include "platform/assets/asset_store.h"
#include "platform/core/engine.h"
#include "platform/core/engine_state.h"
#include "platform/core/log.h"
#include "platform/sdk/network_reachability.h"

namespace Platform::Sdk {

namespace {

// Due has a meaning only while Info.State is Loading; Load writes it and Pump compares it with the
// network's clock.
struct Unit {
    AdUnitInfo Info;
    double Due = 0.0;  // unscaled seconds when a load in flight completes
};

// All that the network remembers, so assigning a fresh value is a complete reset. InitRequested
// stays true once Initialized is set, which keeps later InitializeSdk calls without effect.
struct NetworkState {
    std::string SdkKey;
    std::optional<AdInventory> Inventory;
    bool InitRequested = false;
    bool Initialized = false;
    double InitDue = 0.0;
    // Position in the random sequence. It is set to the seed whenever Inventory is set, so the two
    // belong together.
    uint64_t Stream = 0;
    std::vector<Unit> Units;
    std::optional<ShownAd> Shown;
    bool DebuggerOpen = false;
    AdAction DefaultAction = AdAction::None;
    // Empty means "use DefaultAction". A stored AdAction::None is different: it overrides the
    // default for one ad and leaves that ad to the player.
    std::optional<AdAction> NextAction;
    std::vector<std::function<void()>> Queue;
    double Clock = 0.0;
};

NetworkState& State() {
    thread_local NetworkState state;
    return state;
}

// A network is started by the game of one engine run; the next run starts it again.
[[maybe_unused]] const bool kDropsWithEngine = ResetWithEngine([] { State() = NetworkState{}; });

// The network's own clock: one frame's time per poll, covered or not, since the network goes on
// loading behind a shown ad as a real one does in the background.
double Now();

// Does nothing without a current engine; Pump then takes the game as uncovered, so the network can
// run by itself.
void SetCovered(bool covered) {
    if (Engine* engine = Engine::TryCurrent()) engine->SetCovered(covered);
}

double Now() { return State().Clock; }

// Reads the inventory on first need and keeps it. The reference points into the thread's state, so
// it must not be held across UseInventory or Reset.
const AdInventory& InventoryOrLoad() {
    NetworkState& s = State();
    if (!s.Inventory) {
        AdInventory inventory;
        if (const auto* settings = AssetStore::Load<AdInventorySettings>("resources/" + std::string(AdInventorySettings::ResourcePath)))
            inventory = settings->Inventory();
        else
            Log::Warning("Ad network: no inventory at resources/Sdk/AdNetwork; every load fills after 1 to 3 seconds");
        s.Inventory = inventory;
        s.Stream = inventory.Seed;
    }
    return *s.Inventory;
}

const AdKindInventory& KindOf(AdKind kind) {
    const AdInventory& inventory = InventoryOrLoad();
    return kind == AdKind::Interstitial ? inventory.Interstitial : inventory.Rewarded;
}

// splitmix64: the network's own stream, so ads never move the game's random sequence.
uint64_t NextBits() {
    // Only this sum is kept as the new position; the mixing below works on a copy. The sum and the
    // products are meant to wrap modulo 2^64, which unsigned arithmetic guarantees.
    uint64_t z = (State().Stream += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// [0, 1)
double Draw() { return static_cast<double>(NextBits() >> 11) * (1.0 / 9007199254740992.0); }

// An empty list gives 0 and takes nothing from the stream; otherwise one draw is used and the
// remainder keeps the index in range.
int32_t Pick(const std::vector<int32_t>& codes) {
    if (codes.empty()) return 0;
    return codes[static_cast<size_t>(NextBits() % codes.size())];
}

// The ranges are spelled out, so the current locale has no say in what counts as a letter or
// digit.
bool ValidKey(std::string_view key) {
    if (key.size() != 86) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Finds the unit by id alone and makes it on first use; `kind` counts only then. The reference
// points into a vector, so adding another unit can invalidate it.
Unit& UnitOf(std::string_view id, AdKind kind) {
    NetworkState& s = State();
    for (Unit& unit : s.Units)
        if (unit.Info.Id == id) return unit;
    Unit unit;
    unit.Info.Id = std::string(id);
    unit.Info.Kind = kind;
    s.Units.push_back(std::move(unit));
    return s.Units.back();
}

// Unlike UnitOf this never makes a unit, so asking about or showing an unknown id leaves the list
// as it was.
Unit* FindUnit(std::string_view id) {
    for (Unit& unit : State().Units)
        if (unit.Info.Id == id) return &unit;
    return nullptr;
}

void Queue(std::function<void()> call) { State().Queue.push_back(std::move(call)); }

// The closure captures copies of the id and code, because it runs in a later step of Pump, when
// the caller's string may be gone.
void QueueLoadFailed(AdKind kind, const std::string& id, int32_t code) {
    if (kind == AdKind::Interstitial) Queue([id, code] { AdNetwork::OnInterstitialLoadFailed.Invoke(id, code); });
    else Queue([id, code] { AdNetwork::OnRewardedLoadFailed.Invoke(id, code); });
}

void QueueDisplayFailed(AdKind kind, const std::string& id, int32_t code) {
    if (kind == AdKind::Interstitial) Queue([id, code] { AdNetwork::OnInterstitialDisplayFailed.Invoke(id, code); });
    else Queue([id, code] { AdNetwork::OnRewardedDisplayFailed.Invoke(id, code); });
}

// Starts a load or answers at once from the unit's present state. The outcome of a started load is
// not decided here but in CompleteLoad, when it falls due.
void Load(std::string_view id, AdKind kind) {
    NetworkState& s = State();
    Unit& unit = UnitOf(id, kind);
    ++unit.Info.Loads;
    // The unit's state is left alone, so the same unit can be loaded normally once the network is
    // initialized.
    if (!s.Initialized) {
        unit.Info.LastError = AdNetwork::NotInitializedCode;
        QueueLoadFailed(kind, unit.Info.Id, AdNetwork::NotInitializedCode);
        return;
    }
    switch (unit.Info.State) {
        case AdUnitState::Loading:
        case AdUnitState::Showing: return;  // one ad per unit at a time
        // An ad is already waiting, so the loaded callback is repeated for the caller; no new fill
        // is counted and nothing is drawn.
        case AdUnitState::Loaded: {
            const std::string unitId = unit.Info.Id;
            if (kind == AdKind::Interstitial) Queue([unitId] { AdNetwork::OnInterstitialLoaded.Invoke(unitId); });
            else Queue([unitId] { AdNetwork::OnRewardedLoaded.Invoke(unitId); });
            return;
        }
        case AdUnitState::NotLoaded: break;
    }
    const AdKindInventory& offer = KindOf(kind);
    unit.Info.State = AdUnitState::Loading;
    // Draw is below 1, so the latency lies between the two bounds. With a range of 1 to 3 seconds,
    // a draw of 0.25 at clock 10 gives 10 + 1 + 0.25 * 2 = 11.5.
    unit.Due = Now() + offer.loadSecondsMin + Draw() * (offer.loadSecondsMax - offer.loadSecondsMin);
}

// Settles a due load with the conditions of this moment: reachability and inventory may have
// changed since Load. Either way the unit leaves Loading, which Pump's loop relies on to end.
void CompleteLoad(Unit& unit) {
    const AdKindInventory& offer = KindOf(unit.Info.Kind);
    const std::string id = unit.Info.Id;
    int32_t code = 0;
    // Code 0 stands for a fill. An unreachable network fails without drawing, and since Draw stays
    // below 1, a fillRate of 1 never fails by chance.
    if (!NetworkReachability::IsReachable()) code = InventoryOrLoad().OfflineFailureCode;
    else if (Draw() >= offer.fillRate) code = Pick(offer.loadFailureCodes);
    if (code != 0) {
        unit.Info.State = AdUnitState::NotLoaded;
        unit.Info.LastError = code;
        QueueLoadFailed(unit.Info.Kind, id, code);
        return;
    }
    unit.Info.State = AdUnitState::Loaded;
    ++unit.Info.Fills;
    if (unit.Info.Kind == AdKind::Interstitial) Queue([id] { AdNetwork::OnInterstitialLoaded.Invoke(id); });
    else Queue([id] { AdNetwork::OnRewardedLoaded.Invoke(id); });
}

bool IsReady(std::string_view id, AdKind kind) {
    const Unit* unit = FindUnit(id);
    return unit != nullptr && unit->Info.Kind == kind && unit->Info.State == AdUnitState::Loaded;
}

// Puts a loaded ad on screen or queues a display failure. The first two refusals leave the unit
// untouched; only the failure drawn by chance uses up the loaded ad.
void Show(std::string_view id, AdKind kind) {
    NetworkState& s = State();
    Unit* unit = FindUnit(id);
    const std::string unitId(id);
    // Tested before the check for another ad, so a unit that is not ready gets NotReadyCode even
    // while something else is on screen.
    if (unit == nullptr || unit->Info.Kind != kind || unit->Info.State != AdUnitState::Loaded) {
        QueueDisplayFailed(kind, unitId, AdNetwork::NotReadyCode);
        return;
    }
    // One thing on screen at a time, and the debugger counts. The refused ad stays loaded and can
    // be shown later.
    if (s.Shown || s.DebuggerOpen) {
        QueueDisplayFailed(kind, unitId, AdNetwork::AlreadyShowingCode);
        return;
    }
    const AdKindInventory& offer = KindOf(kind);
    // A strict comparison with a draw in [0, 1): a rate of 0 never fails and a rate of 1 always
    // does.
    if (Draw() < offer.displayFailureRate) {
        unit->Info.State = AdUnitState::NotLoaded;
        unit->Info.LastError = Pick(offer.displayFailureCodes);
        QueueDisplayFailed(kind, unitId, unit->Info.LastError);
        return;
    }
    unit->Info.State = AdUnitState::Showing;
    ++unit->Info.Shows;
    ShownAd ad;
    ad.UnitId = unitId;
    ad.Kind = kind;
    ad.Length = offer.lengthSeconds;
    ad.CloseAfter = offer.closeAfterSeconds;
    ad.Action = s.NextAction.value_or(s.DefaultAction);
    // Cleared only here, so a display that was refused or failed above does not use up the
    // one-time action.
    s.NextAction.reset();
    s.Shown = ad;
    SetCovered(true);
}

// The ad leaves the screen; its unit has nothing loaded any more.
void EndShown() {
    // Needs an ad in s.Shown, which both callers test first. The unit is looked up before the
    // reset because its id lives in the shown ad.
    NetworkState& s = State();
    if (Unit* unit = FindUnit(s.Shown->UnitId)) unit->Info.State = AdUnitState::NotLoaded;
    s.Shown.reset();
    // The ad and the debugger share one covered flag, so the game is uncovered only when neither
    // is left.
    if (!s.DebuggerOpen) SetCovered(false);
}

// Plays one frame of the shown ad: reports the display, counts time, grants the reward and carries
// out the chosen action. With AdAction::None the ad stays until it is closed or failed from
// outside.
void PlayShown(double frameSeconds) {
    NetworkState& s = State();
    // FailShown and CloseShown destroy the object behind this reference, so nothing may use `ad`
    // after either call.
    ShownAd& ad = *s.Shown;
    if (ad.Action == AdAction::Fail) {
        AdNetwork::FailShown();
        return;
    }
    const std::string id = ad.UnitId;
    // The first poll only reports the display and adds no time, so Elapsed starts from 0 whatever
    // the length of that frame.
    if (!ad.Displayed) {
        ad.Displayed = true;
        if (ad.Kind == AdKind::Interstitial) Queue([id] { AdNetwork::OnInterstitialDisplayed.Invoke(id); });
        else Queue([id] { AdNetwork::OnRewardedDisplayed.Invoke(id); });
    } else {
        ad.Elapsed += frameSeconds;
    }
    // Comes before the close below, so the reward is queued ahead of the hidden callback. The flag
    // grants it once, however long the ad stays up after its end.
    if (ad.Kind == AdKind::Rewarded && ad.Ended() && !ad.Rewarded) {
        ad.Rewarded = true;
        const AdKindInventory& offer = KindOf(AdKind::Rewarded);
        Queue([id, label = offer.rewardLabel, amount = offer.rewardAmount] {
            AdNetwork::OnRewardReceived.Invoke(id, label, amount);
        });
    }
    // Watch needs both tests because the close control may come after the end: with Length 5 and
    // CloseAfter 8 it closes at 8. Close with CloseAfter 2 and Length 5 leaves at 2, and a
    // rewarded ad then gives no reward.
    if ((ad.Action == AdAction::Watch && ad.Ended() && ad.Closable()) || (ad.Action == AdAction::Close && ad.Closable()))
        AdNetwork::CloseShown();
}

}  // namespace

std::string_view AdKindName(AdKind kind) { return kind == AdKind::Interstitial ? "interstitial" : "rewarded"; }

std::string_view AdUnitStateName(AdUnitState state) {
    switch (state) {
        case AdUnitState::NotLoaded: return "not loaded";
        case AdUnitState::Loading: return "loading";
        case AdUnitState::Loaded: return "loaded";
        case AdUnitState::Showing: return "showing";
    }
    return "unknown";
}

void AdNetwork::SetSdkKey(std::string_view key) { State().SdkKey = std::string(key); }

// Only a request: Pump finishes it, so even with InitSeconds of 0 the network is ready at a later
// poll. A refused key leaves InitRequested false, and the call can be repeated with another key.
void AdNetwork::InitializeSdk() {
    NetworkState& s = State();
    if (s.InitRequested) return;
    if (!ValidKey(s.SdkKey)) {
        Log::Error(Format("Ad network: the SDK key is not 86 letters, digits, '-' or '_' (it has {0} characters); "
                          "the network stays off",
                          s.SdkKey.size()));
        return;
    }
    s.InitRequested = true;
    s.InitDue = Now() + InventoryOrLoad().InitSeconds;
}

bool AdNetwork::IsInitialized() { return State().Initialized; }
bool AdNetwork::IsInterstitialReady(std::string_view id) { return IsReady(id, AdKind::Interstitial); }
bool AdNetwork::IsRewardedReady(std::string_view id) { return IsReady(id, AdKind::Rewarded); }
void AdNetwork::LoadInterstitial(std::string_view id) { Load(id, AdKind::Interstitial); }
void AdNetwork::LoadRewarded(std::string_view id) { Load(id, AdKind::Rewarded); }
void AdNetwork::ShowInterstitial(std::string_view id) { Show(id, AdKind::Interstitial); }
void AdNetwork::ShowRewarded(std::string_view id) { Show(id, AdKind::Rewarded); }

// Queues no callback. When a default action other than None is set, Pump closes the debugger
// again, since no player is expected to tap it.
void AdNetwork::ShowMediationDebugger() {
    NetworkState& s = State();
    Log::Info("Ad network: mediation debugger opened");
    s.DebuggerOpen = true;
    SetCovered(true);
}

// Units and due times already set are kept, but loads in flight complete by the new inventory's
// rates and codes.
void AdNetwork::UseInventory(AdInventory inventory) {
    inventory.Sanitize("ad inventory");
    // The seed is taken before the next line moves the inventory away.
    State().Stream = inventory.Seed;
    State().Inventory = std::move(inventory);
}

const AdInventory& AdNetwork::Inventory() { return InventoryOrLoad(); }

void AdNetwork::Reset() {
    // Must come before the assignment, which forgets that anything was covering the game.
    if (State().Shown || State().DebuggerOpen) SetCovered(false);
    State() = NetworkState{};
}

const std::optional<ShownAd>& AdNetwork::Shown() { return State().Shown; }

// Closable also requires Displayed, so an ad that no poll has played yet cannot be closed, even
// with CloseAfter 0.
bool AdNetwork::CloseShown() {
    NetworkState& s = State();
    if (!s.Shown || !s.Shown->Closable()) return false;
    // Copied because EndShown clears the shown ad, while the callback still needs its id and kind.
    const std::string id = s.Shown->UnitId;
    const AdKind kind = s.Shown->Kind;
    EndShown();
    if (kind == AdKind::Interstitial) Queue([id] { OnInterstitialHidden.Invoke(id); });
    else Queue([id] { OnRewardedHidden.Invoke(id); });
    return true;
}

// Has no condition on Displayed, so the game can receive a displayed callback and then a display
// failure for the same ad.
bool AdNetwork::FailShown() {
    NetworkState& s = State();
    if (!s.Shown) return false;
    const std::string id = s.Shown->UnitId;
    const AdKind kind = s.Shown->Kind;
    const int32_t code = Pick(KindOf(kind).displayFailureCodes);
    if (Unit* unit = FindUnit(id)) unit->Info.LastError = code;
    EndShown();
    QueueDisplayFailed(kind, id, code);
    return true;
}

bool AdNetwork::ClickShown() {
    NetworkState& s = State();
    if (!s.Shown || !s.Shown->Displayed) return false;
    // There is a clicked event for rewarded ads only; a tap on an interstitial returns true but
    // reports nothing.
    if (s.Shown->Kind == AdKind::Rewarded) Queue([id = s.Shown->UnitId] { OnRewardedClicked.Invoke(id); });
    return true;
}

bool AdNetwork::ActOnShown(AdAction action) {
    NetworkState& s = State();
    if (!s.Shown) return false;
    // Takes effect when the next poll plays the ad.
    s.Shown->Action = action;
    return true;
}

void AdNetwork::SetDefaultAction(AdAction action) { State().DefaultAction = action; }
void AdNetwork::SetNextAction(AdAction action) { State().NextAction = action; }
bool AdNetwork::DebuggerOpen() { return State().DebuggerOpen; }

void AdNetwork::CloseDebugger() {
    NetworkState& s = State();
    if (!s.DebuggerOpen) return;
    s.DebuggerOpen = false;
    if (!s.Shown) SetCovered(false);
}

// Returns copies, so callers may keep them across polls; they do not follow later changes.
std::vector<AdUnitInfo> AdNetwork::Units() {
    std::vector<AdUnitInfo> units;
    for (const Unit& unit : State().Units) units.push_back(unit.Info);
    return units;
}

size_t AdNetwork::QueuedCallbacks() { return State().Queue.size(); }

void AdNetwork::Pump(double frameSeconds) {
    NetworkState& s = State();
    const Engine* engine = Engine::TryCurrent();
    // Read before the ad is played: if it closes in this poll, the frame still counts as covered
    // and its callbacks wait for the next one.
    const bool covered = engine != nullptr && engine->Covered();
    s.Clock += frameSeconds;
    if (s.Shown) PlayShown(frameSeconds);
    if (s.DebuggerOpen && !s.Shown && s.DefaultAction != AdAction::None) CloseDebugger();

    const double now = Now();
    // The small tolerance absorbs rounding in the summed frame times: ten frames of 0.1 add up to
    // just under 1.0, yet a due time of 1.0 is met.
    if (s.InitRequested && !s.Initialized && now + 1e-9 >= s.InitDue) {
        s.Initialized = true;
        Queue([] { OnSdkInitialized.Invoke(); });
    }
    // Due loads complete in the order they are due (then by unit), whatever order they were asked in.
    for (;;) {
        // Each pass picks the earliest due load; the strict comparison lets the unit used first
        // win a tie. The order matters because completions may draw from the shared stream.
        Unit* next = nullptr;
        for (Unit& unit : s.Units)
            if (unit.Info.State == AdUnitState::Loading && unit.Due <= now + 1e-9 && (next == nullptr || unit.Due < next->Due))
                next = &unit;
        if (next == nullptr) break;
        CompleteLoad(*next);
    }
    // Nothing reaches the game under an ad; callbacks queued by these callbacks wait for the next frame.
    if (covered) return;
    std::vector<std::function<void()>> due;
    // The queue is emptied before the calls run, since a callback may load or show and so add to
    // it, which would disturb a loop over the same vector.
    due.swap(s.Queue);
    for (auto& call : due) call();
}

}  // namespace Platform::Sdk
