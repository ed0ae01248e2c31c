/*
 * Takes a flat plan of the level loaded in the engine and carries it to JSON and back.
 * DescribeLoadedLevel collects spawns, places, obstacle boxes, the field and the camera matrix
 * from the scene and ends in LayoutToJson; LayoutFromJson rebuilds the same structure from such
 * text without needing a scene. Positions are world x and z, and the collected lists are sorted so
 * that the text does not depend on scene order. PicturePoint uses the stored matrix to place a
 * ground point in a picture.
 */
#include "solver/level_layout.h"

#include <algorithm>

#include "level_objects/booster.h"
#include "level_objects/gate.h"
#include "level_objects/scene_button.h"
#include "level_objects/speed_boster.h"
#include "level_objects/trap.h"
#include "level_objects/unit_spawn_point.h"
#include "core/enum_name.h"
#include "platform/assets/json.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"

namespace Ironvale::Solver {

namespace {

// Indexed by the value of PlaceKind, and LayoutFromJson casts the index back, so the order here
// has to follow the enum. The names are also the ones written to the JSON.
constexpr std::array<std::string_view, 6> KindNames{"enemy", "pickup", "button", "gate", "speed_pad", "trap"};

Platform::Vector2 Ground(const Platform::Component& c) {
    const Platform::Vector3 p = c.GetTransform().Position();
    return {p.x, p.z};
}

template <class T>
void AddPlaces(LevelLayout& layout, PlaceKind kind) {
    std::vector<T*> found = Platform::Object::FindObjectsOfType<T>();
    std::vector<Place> places;
    for (const T* t : found) places.push_back({kind, t->GetGameObject().Name(), Ground(*t)});
    // Scene order is stable, but names make the description independent of it.
    std::ranges::sort(places, [](const Place& a, const Place& b) { return a.Name < b.Name; });
    // Each kind is sorted by itself and then appended, so Places stays grouped by kind in the
    // order of the calls.
    layout.Places.insert(layout.Places.end(), places.begin(), places.end());
}

void WriteVector(Platform::JsonOut out, Platform::Vector2 v) {
    out.Append().SetNumber(v.x);
    out.Append().SetNumber(v.y);
}

std::optional<Platform::Vector2> ReadVector(const Platform::JsonNode& node) {
    // Anything but an array of exactly two entries is refused, so [1, 2, 3] fails instead of
    // losing its last number.
    if (!node.IsArray() || node.Size() != 2) return std::nullopt;
    const auto x = node.At(0).AsNumber();
    const auto z = node.At(1).AsNumber();
    if (!x || !z) return std::nullopt;
    return Platform::Vector2(static_cast<float>(*x), static_cast<float>(*z));
}

}  // namespace

std::string_view PlaceKindName(PlaceKind kind) { return KindNames[static_cast<size_t>(kind)]; }

Platform::Vector2 LevelLayout::PicturePoint(Platform::Vector2 ground, float width, float height) const {
    const float p[4] = {ground.x, 0.1f, ground.y, 1.f};
    float clip[4] = {0, 0, 0, 0};
    // The matrix is stored column by column, as DescribeLoadedLevel fills it; the two index
    // formulas have to stay the same.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) clip[row] += ViewProjection[static_cast<size_t>(col * 4 + row)] * p[col];
    // The division below is impossible for this point. The (0, 0) returned is also the picture's
    // top left corner, so callers cannot tell it from a real result.
    if (clip[3] == 0.f) return {0.f, 0.f};
    const float x = clip[0] / clip[3];
    const float y = clip[1] / clip[3];
    // Maps -1..1 to pixels and turns y over, since rows count downwards: x = 0.5 and y = 0.5 in a
    // picture of 800 by 600 give (600, 150).
    return {(x + 1.f) * 0.5f * width, (1.f - (y + 1.f) * 0.5f) * height};
}

// `level` only labels the result; the content comes from whatever scene is loaded at the time of
// the call.
std::string DescribeLoadedLevel(const std::string& level) {
    LevelLayout layout;
    layout.Level = level;
    std::vector<UnitSpawnPoint*> spawns = Platform::Object::FindObjectsOfType<UnitSpawnPoint>();
    std::vector<Place> enemies;
    for (const UnitSpawnPoint* spawn : spawns) {
        // Both sides use the same spawn component, so enemies are split off here instead of going
        // through AddPlaces, which takes every object of a type. The unit type is kept for players
        // only.
        if (spawn->IsPlayerSide)
            layout.Players.push_back({spawn->GetGameObject().Name(), EnumName(spawn->type), Ground(*spawn)});
        else
            enemies.push_back({PlaceKind::Enemy, spawn->GetGameObject().Name(), Ground(*spawn)});
    }
    std::ranges::sort(layout.Players, [](const PlayerStart& a, const PlayerStart& b) { return a.Name < b.Name; });
    std::ranges::sort(enemies, [](const Place& a, const Place& b) { return a.Name < b.Name; });
    layout.Places = enemies;
    AddPlaces<Booster>(layout, PlaceKind::Pickup);
    AddPlaces<SceneButton>(layout, PlaceKind::Button);
    AddPlaces<Gate>(layout, PlaceKind::Gate);
    AddPlaces<SpeedBoster>(layout, PlaceKind::SpeedPad);
    AddPlaces<Trap>(layout, PlaceKind::Trap);

    // Drawing stops at obstacles (gates let the finger through; their blocker stops only units).
    const int32_t obstacle = Platform::Layers::NameToLayer("Obstacle");
    const int32_t ground = Platform::Layers::NameToLayer("Ground");
    bool fieldSeen = false;
    for (const Platform::Physics::Collider* collider : Platform::Object::FindObjectsOfType<Platform::Physics::Collider>()) {
        const int32_t layer = collider->GetGameObject().Layer();
        const Platform::Bounds b = collider->WorldBounds();
        // The world bounds are flattened to the ground, so a rotated obstacle takes up its whole
        // enclosing box.
        const Block block{{b.Min.x, b.Min.z}, {b.Max.x, b.Max.z}};
        // A negative layer number matches no collider, because of the second test.
        if (layer == obstacle && obstacle >= 0) layout.Blocks.push_back(block);
        if (layer == ground && ground >= 0) {
            // The first ground collider replaces the field's initial value, which would otherwise
            // be merged into the result. Later ones widen it: 0..10 and 8..20 along one axis give
            // 0..20.
            if (!fieldSeen) layout.Field = block;
            layout.Field.Min = Platform::Math::Min(layout.Field.Min, block.Min);
            layout.Field.Max = Platform::Math::Max(layout.Field.Max, block.Max);
            fieldSeen = true;
        }
    }
    // Blocks carry no name, so their corners decide the order.
    std::ranges::sort(layout.Blocks, [](const Block& a, const Block& b) {
        return std::tie(a.Min.x, a.Min.y, a.Max.x, a.Max.y) < std::tie(b.Min.x, b.Min.y, b.Max.x, b.Max.y);
    });
    // Without a main camera the matrix keeps its initial value and the rest of the layout is still
    // written.
    if (const Platform::Camera* camera = Platform::Camera::Main()) {
        const Platform::Matrix4x4 vp = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) layout.ViewProjection[static_cast<size_t>(col * 4 + row)] = vp[col][row];
    }
    return LayoutToJson(layout);
}

// LayoutFromJson looks up the same member names and kind texts, so a rename has to be made in both
// functions.
std::string LayoutToJson(const LevelLayout& layout) {
    Platform::JsonDocument doc;
    Platform::JsonOut root = doc.RootOut();
    root.Member("level").SetString(layout.Level);
    Platform::JsonOut players = root.Member("players");
    players.MakeArray();
    for (const PlayerStart& p : layout.Players) {
        Platform::JsonOut o = players.Append();
        o.Member("name").SetString(p.Name);
        o.Member("unit").SetString(p.Unit);
        WriteVector(o.Member("at"), p.At);
    }
    Platform::JsonOut places = root.Member("places");
    places.MakeArray();
    for (const Place& p : layout.Places) {
        Platform::JsonOut o = places.Append();
        o.Member("kind").SetString(PlaceKindName(p.Kind));
        o.Member("name").SetString(p.Name);
        WriteVector(o.Member("at"), p.At);
    }
    Platform::JsonOut blocks = root.Member("blocks");
    blocks.MakeArray();
    for (const Block& b : layout.Blocks) {
        Platform::JsonOut o = blocks.Append();
        WriteVector(o.Member("min"), b.Min);
        WriteVector(o.Member("max"), b.Max);
    }
    WriteVector(root.Member("field").Member("min"), layout.Field.Min);
    WriteVector(root.Member("field").Member("max"), layout.Field.Max);
    Platform::JsonOut vp = root.Member("view_projection");
    vp.MakeArray();
    for (const float v : layout.ViewProjection) vp.Append().SetNumber(v);
    return doc.Text(false);
}

std::optional<LevelLayout> LayoutFromJson(std::string_view text, std::string& error) {
    const auto doc = Platform::JsonDocument::Parse(text, &error);
    if (!doc) return std::nullopt;
    const Platform::JsonNode root = doc->Root();
    LevelLayout layout;
    // Gives all refusals below one form: it fills `error` and returns the empty optional, so a
    // partly read layout does not get out.
    auto fail = [&](const std::string& what) -> std::optional<LevelLayout> {
        error = "level description: " + what;
        return std::nullopt;
    };
    // A missing level name, like a missing unit or place name further down, becomes an empty text
    // and is not an error.
    layout.Level = root.Get("level").AsString().value_or("");
    const Platform::JsonNode players = root.Get("players");
    for (size_t i = 0; i < players.Size(); ++i) {
        const Platform::JsonNode p = players.At(i);
        const auto at = ReadVector(p.Get("at"));
        const auto name = p.Get("name").AsString();
        if (!at || !name) return fail("players[" + std::to_string(i) + "] needs a name and a point");
        layout.Players.push_back({*name, p.Get("unit").AsString().value_or(""), *at});
    }
    const Platform::JsonNode places = root.Get("places");
    for (size_t i = 0; i < places.Size(); ++i) {
        const Platform::JsonNode p = places.At(i);
        const auto kind = p.Get("kind").AsString();
        // The end iterator stands for a missing kind as well as an unknown one, so one test covers
        // both. A known name gives its index: "gate" is found at 3 and becomes the PlaceKind with
        // value 3.
        const auto it = kind ? std::ranges::find(KindNames, *kind) : KindNames.end();
        const auto at = ReadVector(p.Get("at"));
        if (it == KindNames.end() || !at) return fail("places[" + std::to_string(i) + "] needs a known kind and a point");
        layout.Places.push_back({static_cast<PlaceKind>(it - KindNames.begin()), p.Get("name").AsString().value_or(""), *at});
    }
    const Platform::JsonNode blocks = root.Get("blocks");
    for (size_t i = 0; i < blocks.Size(); ++i) {
        const auto lo = ReadVector(blocks.At(i).Get("min"));
        const auto hi = ReadVector(blocks.At(i).Get("max"));
        if (!lo || !hi) return fail("blocks[" + std::to_string(i) + "] needs min and max");
        layout.Blocks.push_back({*lo, *hi});
    }
    const auto lo = ReadVector(root.Get("field").Get("min"));
    const auto hi = ReadVector(root.Get("field").Get("max"));
    // The field is required, because the planner takes the size of its grid from it.
    if (!lo || !hi) return fail("field needs min and max");
    layout.Field = {*lo, *hi};
    const Platform::JsonNode vp = root.Get("view_projection");
    // The matrix is optional: any size other than 16 leaves the initial value in place without an
    // error, and an entry that is not a number is read as 0.
    if (vp.Size() == 16)
        for (size_t i = 0; i < 16; ++i) layout.ViewProjection[i] = static_cast<float>(vp.At(i).AsNumber().value_or(0.0));
    return layout;
}

}  // namespace Ironvale::Solver
