# Writes the shipped levels (scenes, level settings) and their scripted playthroughs
# (tests/levels/<LEVEL>.win.json and .lose.json) from the layouts in layouts.py.
# Run: python3 scripts/levels/gen_templates.py && python3 scripts/levels/gen_levels.py
from common import *
import math, sys

def obj_template(template, name, position=None, rotation=None, scale=None, components=None, **extra):
    o = {"template": template, "name": name}
    if position is not None: o["position"] = position
    if rotation is not None: o["rotation"] = rotation
    if scale is not None: o["scale"] = scale
    if components: o["components"] = components
    o.update(extra)
    return o

def obstacle(name, kind, x, z, sx, sy, sz, ry=0):
    return obj_template("level/obstacle_" + kind, name, position=[x, sy / 2, z], rotation=[0, ry, 0] if ry else None,
                        scale=[sx, sy, sz])

def player_spawn(name, preset_name, x, z, **over):
    return obj_template("level/player_spawn", name, position=[x, 0, z],
                        components=[{"type": "UnitSpawnPoint", **spawn_fields(preset_name, **over)}])

def enemy_spawn(name, preset_name, x, z, ry=180, **over):
    return obj_template("level/enemy_spawn", name, position=[x, 0, z], rotation=[0, ry, 0],
                        components=[{"type": "UnitSpawnPoint", **spawn_fields(preset_name, **over)}])

# Two-state level objects (templates from level_objects.py). Buttons name what they flip by the
# objects' names under GameField/LevelObjects.
def level_object(template, name, x, z, ry=0, **fields):
    o = obj_template("level/" + template, name, position=[x, 0, z], rotation=[0, ry, 0] if ry else None)
    if fields: o["components"] = [fields]
    return o

def gate(name, x, z, ry=0):
    return level_object("gate", name, x, z, ry)

def trap(name, x, z, ry=0, **fields):
    return level_object("trap", name, x, z, ry, **({"type": "Trap", **fields} if fields else {}))

def pressure_button(name, x, z, binds):
    return level_object("pressure_button", name, x, z, type="SceneButton",
                        _bindedSwitchables=[{"ref": "GameField/LevelObjects/" + b} for b in binds])

def pickup(kind, name, x, z):
    return level_object("pickup_" + kind, name, x, z)

def speed_pad(name, x, z, ry=0, **fields):
    return level_object("speed_pad", name, x, z, ry, **({"type": "SpeedBoster", **fields} if fields else {}))

def rect(anchor_min, anchor_max, pivot=None, pos=None, size=None):
    r = {"type": "RectTransform", "anchorMin": anchor_min, "anchorMax": anchor_max}
    if pivot is not None: r["pivot"] = pivot
    if pos is not None: r["anchoredPosition"] = pos
    if size is not None: r["sizeDelta"] = size
    return r

def smooth_points(anchors, tension=0.3):
    """Cubic Bezier points through the anchors (x, z), controls placed along the neighbours."""
    pts = [[a[0], 0, a[1]] for a in anchors]
    out = []
    n = len(pts)
    def sub(a, b): return [a[0] - b[0], 0, a[2] - b[2]]
    def add(a, b, s): return [round(a[0] + b[0] * s, 3), 0, round(a[2] + b[2] * s, 3)]
    tangents = []
    for i in range(n):
        prev = pts[max(i - 1, 0)]
        nxt = pts[min(i + 1, n - 1)]
        tangents.append(sub(nxt, prev))
    for i in range(n - 1):
        a, b = pts[i], pts[i + 1]
        if not out: out.append([round(a[0], 3), 0, round(a[2], 3)])
        out.append(add(a, tangents[i], tension / 2))
        out.append(add(b, tangents[i + 1], -tension / 2))
        out.append([round(b[0], 3), 0, round(b[2], 3)])
    return out

def overlay(tutorial=None, hint=False):
    """`tutorial`: the text panel and a finger tracing the tutorial path; `hint`: the text panel alone."""
    children = [
        {"name": "HealthBars", "components": [
            rect([0, 0], [1, 1], size=[0, 0]),
            {"type": "UnitHealthBarsPanel", "KeepAliveOnLoad": False}]}]
    if tutorial or hint:
        children.append({
            "name": "TutorialView",
            "components": [
                rect([0, 1], [1, 1], pivot=[0.5, 1], pos=[0, -170], size=[-120, 230]),
                {"type": "CanvasGroup", "blocksRaycasts": False},
                {"type": "UIView", "visibleAtStart": False, "showOnEvents": ["ShowCustomTutorial"],
                 "hideOnEvents": ["RoundStageRunning", "LevelVictory", "LevelDefeat"]}],
            "children": [
                {"name": "Panel", "components": [
                    rect([0, 0], [1, 1], size=[0, 0]),
                    {"type": "Image", "color": [0.07, 0.09, 0.15, 0.72], "raycastTarget": False}]},
                {"name": "Text", "components": [
                    rect([0, 0], [1, 1], size=[-60, -30]),
                    {"type": "Text", "text": "", "fontSize": 54, "alignment": "MiddleCenter", "color": "#FFFFFF",
                     "wrap": True, "raycastTarget": False}]}]})
    if tutorial:
        children.append({
            "name": "TutorialPointer",
            "components": [
                # Pivot on the fingertip, so the tip touches the path.
                rect([0, 0], [0, 0], pivot=[0.375, 0.975], pos=[0, 0], size=[150, 188]),
                {"type": "Image", "sprite": "sprites/tutorial_pointer", "color": [1, 1, 1, 0],
                 "raycastTarget": False, "preserveAspect": True},
                {"type": "PathTutorial", "_path": {"ref": "TutorialPath"},
                 "_pointerToAnimate": {"ref": "Overlay/TutorialPointer"}, "_speed": tutorial["speed"],
                 "_pointerShiftPx": [0, 0]}]})
    components = [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 10}, {"type": "CanvasScaler"}]
    # On the always-active overlay: the hidden view switches its own object off, and the round
    # controller looks for the panel among active objects when it wakes.
    if tutorial or hint:
        components.append({"type": "Tutorial", "KeepAliveOnLoad": False,
                           "_tutorialText": {"ref": "Overlay/TutorialView/Text"}})
    return {"name": "Overlay", "components": components, "children": children}

def level_scene(level):
    objects = [overlay(level.get("tutorial"), hint=bool(level.get("tutorialString"))),
               {"name": "StickInput"},
               {"name": "LevelCore", "components": [
                   {"type": "LevelCore", "_logCoreEvents": True, "levelFinishDelay": 0.3,
                    "pathsManager": {"ref": "PathsManager"}, "stickInputObject": {"ref": "StickInput"},
                    "_pathParticles": {"ref": "PathParticles"}},
                   {"type": "LevelSimulation", "rotateSpeed": 30, "_enableWinCamera": True},
                   {"type": "LevelUnits"}]},
               {"name": "PathsManager", "components": [
                   {"type": "PathsManager", "pathPrefab": {"template": "level/path"}, "collisionBackStepDistance": 1,
                    "ObstaclesMask": ["Obstacle", "RemovableObstacle"]}]},
               {"name": "PathParticles", "components": [{"type": "PathParticles"}]},
               obj_template("level/camera_rig", "CameraRig"),
               obj_template("level/ground", "Field"),
               {"name": "GameField", "tag": "LevelGameField", "children": [
                   {"name": "Obstacles", "children": level["obstacles"]},
                   {"name": "PlayerSpawns", "children": level["players"]},
                   {"name": "EnemySpawns", "children": level["enemies"]}] +
                  ([{"name": "LevelObjects", "children": level["objects"]}] if level.get("objects") else [])}]
    if level.get("tutorial"):
        objects.append({"name": "TutorialPath", "position": [0, 0.05, 0], "components": [
            {"type": "BezierPathComponent",
             "bezierPath": {"points": smooth_points(level["tutorial"]["path"]), "space": "XZ",
                            "controlMode": "Free", "autoControlLength": 0.28},
             "vertexSpacing": 0.1}]})
    write("scenes/" + level["name"] + ".json", {"objects": objects})
    write("settings/levels/" + level["name"] + ".json", {
        "type": "LevelSettings", "scene": level["name"], "tutorialString": level.get("tutorialString", ""),
        "materials": {}, "boosterButton": level.get("boosterButton", True)})

exec(open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "layouts.py")).read())

for level in LEVELS:
    level_scene(level)

write("resources/Settings/LevelsList.json", {
    "type": "LevelsList",
    "levels": [{"asset": "settings/levels/" + l["name"]} for l in LEVELS],
    "loopLevels": [{"asset": "settings/levels/" + n} for n in LOOP]})

# build list: keep what others put there, add the levels in order
bs_path = os.path.join(ROOT, "build_scenes.json")
scenes = json.load(open(bs_path))["scenes"]
for l in LEVELS:
    if l["name"] not in scenes: scenes.append(l["name"])
write("build_scenes.json", {"scenes": scenes})

for level in LEVELS:
    for kind, steps in level["scripts"].items():
        write_raw(os.path.join(REPO, "tests", "levels", "%s.%s.json" % (level["name"], kind)), {"steps": steps})
print("levels written")

# Every scripted drag must stay clear of obstacles (sweep radius 0.3 + margin 0.3) and on the field.
def seg_box_dist(p, q, box):
    best = 1e9
    for i in range(41):
        t = i / 40
        x = p[0] + (q[0] - p[0]) * t; z = p[1] + (q[1] - p[1]) * t
        dx = max(box[0] - x, 0, x - box[1]); dz = max(box[2] - z, 0, z - box[3])
        best = min(best, (dx * dx + dz * dz) ** 0.5)
    return best

for level in LEVELS:
    boxes = []
    for o in level["obstacles"]:
        x, _, z = o["position"]; sx, _, sz = o["scale"]
        boxes.append((o["name"], (x - sx / 2, x + sx / 2, z - sz / 2, z + sz / 2)))
    starts = {p["name"]: (p["position"][0], p["position"][2]) for p in level["players"]}
    for kind, steps in level["scripts"].items():
        for i, st in enumerate(steps):
            d = st.get("drag")
            if not d: continue
            pts = [starts[d["from"]]] + [tuple(p) for p in d["to"]]
            for a, b in zip(pts, pts[1:]):
                for name, box in boxes:
                    dist = seg_box_dist(a, b, box)
                    if dist < 0.75:
                        print("WARNING %s.%s step %d: %s-%s passes %.2f from %s" % (level["name"], kind, i + 1, a, b, dist, name))
                if abs(b[0]) > 5.6 or abs(b[1]) > 9.6:
                    print("WARNING %s.%s step %d: %s is off the field" % (level["name"], kind, i + 1, b))
