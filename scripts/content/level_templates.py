"""The level-building templates under assets/templates/level/ (path, ground, obstacles, spawn
points, camera rig) and their materials. The two-state level objects are in level_objects.py."""
import math

from . import png as pngfile
from .tree import Files

FILES = Files("assets/")
write = FILES.json


M = "materials/level/"
write(M + "ground.json", {"type": "Material", "colors": {"_Color": "#8BC34A"}})
write(M + "ground_border.json", {"type": "Material", "colors": {"_Color": "#558B2F"}})
write(M + "stone.json", {"type": "Material", "colors": {"_Color": "#9CA3AF"}})
write(M + "wood.json", {"type": "Material", "colors": {"_Color": "#A16207"}})
write(M + "water.json", {"type": "Material", "colors": {"_Color": "#38BDF8"}})

# Level dressing. The ground and the field objects take their materials, in a random order drawn
# at every level start, from a palette: the boot scene's MaterialRandomizer holds the meadow
# palette, and a level's settings name another (layouts.py, "palette"). Each palette has at least
# two materials per group.
PALETTE_COLORS = {
    "ground_meadow": "#7CB342", "ground_meadow_light": "#9CCC65",
    "ground_autumn": "#C9A55C", "ground_autumn_dry": "#B98E4E",
    "ground_frost": "#E2E8F0", "ground_frost_blue": "#CBDCEB",
    "field_moss": "#7B8F6A", "field_bark": "#78350F", "field_sand": "#D6B370", "field_ice": "#93C5E8",
    "field_slate": "#64748B",
}
for name, colour in PALETTE_COLORS.items():
    write(M + name + ".json", {"type": "Material", "colors": {"_Color": colour}})
PALETTES = {
    "meadow": {"LevelGround": ["ground", "ground_meadow", "ground_meadow_light"],
               "LevelGameField": ["stone", "wood", "field_moss"]},
    "autumn": {"LevelGround": ["ground_autumn", "ground_autumn_dry"],
               "LevelGameField": ["field_sand", "field_bark", "wood"]},
    "frost": {"LevelGround": ["ground_frost", "ground_frost_blue"],
              "LevelGameField": ["field_ice", "field_slate", "stone"]},
}


def palette(name):
    """A palette as the level settings' (and the randomizer's) map of material lists."""
    return {group: [{"asset": M + m} for m in mats] for group, mats in PALETTES[name].items()}


# Running water beside the field: a tiling wave picture whose offset the WaterOffset scrolls.
def _wave(x, y):
    v = 0.5 + 0.25 * math.sin(2 * math.pi * (x / 32 + 0.15 * math.sin(2 * math.pi * y / 32))) \
        + 0.2 * math.sin(2 * math.pi * (y / 16 + x / 64))
    return max(0.0, min(1.0, 0.55 + 0.45 * v))
FILES.bytes(M + "water_waves.png", pngfile.encode_rgba(32, 32, [
    b"".join(bytes((round(255 * _wave(x, y)),) * 3 + (255,)) for x in range(32)) for y in range(32)]))
write(M + "water_running.json", {"type": "Material", "colors": {"_Color": "#38BDF8"},
                                 "mainTexture": M + "water_waves.png", "mainTextureScale": [4, 1]})
write(M + "crystal.json", {"type": "Material", "colors": {"_Color": "#A78BFA"}})
write(M + "flag.json", {"type": "Material", "colors": {"_Color": "#F59E0B"}, "doubleSided": True})
write(M + "sign.json", {"type": "Material", "colors": {"_Color": "#FDE68A"}})
# The spawn point paints its unit's colour into _TintColor; the enemy marker keeps this red.
write(M + "spawn_marker.json", {"type": "Material", "shading": "Unlit", "blend": "Transparent", "doubleSided": True,
                                "colors": {"_Color": "#FFFFFF", "_TintColor": "#FFFFFF80"}})
write(M + "enemy_marker.json", {"type": "Material", "shading": "Unlit", "blend": "Transparent", "doubleSided": True,
                                "colors": {"_Color": "#FFFFFF", "_TintColor": "#F8717180"}})
write(M + "end_marker.json", {"type": "Material", "shading": "Unlit", "blend": "Transparent", "doubleSided": True,
                              "colors": {"_Color": "#60A5FACC"}})

T = "templates/level/"

def box(name, material, **extra):
    o = {"name": name, "components": [
        {"type": "MeshFilter", "primitive": "Box"},
        {"type": "MeshRenderer", "material": {"asset": M + material}}]}
    o.update(extra)
    return o

# A drawn path: the curve, the road built along it, and the renderer below that draws the road.
# The curve lies on the ground plane (flat path space), so the road's top would share the ground's
# depth and flicker into specks: its renderer stands a little above the field.
write(T + "path.json", {"root": {
    "name": "Path",
    "components": [
        {"type": "BezierPathComponent",
         "bezierPath": {"points": [[0, 0, -0.1], [0, 0, -0.07], [0, 0, -0.03], [0, 0, 0]], "space": "XZ",
                        "controlMode": "Automatic", "autoControlLength": 0.28},
         "vertexSpacing": 0.1},
        {"type": "RoadMeshComponent", "roadWidth": 0.45, "thickness": 0.04, "flattenSurface": True,
         "textureTiling": 1, "material": "materials/paths/player_path"}],
    "children": [
        {"name": "Road", "position": [0, 0.06, 0], "components": [
            {"type": "MeshFilter"},
            {"type": "MeshRenderer", "material": {"asset": "materials/paths/player_path"}, "castShadows": False}]}]}})

# The field: ground on "Ground" (drawn on and baked for walking), a darker border plate beneath.
write(T + "ground.json", {"root": {
    "name": "Field",
    "children": [
        box("Ground", "ground", tag="LevelGround", layer="Ground", position=[0, -0.25, 0], scale=[12, 0.5, 20],
            **{"components": [
                {"type": "MeshFilter", "primitive": "Box"},
                {"type": "MeshRenderer", "material": {"asset": M + "ground"}, "castShadows": False},
                {"type": "BoxCollider"}]}),
        {"name": "Border", "position": [0, -0.3, 0], "scale": [12.8, 0.5, 20.8], "components": [
            {"type": "MeshFilter", "primitive": "Box"},
            {"type": "MeshRenderer", "material": {"asset": M + "ground_border"}, "castShadows": False}]}]}})

# Obstacles: block drawing and walking; scaled per use (the collider follows the scale). Water is
# one too, laid low: feet and fingers stop at its edge, arrows and fireballs fly over it. Stone and
# wood take the level palette's field colours; water keeps its own, or a pond would turn to rock.
for kind in ("stone", "wood", "water"):
    write(T + "obstacle_" + kind + ".json", {"root": {
        "name": "Obstacle", "layer": "Obstacle", **({} if kind == "water" else {"tag": "LevelGameField"}),
        "scale": [2, 1.2, 1.2],
        "components": [
            {"type": "MeshFilter", "primitive": "Box"},
            {"type": "MeshRenderer", "material": {"asset": M + kind}},
            {"type": "BoxCollider"}]}})

# The player's spawn point. The point itself is the start zone (its trigger outlives every copy of
# the unit, which keeps its template's layer); the end-of-path marker sits below it, lower and
# smaller, so a finger on the point finds the point first.
write(T + "player_spawn.json", {"root": {
    "name": "PlayerSpawn", "layer": "StartZone",
    "components": [
        {"type": "BoxCollider", "size": [1.4, 1.4, 1.4], "center": [0, 0.7, 0], "isTrigger": True},
        {"type": "LevelFieldInput", "_endPoint": {"ref": "PlayerSpawn/EndPathMarker"}},
        {"type": "UnitSpawnPoint", "IsPlayerSide": True, "rend": {"ref": "PlayerSpawn/Marker"}}],
    "children": [
        {"name": "Marker", "position": [0, 0.015, 0], "scale": [1.5, 0.01, 1.5], "components": [
            {"type": "MeshFilter", "primitive": "Cylinder"},
            {"type": "MeshRenderer", "material": {"asset": M + "spawn_marker"}, "castShadows": False}]},
        {"name": "EndPathMarker", "tag": "EndPathMarker", "layer": "StartZone",
         "components": [{"type": "BoxCollider", "size": [0.9, 0.3, 0.9], "center": [0, 0.15, 0], "isTrigger": True}],
         "children": [
             {"name": "Flag", "position": [0, 0.025, 0], "scale": [0.55, 0.02, 0.55], "components": [
                 {"type": "MeshFilter", "primitive": "Cylinder"},
                 {"type": "MeshRenderer", "material": {"asset": M + "end_marker"}, "castShadows": False}]}]}]}})

# An enemy spawn point: faces the player's side; no input.
write(T + "enemy_spawn.json", {"root": {
    "name": "EnemySpawn", "rotation": [0, 180, 0],
    "components": [{"type": "UnitSpawnPoint", "IsPlayerSide": False, "rend": {"ref": "EnemySpawn/Marker"}}],
    "children": [
        {"name": "Marker", "position": [0, 0.015, 0], "scale": [1.3, 0.01, 1.3], "components": [
            {"type": "MeshFilter", "primitive": "Cylinder"},
            {"type": "MeshRenderer", "material": {"asset": M + "enemy_marker"}, "castShadows": False}]}]}})

# Decorations for the dressing (level_pieces.py places them, outside the field): none has a
# collider, so none touches drawing, walking or the battle.
def deco(name, prim, material, position=(0, 0, 0), scale=(1, 1, 1), rotation=None, comps=None, children=None):
    o = {"name": name, "position": list(position), "scale": list(scale), "components": [
        {"type": "MeshFilter", "primitive": prim},
        {"type": "MeshRenderer", "material": {"asset": M + material}}] + (comps or [])}
    if rotation: o["rotation"] = list(rotation)
    if children: o["children"] = children
    return o

write(T + "water.json", {"root": deco("Water", "Box", "water_running", position=(0, -0.32, 0), scale=(1, 0.1, 1),
                                      comps=[{"type": "WaterOffset", "offsetSpeed": [0.12, 0.03]}])})
# A crystal on a plinth, spinning about the vertical (Rotate).
write(T + "spinning_crystal.json", {"root": {"name": "SpinningCrystal", "children": [
    deco("Plinth", "Cylinder", "stone", position=(0, 0.25, 0), scale=(0.9, 0.5, 0.9)),
    deco("Crystal", "Box", "crystal", position=(0, 1.3, 0), scale=(0.6, 0.9, 0.6), rotation=(45, 0, 45),
         comps=[{"type": "Rotate"}])]}})
# A windmill whose sails turn on the physics step while a camera sees them (RotateObject).
write(T + "windmill.json", {"root": {"name": "Windmill", "children": [
    deco("Tower", "Cylinder", "wood", position=(0, 0.8, 0), scale=(0.6, 1.6, 0.6)),
    {"name": "Sails", "position": [0, 1.5, -0.4], "components": [
        {"type": "MeshFilter", "primitive": "Box"},
        {"type": "MeshRenderer", "material": {"asset": M + "sign"}},
        {"type": "RotateObject", "newRotate": True, "x": 0, "y": 0, "z": 3}],
     "scale": [0.25, 0.25, 0.1],
     "children": [deco("BladeA", "Box", "sign", scale=(12, 1.2, 0.6)),
                  deco("BladeB", "Box", "sign", scale=(1.2, 12, 0.6))]}]}})
# A banner that stands only while a round runs (ActivateInRoundStates).
write(T + "round_banner.json", {"root": {"name": "RoundBanner", "components": [
    {"type": "ActivateInRoundStates", "startActive": False, "activeStates": ["Running"]}], "children": [
    deco("Pole", "Cylinder", "wood", position=(0, 1.2, 0), scale=(0.12, 2.4, 0.12)),
    deco("Cloth", "Box", "flag", position=(0.45, 2.0, 0), scale=(0.9, 0.6, 0.05))]}})
# A sign by the start that is taken down at the first change of phase (DisableOnRoundChange).
write(T + "start_sign.json", {"root": {"name": "StartSign", "components": [{"type": "DisableOnRoundChange"}],
                                       "children": [
    deco("Post", "Cylinder", "wood", position=(0, 0.5, 0), scale=(0.12, 1.0, 0.12)),
    deco("Board", "Box", "sign", position=(0, 1.05, 0), scale=(1.0, 0.5, 0.08))]}})

# The battlefield camera behind the player's side, with the sun and the sky light.
write(T + "camera_rig.json", {"root": {
    "name": "CameraRig",
    "children": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 23.5, -16], "rotation": [60, 0, 0],
         "components": [
             {"type": "Camera", "fieldOfView": 50, "backgroundColor": "#7DB7E8"},
             {"type": "GameplayCamera", "KeepAliveOnLoad": False},
             # The testers' black-and-white switch greys what this camera draws (the interface
             # canvases are drawn over it afterwards and keep their colours).
             {"type": "GrayscaleEffect", "enabled": False, "intensity": 1},
             {"type": "BlackWhiteFilterCamera",
              "_blackWhiteFilterSettings": {"asset": "settings/BlackWhiteFilterSettings"}},
             {"type": "AudioListener"}]},
        {"name": "Sun", "rotation": [50, 150, 0],
         "components": [{"type": "Light", "shadows": "Soft", "shadowStrength": 0.55}]},
        {"name": "Ambient", "components": [{"type": "AmbientLight", "color": [0.45, 0.48, 0.55, 1]}]}]}})


def generate(out):
    FILES.write(out)
