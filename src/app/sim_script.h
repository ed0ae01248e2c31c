#pragma once
// A scripted playthrough for `ironvale sim`: steps run in order, each may wait, then acts.
//
//     {"steps": [
//         {"after": 0.5, "drag": {"from": "PlayerSpawn_1", "to": [[0, -4], [2, 3]], "seconds": 1.2}},
//         {"on_status": "Finished", "game_event": "SpeedUpPlayback"},
//         {"on_event": "LevelVictory", "key": "F"}
//     ]}
//
// Waits: "after" real seconds since the previous step ended, "on_event" the next time that game
// event is sent, "on_status" until the round status is that one, "on_ad" until an ad of that kind
// ("interstitial", "rewarded" or "any") is on screen (checked in that order when a step has
// several). Acts: one of "drag", "game_event", "key", "tap" (a finger taps the middle of an
// interface control, named by its object path: "Hud/Restart"), "ad" (what the player does with the
// ad on screen: "watch" it to its end, "close" it as soon as it can be closed, or let it "fail"),
// "show_rewarded" (asks for a rewarded ad at that placement, as a screen's button would), or none
// (a step that only waits).
//
// An optional "ads" object sets up the ad network and the trace:
//     "ads": {"trace_analytics": true, "on_show": "watch", "reachable": true, "seed": 7,
//             "interstitial": {"fill": 1, "latency": [0.5, 1], "load_failures": [204],
//                              "display_failure": 0, "display_failures": [-23], "length": 12,
//                              "close_after": 5},
//             "rewarded": { …the same… }}
// "on_show" is what happens to an ad no step acts on (default "watch"); "reachable" is the network
// reachability the run sees (default true); the rest overrides the content's inventory.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/round_status.h"
#include "platform/input/key_code.h"
#include "platform/math.h"
#include "platform/sdk/ad_network.h"

namespace Ironvale::App {

// Hold: the program stops where it is (no frame runs, one log line says so) until it is killed, or
// for a minute at most: how tests stop the game at a chosen moment and kill it there.
enum class SimAction : int32_t { None = 0, Drag = 1, GameEvent = 2, Key = 3, Ad = 4, ShowRewarded = 5, Tap = 6, Hold = 7 };

struct SimDrag {
    std::string From;                 // scene object the finger goes down on: "Name" or "Name/Child/…"
    std::vector<Platform::Vector2> To;  // world (x, z) points the finger passes through
    double Seconds = 0.0;
};

struct SimStep {
    std::optional<double> After;
    std::optional<std::string> OnEvent;
    std::optional<RoundStatus> OnStatus;
    SimAction Action = SimAction::None;
    SimDrag Drag;
    std::string GameEvent;
    std::string Tap;  // object path from a scene root: "Hud/Restart"
    Platform::Input::KeyCode Key = Platform::Input::KeyCode::None;
    std::optional<std::string> OnAd;  // "interstitial", "rewarded" or "any"
    Platform::Sdk::AdAction Ad = Platform::Sdk::AdAction::None;
    std::string Placement;  // of "show_rewarded"
};

// Overrides of one ad kind's inventory; unset fields keep the content's values.
struct SimAdKind {
    std::optional<float> Fill;
    std::optional<Platform::Vector2> Latency;  // seconds, min and max
    std::optional<std::vector<int32_t>> LoadFailures;
    std::optional<float> DisplayFailure;
    std::optional<std::vector<int32_t>> DisplayFailures;
    std::optional<float> Length;
    std::optional<float> CloseAfter;
};

struct SimAds {
    bool TraceAnalytics = false;
    Platform::Sdk::AdAction OnShow = Platform::Sdk::AdAction::Watch;
    bool Reachable = true;
    std::optional<uint32_t> Seed;
    SimAdKind Interstitial;
    SimAdKind Rewarded;
};

struct SimScript {
    std::vector<SimStep> Steps;
    SimAds Ads;
};

// None, with the reason (naming the step) in `error`, when the text is not a valid script.
[[nodiscard]] std::optional<SimScript> ParseSimScript(std::string_view text, std::string& error);
[[nodiscard]] std::optional<SimScript> LoadSimScript(const std::filesystem::path& file, std::string& error);

// "A" … "Z", "0" … "9", "F1" … "F12", "Space", "Return", "Escape", "Tab", "Backspace", "Delete",
// the arrows ("UpArrow" …); none for anything else.
[[nodiscard]] std::optional<Platform::Input::KeyCode> KeyFromName(std::string_view name);

// "watch", "close", "fail"; none for anything else.
[[nodiscard]] std::optional<Platform::Sdk::AdAction> AdActionFromName(std::string_view name);

}  // namespace Ironvale::App
