#pragma once
// The ad mediation service as the platform offers it, stood in for by a simulated network: one
// ad slot per ad unit, loads that fill or fail after a latency, and full-screen ads drawn by our
// own renderer over the game (platform/ad_view). The inventory comes from content
// (resources/Sdk/AdNetwork.json, ad_inventory.h) and draws from its own seeded stream.
//
// Every callback is queued and delivered on the main thread by the platform's poll at the start
// of a frame, never from inside the call that caused it, and never while an ad covers the game:
// what happened during an ad arrives, in order, in the first frame after it closed. Latencies run
// on the network's own clock, one frame's unscaled time per frame, which goes on behind a shown ad
// (as a real network keeps loading in the background) but never depends on the wall clock.
//
// The SDK key and ad unit identifiers are the caller's configuration; neither is ever logged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/sdk/ad_inventory.h"

namespace Platform::Sdk {

enum class AdKind : int32_t { Interstitial = 0, Rewarded = 1 };
enum class AdUnitState : int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, Showing = 3 };
// What happens to a shown ad without a finger: None waits for the player, Watch plays it to its
// end and closes it, Close closes it as soon as the close control shows, Fail makes it fail to
// display. The headless player and tests choose; a window leaves it to the player.
enum class AdAction : int32_t { None = 0, Watch = 1, Close = 2, Fail = 3 };

struct AdUnitInfo {
    std::string Id;
    AdKind Kind = AdKind::Interstitial;
    AdUnitState State = AdUnitState::NotLoaded;
    int32_t Loads = 0;     // loads asked for
    int32_t Fills = 0;     // loads that filled
    int32_t Shows = 0;     // ads put on screen
    int32_t LastError = 0; // code of the last failure, 0 when none
};

// The ad on screen.
struct ShownAd {
    std::string UnitId;
    AdKind Kind = AdKind::Interstitial;
    double Elapsed = 0.0;     // seconds it has played
    double Length = 0.0;      // seconds it plays
    double CloseAfter = 0.0;  // seconds until the close control shows
    bool Displayed = false;   // the display has been reported
    bool Rewarded = false;    // the reward has been reported
    AdAction Action = AdAction::None;

    [[nodiscard]] bool Closable() const { return Displayed && Elapsed + 1e-9 >= CloseAfter; }
    [[nodiscard]] bool Ended() const { return Displayed && Elapsed + 1e-9 >= Length; }
};

class AdNetwork {
public:
    // Codes of failures the network reports on its own.
    static constexpr int32_t NotInitializedCode = -1;
    static constexpr int32_t NotReadyCode = -24;
    static constexpr int32_t AlreadyShowingCode = -23;

    // ---- the operations a provider calls
    static void SetSdkKey(std::string_view key);
    // Starts the network: OnSdkInitialized follows after the inventory's initSeconds. A key that is
    // not 86 letters, digits, '-' or '_' is refused with one error line (that never shows it).
    static void InitializeSdk();
    [[nodiscard]] static bool IsInitialized();
    [[nodiscard]] static bool IsInterstitialReady(std::string_view adUnitId);
    [[nodiscard]] static bool IsRewardedReady(std::string_view adUnitId);
    static void LoadInterstitial(std::string_view adUnitId);
    static void LoadRewarded(std::string_view adUnitId);
    static void ShowInterstitial(std::string_view adUnitId);
    static void ShowRewarded(std::string_view adUnitId);
    // A full-screen list of the ad units and their states, until tapped (or closed).
    static void ShowMediationDebugger();

    // ---- callbacks (ad unit id first); each thread's engine has its own network
    static inline thread_local Event<> OnSdkInitialized;
    static inline thread_local Event<const std::string&> OnInterstitialLoaded;
    static inline thread_local Event<const std::string&, int32_t> OnInterstitialLoadFailed;
    static inline thread_local Event<const std::string&, int32_t> OnInterstitialDisplayFailed;
    static inline thread_local Event<const std::string&> OnInterstitialDisplayed;
    static inline thread_local Event<const std::string&> OnInterstitialHidden;
    static inline thread_local Event<const std::string&> OnRewardedLoaded;
    static inline thread_local Event<const std::string&, int32_t> OnRewardedLoadFailed;
    static inline thread_local Event<const std::string&, int32_t> OnRewardedDisplayFailed;
    static inline thread_local Event<const std::string&> OnRewardedDisplayed;
    static inline thread_local Event<const std::string&> OnRewardedClicked;
    static inline thread_local Event<const std::string&> OnRewardedHidden;
    static inline thread_local Event<const std::string&, const std::string&, int32_t> OnRewardReceived;  // label, amount

    // ---- the stand-in's own controls
    // Replaces the inventory (the content one is read at InitializeSdk when none was given).
    static void UseInventory(AdInventory inventory);
    [[nodiscard]] static const AdInventory& Inventory();
    // Not initialized, no units, no ad on screen, nothing queued; the inventory is read again.
    // Subscribers stay.
    static void Reset();

    [[nodiscard]] static const std::optional<ShownAd>& Shown();
    // Taps the close control: false when no ad is shown or its close control is not there yet.
    static bool CloseShown();
    // The shown ad breaks: it fails to display (whatever it showed already).
    static bool FailShown();
    // Taps the ad itself.
    static bool ClickShown();
    // What happens to the ad on screen from now on; false when none is shown.
    static bool ActOnShown(AdAction action);
    // What happens to every ad shown from now on, and (once) to the next one only.
    static void SetDefaultAction(AdAction action);
    static void SetNextAction(AdAction action);
    [[nodiscard]] static bool DebuggerOpen();
    static void CloseDebugger();

    // Ad units in the order of their first use.
    [[nodiscard]] static std::vector<AdUnitInfo> Units();
    [[nodiscard]] static size_t QueuedCallbacks();

    // Once a frame from the platform's poll: advances the network's clock and the shown ad by
    // `frameSeconds`, completes due loads and, when the game is not covered, delivers the queued
    // callbacks.
    static void Pump(double frameSeconds);
};

[[nodiscard]] std::string_view AdKindName(AdKind kind);
[[nodiscard]] std::string_view AdUnitStateName(AdUnitState state);

}  // namespace Platform::Sdk
