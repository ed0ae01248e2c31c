#pragma once
// What the solver knows of a level before it plays it: where the player's units start, what is on
// the field (enemies, pickups, buttons, gates, speed pads, traps), where drawing is blocked, and how
// the main camera maps the ground onto the screen (for pictures of the level with paths on them).
//
// The description is taken from the loaded level (`ironvale sim --level NAME --describe FILE`
// writes it) and read back by the solver, which never builds an engine of its own.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace Ironvale::Solver {

enum class PlaceKind : int32_t { Enemy = 0, Pickup = 1, Button = 2, Gate = 3, SpeedPad = 4, Trap = 5 };

[[nodiscard]] std::string_view PlaceKindName(PlaceKind kind);

struct Place {
    PlaceKind Kind = PlaceKind::Enemy;
    std::string Name;
    Platform::Vector2 At{0.f};  // world (x, z)
};

struct PlayerStart {
    std::string Name;  // the spawn point's object, where a drag begins
    std::string Unit;  // its unit kind
    Platform::Vector2 At{0.f};
};

// An axis-aligned box on the ground plane (x, z) that drawing cannot cross.
struct Block {
    Platform::Vector2 Min{0.f};
    Platform::Vector2 Max{0.f};
};

struct LevelLayout {
    std::string Level;
    std::vector<PlayerStart> Players;
    std::vector<Place> Places;
    std::vector<Block> Blocks;
    Block Field{{-6.f, -10.f}, {6.f, 10.f}};  // the ground that takes drawing
    // Main camera, world to clip space (column-major); identity when the level has no camera.
    std::array<float, 16> ViewProjection{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Where a ground point shows in a picture of `width` × `height` pixels (origin top-left).
    [[nodiscard]] Platform::Vector2 PicturePoint(Platform::Vector2 ground, float width, float height) const;
};

// The loaded level as JSON text (the engine side: call once the level is booted).
[[nodiscard]] std::string DescribeLoadedLevel(const std::string& level);

[[nodiscard]] std::string LayoutToJson(const LevelLayout& layout);
// None, with the reason in `error`, when the text is no layout.
[[nodiscard]] std::optional<LevelLayout> LayoutFromJson(std::string_view text, std::string& error);

}  // namespace Ironvale::Solver
