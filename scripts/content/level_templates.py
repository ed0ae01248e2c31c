"""The level-building templates under assets/templates/level/ (path, ground, obstacles, spawn
points, camera rig) and their materials. The two-state level objects are in level_objects.py."""
from .tree import Files

FILES = Files("assets/")
write = FILES.json


M = "materials/level/"
write(M + "ground.json", {"type": "Material", "colors": {"_Color": "#8BC34A"}})
write(M + "ground_border.json", {"type": "Material", "colors": {"_Color": "#558B2F"}})
write(M + "stone.json", {"type": "Material", "colors": {"_Color": "#9CA3AF"}})
write(M + "wood.json", {"type": "Material", "colors": {"_Color": "#A16207"}})
write(M + "water.json", {"type": "Material", "colors": {"_Color": "#38BDF8"}})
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
# one too, laid low: feet and fingers stop at its edge, arrows and fireballs fly over it.
for kind in ("stone", "wood", "water"):
    write(T + "obstacle_" + kind + ".json", {"root": {
        "name": "Obstacle", "layer": "Obstacle", "scale": [2, 1.2, 1.2],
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

# The battlefield camera behind the player's side, with the sun and the sky light.
write(T + "camera_rig.json", {"root": {
    "name": "CameraRig",
    "children": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 23.5, -16], "rotation": [60, 0, 0],
         "components": [
             {"type": "Camera", "fieldOfView": 50, "backgroundColor": "#7DB7E8"},
             {"type": "GameplayCamera", "KeepAliveOnLoad": False},
             {"type": "AudioListener"}]},
        {"name": "Sun", "rotation": [50, 150, 0],
         "components": [{"type": "Light", "shadows": "Soft", "shadowStrength": 0.55}]},
        {"name": "Ambient", "components": [{"type": "AmbientLight", "color": [0.45, 0.48, 0.55, 1]}]}]}})


def generate(out):
    FILES.write(out)
