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
// event is sent, "on_status" until the round status is that one (checked in that order when a
// step has several). Acts: one of "drag", "game_event", "key", or none (a step that only waits).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/round_status.h"
#include "platform/input/key_code.h"
#include "platform/math.h"

namespace Ironvale::App {

enum class SimAction : int32_t { None = 0, Drag = 1, GameEvent = 2, Key = 3 };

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
    Platform::Input::KeyCode Key = Platform::Input::KeyCode::None;
};

struct SimScript {
    std::vector<SimStep> Steps;
};

// None, with the reason (naming the step) in `error`, when the text is not a valid script.
[[nodiscard]] std::optional<SimScript> ParseSimScript(std::string_view text, std::string& error);
[[nodiscard]] std::optional<SimScript> LoadSimScript(const std::filesystem::path& file, std::string& error);

// "A" … "Z", "0" … "9", "F1" … "F12", "Space", "Return", "Escape", "Tab", "Backspace", "Delete",
// the arrows ("UpArrow" …); none for anything else.
[[nodiscard]] std::optional<Platform::Input::KeyCode> KeyFromName(std::string_view name);

}  // namespace Ironvale::App
