"""The two-state level objects: gate, trap, pressure button, the three pickups and the speed pad,
with their animator controllers, materials and pickup settings."""
from .level_templates import M, T
from .tree import Files

FILES = Files("assets/")
write = FILES.json


# Every object keeps its trigger volume on its own root, where its switchable component hears the
# units come and go. Roots are on "Ignore Raycast": the pointer's ray passes them to reach the
# spawn points, and path sweeps and look-aheads (which also see triggers) only look at "Obstacle"
# and "RemovableObstacle". The pressure button is the exception: it sits on "SceneButton", where
# the testers' tap ray looks for it.
#
# Each controller's default pose is the template's own pose, which is the off look: a round reset
# rebinds the animator and so puts the object back there before the "On" parameter is applied.

C = "controllers/level/"
PASS_RAYS = "Ignore Raycast"

def mat(name, color, unlit=False, blend=None):
    m = {"type": "Material"}
    if unlit: m.update({"shading": "Unlit", "doubleSided": True})
    if blend: m["blend"] = blend
    m["colors"] = {"_Color": color}
    write(M + name + ".json", m)

mat("iron", "#4B5563")
mat("gate_wood", "#B45309")
mat("trap_plate", "#374151")
mat("trap_slot", "#111827")
mat("blade", "#E5E7EB")
mat("button_base", "#6B7280")
mat("button_cap", "#FACC15")
mat("button_lit", "#4ADE80", unlit=True)
mat("pickup_health", "#22C55E")
mat("pickup_damage", "#DC2626")
mat("pickup_gold", "#F59E0B")
mat("pickup_size", "#2563EB")
mat("pickup_size_ring", "#93C5FD", unlit=True)
mat("glow_health", "#22C55E99", unlit=True, blend="Transparent")
mat("glow_damage", "#EF444499", unlit=True, blend="Transparent")
mat("glow_size", "#60A5FA99", unlit=True, blend="Transparent")
mat("speed_pad", "#334155")
mat("speed_arrow", "#FDE047", unlit=True)
mat("speed_glow", "#FDE04730", unlit=True, blend="Additive")

def part(name, primitive, material, pos, scale, rot=None, shadows=True, children=None):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshFilter", "primitive": primitive},
                        {"type": "MeshRenderer", "material": {"asset": M + material}}]}
    if not shadows: o["components"][1]["castShadows"] = False
    if rot: o["rotation"] = list(rot)
    if children: o["children"] = children
    return o

def group(name, pos=(0, 0, 0), children=None, rot=None):
    o = {"name": name, "position": list(pos)}
    if rot: o["rotation"] = list(rot)
    if children: o["children"] = children
    return o

# Trigger volumes float just clear of the ground: touching it counts as the ground entering, and a
# speed pad lights for anything that enters.
TRIGGER_LIFT = 0.05

def trigger(size, height):
    return {"type": "BoxCollider", "size": [size[0], height, size[1]], "center": [0, TRIGGER_LIFT + height / 2, 0],
            "isTrigger": True}

def key(t, v): return {"time": t, "value": list(v)}

def state(name, clip, loop=True):
    s = {"name": name, "clip": clip}
    if not loop: s["loop"] = False
    return s

def when_on(frm, to, on, duration=0.1):
    return {"from": frm, "to": to, "conditions": [{"parameter": "On", "mode": "IsTrue" if on else "IsFalse"}],
            "duration": duration}

def after_clip(frm, to):
    return {"from": frm, "to": to, "hasExitTime": True, "exitTime": 1.0, "duration": 0}

def controller(name, default, states, transitions, clips):
    write(C + name + ".json", {"type": "AnimatorController", "parameters": [{"name": "On", "type": "Bool"}],
                               "defaultState": default, "states": states, "transitions": transitions,
                               "clips": clips})

def spin(path, length, turns=1):
    """A full turn about y in quarter keys: a half turn or more between two keys would go the short way."""
    sign = 1 if turns > 0 else -1
    return {"path": path, "rotation": [key(length * i / 4, (0, sign * 90 * i, 0)) for i in range(5)]}

# ---------------------------------------------------------------- gate
# Two wooden leaves hinged at the sides of a 2.4-wide gap; on, they swing back away from the player.
# The blocker stands still (it is what paths look ahead for, switched off by the gate while open);
# the navigation obstacle closes the gap to agents closing on an enemy.
GATE_GAP = 2.4
GATE_HEIGHT = 1.4
LEAF = GATE_GAP / 2
GATE_OPEN_DEG = 100
GATE_SWING = 0.6

def leaf(side):
    s = -1 if side == "L" else 1
    x = -s * LEAF / 2  # the leaf reaches from its hinge to the middle
    return group("Hinge" + side, (s * LEAF, 0, 0), [
        part("Leaf", "Box", "gate_wood", (x, 0.6, 0), (LEAF - 0.04, 1.1, 0.14)),
        part("BandLow", "Box", "iron", (x, 0.3, 0), (LEAF - 0.02, 0.1, 0.17)),
        part("BandHigh", "Box", "iron", (x, 0.9, 0), (LEAF - 0.02, 0.1, 0.17)),
        part("Ring", "Cylinder", "iron", (-s * (LEAF - 0.22), 0.6, -0.1), (0.12, 0.02, 0.12), rot=(90, 0, 0))])

write(T + "gate.json", {"root": {
    "name": "Gate", "layer": PASS_RAYS,
    "components": [
        trigger((GATE_GAP, 1.6), 1.2),
        {"type": "Animator", "controller": {"asset": C + "gate"}},
        {"type": "Gate", "isOnAtLevelStart": False},
        {"type": "NavMeshObstacle", "center": [0, GATE_HEIGHT / 2, 0], "size": [GATE_GAP, GATE_HEIGHT, 0.6]}],
    "children": [
        {"name": "Blocker", "layer": "RemovableObstacle",
         "components": [{"type": "BoxCollider", "size": [GATE_GAP, GATE_HEIGHT, 0.6], "center": [0, GATE_HEIGHT / 2, 0]}]},
        part("PostL", "Box", "stone", (-LEAF - 0.2, 0.8, 0), (0.4, 1.6, 1.3)),
        part("PostR", "Box", "stone", (LEAF + 0.2, 0.8, 0), (0.4, 1.6, 1.3)),
        part("CapL", "Box", "iron", (-LEAF - 0.2, 1.64, 0), (0.5, 0.08, 1.4)),
        part("CapR", "Box", "iron", (LEAF + 0.2, 1.64, 0), (0.5, 0.08, 1.4)),
        leaf("L"), leaf("R")]}})

def swing(open_from, open_to, length):
    return [{"path": "HingeL", "rotation": [key(0, (0, -open_from, 0)), key(length, (0, -open_to, 0))]},
            {"path": "HingeR", "rotation": [key(0, (0, open_from, 0)), key(length, (0, open_to, 0))]}]

controller("gate", "Closed",
           [state("Closed", ""), state("Opening", "open", loop=False), state("Closing", "close", loop=False)],
           [when_on("Closed", "Opening", True), when_on("Closing", "Opening", True, 0.15),
            when_on("Opening", "Closing", False, 0.15)],
           [{"name": "open", "length": GATE_SWING, "tracks": swing(0, GATE_OPEN_DEG, GATE_SWING)},
            {"name": "close", "length": GATE_SWING, "tracks": swing(GATE_OPEN_DEG, 0, GATE_SWING)}])

# ---------------------------------------------------------------- trap
# A 2.4 square steel plate with four blade crosses sunk under it while off; on, they rise through
# their slots and spin, neighbours turning opposite ways.
TRAP = 2.4
BLADES_DOWN = -0.35  # below the ground's top: hidden
BLADES_UP = 0.22
HUBS = [("HubA", -0.6, -0.6, 1), ("HubB", 0.6, -0.6, -1), ("HubC", -0.6, 0.6, -1), ("HubD", 0.6, 0.6, 1)]

def hub(name, x, z):
    return group(name, (x, 0, z), [
        part("Axle", "Cylinder", "iron", (0, -0.08, 0), (0.14, 0.16, 0.14)),
        part("BladeX", "Box", "blade", (0, 0, 0), (1.0, 0.04, 0.13)),
        part("BladeZ", "Box", "blade", (0, 0, 0), (0.13, 0.04, 1.0))])

write(T + "trap.json", {"root": {
    "name": "Trap", "layer": PASS_RAYS,
    "components": [
        trigger((TRAP, TRAP), 1.0),
        {"type": "Animator", "controller": {"asset": C + "trap"}},
        {"type": "Trap", "isOnAtLevelStart": True, "_damage": 4, "_damageCooldown": 0.5,
         "damageVfxPrefab": {"template": "effects/trap_hit"}}],
    "children": [
        part("Plate", "Box", "trap_plate", (0, 0.02, 0), (TRAP, 0.04, TRAP), shadows=False),
        part("Rim", "Box", "iron", (0, 0.01, 0), (TRAP + 0.16, 0.02, TRAP + 0.16), shadows=False)] +
        [part("Slot" + n[3], "Box", "trap_slot", (x, 0.045, z), (1.02, 0.02, 1.02), shadows=False) for n, x, z, _ in HUBS] +
        [group("Blades", (0, BLADES_DOWN, 0), [hub(n, x, z) for n, x, z, _ in HUBS])]}})

def blades_height(frm, to, length):
    return {"path": "Blades", "position": [key(0, (0, frm, 0)), key(length, (0, to, 0))]}

controller("trap", "Down",
           [state("Down", ""), state("Rise", "rise", loop=False), state("Spin", "spin"),
            state("Sink", "sink", loop=False)],
           [when_on("Down", "Rise", True, 0), when_on("Sink", "Rise", True), after_clip("Rise", "Spin"),
            when_on("Rise", "Sink", False), when_on("Spin", "Sink", False)],
           [{"name": "rise", "length": 0.3, "tracks": [blades_height(BLADES_DOWN, BLADES_UP, 0.3)]},
            {"name": "spin", "length": 0.5,
             "tracks": [{"path": "Blades", "position": [key(0, (0, BLADES_UP, 0))]}] +
                       [spin("Blades/" + n, 0.5, d) for n, _, _, d in HUBS]},
            {"name": "sink", "length": 0.3, "tracks": [blades_height(BLADES_UP, BLADES_DOWN, 0.3)]}])

# ---------------------------------------------------------------- pressure button
# A yellow cap on a stone base. The button itself sinks the cap (baseTransform) on the physics step;
# the animator only lights the green ring round it while pressed.
BUTTON = 1.6
write(T + "pressure_button.json", {"root": {
    "name": "PressureButton", "layer": "SceneButton",
    "components": [
        trigger((BUTTON, BUTTON), 1.0),
        {"type": "Animator", "controller": {"asset": C + "pressure_button"}},
        {"type": "SceneButton", "isOnAtLevelStart": False, "baseTransform": {"ref": "PressureButton/Cap"},
         "pressYOffset": 0.08}],
    "children": [
        part("Base", "Cylinder", "button_base", (0, 0.04, 0), (1.5, 0.08, 1.5)),
        # Thin plates need a few hundredths above what they lie on, or the depth test mixes them up.
        part("LitRing", "Cylinder", "button_lit", (0, 0.1, 0), (0.001, 0.04, 0.001), shadows=False),
        group("Cap", children=[part("Top", "Cylinder", "button_cap", (0, 0.15, 0), (0.95, 0.12, 0.95))])]}})

def ring_scale(frm, to, length):
    return {"path": "LitRing", "scale": [key(0, (frm, 0.04, frm)), key(length, (to, 0.04, to))]}

controller("pressure_button", "Up",
           [state("Up", ""), state("Press", "press", loop=False), state("Release", "release", loop=False)],
           [when_on("Up", "Press", True, 0), when_on("Release", "Press", True, 0),
            when_on("Press", "Release", False, 0)],
           [{"name": "press", "length": 0.25, "tracks": [ring_scale(0.001, 1.35, 0.25)]},
            {"name": "release", "length": 0.25, "tracks": [ring_scale(1.35, 0.001, 0.25)]}])

# ---------------------------------------------------------------- pickups
# A sign floating over a glowing disc, bobbing and swaying; taken, it swells and vanishes. The
# round reset brings it back.
def icon_health():
    return [part("Upright", "Box", "pickup_health", (0, 0, 0), (0.18, 0.56, 0.14)),
            part("Bar", "Box", "pickup_health", (0, 0, 0), (0.56, 0.18, 0.14))]

def icon_damage():
    return [part("Blade", "Box", "pickup_damage", (0, 0.1, 0), (0.13, 0.5, 0.04)),
            part("Tip", "Cone", "pickup_damage", (0, 0.41, 0), (0.13, 0.14, 0.04)),
            part("Guard", "Box", "pickup_gold", (0, -0.17, 0), (0.36, 0.06, 0.08)),
            part("Grip", "Cylinder", "pickup_gold", (0, -0.29, 0), (0.06, 0.1, 0.06))]

def icon_size():
    return [part("Orb", "Sphere", "pickup_size", (0, 0, 0), (0.44, 0.44, 0.44)),
            part("Ring", "Cylinder", "pickup_size_ring", (0, 0, 0), (0.72, 0.015, 0.72), rot=(70, 0, 0),
                 shadows=False)]

PICKUPS = {"health": (icon_health, "glow_health"), "damage": (icon_damage, "glow_damage"), "size": (icon_size, "glow_size")}
PICKUP = 1.2
LOOK_Y = 0.85
ICON = 2.0  # the signs are drawn at 1 and shown this much larger: readable at phone size
ICON_TILT = 40  # leaning back toward the gameplay camera, which looks down steeply
for kind, (icon, glow) in PICKUPS.items():
    write(T + "pickup_" + kind + ".json", {"root": {
        "name": "Pickup", "layer": PASS_RAYS,
        "components": [
            trigger((PICKUP, PICKUP), 1.2),
            {"type": "Animator", "controller": {"asset": C + "pickup"}},
            {"type": "Booster", "isOnAtLevelStart": False, "settings": {"asset": "settings/boosters/" + kind}}],
        "children": [
            part("Glow", "Cylinder", glow, (0, 0.012, 0), (1.1, 0.01, 1.1), shadows=False),
            group("Look", (0, LOOK_Y, 0), [dict(group("Icon", children=icon(), rot=(ICON_TILT, 0, 0)), scale=[ICON] * 3)])]}})

controller("pickup", "Idle",
           [state("Idle", "idle"), state("Taken", "taken", loop=False)],
           [when_on("Idle", "Taken", True, 0), when_on("Taken", "Idle", False, 0)],
           [{"name": "idle", "length": 2.0, "tracks": [
               {"path": "Look", "position": [key(0, (0, LOOK_Y, 0)), key(1.0, (0, LOOK_Y + 0.15, 0)),
                                             key(2.0, (0, LOOK_Y, 0))],
                # A sway, not a spin: a flat sign seen edge-on reads as nothing.
                "rotation": [key(0, (0, -25, 0)), key(1.0, (0, 25, 0)), key(2.0, (0, -25, 0))]}]},
            {"name": "taken", "length": 0.35, "tracks": [
                {"path": "Look", "scale": [key(0, (1, 1, 1)), key(0.12, (1.4, 1.4, 1.4)), key(0.35, (0, 0, 0))]},
                {"path": "Glow", "scale": [key(0, (1.1, 0.01, 1.1)), key(0.35, (0, 0.01, 0))]}]}])

# Each pickup's effects, applied in order to the unit that takes it.
write("settings/boosters/health.json", {"type": "BoosterSettings", "effects": [{"effect": "Hitpoints", "modifier": 2}]})
write("settings/boosters/damage.json", {"type": "BoosterSettings", "effects": [{"effect": "Damage", "modifier": 2}]})
write("settings/boosters/size.json", {"type": "BoosterSettings", "effects": [{"effect": "Size", "modifier": 1.4}]})

# ---------------------------------------------------------------- speed pad
# A dark pad with three glowing chevrons pointing along +z (turn it to face the way it speeds).
# Lit by the first unit over it, the chevrons run forward under a yellow glow.
PAD = (1.6, 2.2)
ARM = 0.62

def chevron(name, z):
    # Two arms meeting at the front: each leans 45° back from the tip.
    return group(name, (0, 0.07, z), [
        part("ArmL", "Box", "speed_arrow", (-0.2, 0, -0.2), (ARM, 0.02, 0.14), rot=(0, -45, 0), shadows=False),
        part("ArmR", "Box", "speed_arrow", (0.2, 0, -0.2), (ARM, 0.02, 0.14), rot=(0, 45, 0), shadows=False)])

write(T + "speed_pad.json", {"root": {
    "name": "SpeedPad", "layer": PASS_RAYS,
    "components": [
        trigger(PAD, 0.8),
        {"type": "Animator", "controller": {"asset": C + "speed_pad"}},
        {"type": "SpeedBoster", "isOnAtLevelStart": False, "SpeedMultiplier": 1.6, "BoostDuration": 2.5}],
    "children": [
        part("Pad", "Box", "speed_pad", (0, 0.02, 0), (PAD[0], 0.04, PAD[1]), shadows=False),
        part("Glow", "Box", "speed_glow", (0, 0.05, 0), (0.001, 0.02, 0.001), shadows=False),
        group("Arrows", children=[chevron("Arrow1", -0.55), chevron("Arrow2", 0.05), chevron("Arrow3", 0.65)])]}})

controller("speed_pad", "Idle",
           [state("Idle", ""), state("Lit", "lit")],
           [when_on("Idle", "Lit", True, 0), when_on("Lit", "Idle", False, 0)],
           [{"name": "lit", "length": 0.45, "tracks": [
               {"path": "Arrows", "position": [key(0, (0, 0, -0.2)), key(0.45, (0, 0, 0.2))]},
               {"path": "Glow", "scale": [key(0, (PAD[0] - 0.4, 0.02, PAD[1] - 0.3))]}]}])


def generate(out):
    FILES.write(out)
