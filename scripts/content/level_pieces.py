"""What the level layouts are built from: obstacles, spawn points and the two-state level objects,
each an object of a scene file that instantiates a template from level_templates.py or
level_objects.py."""


class SpawnPointFields:
    """A spawn point's UnitSpawnPoint component: its own copy of every field of a shipped unit
    preset, with `over` changed. The presets are generated too, so the copy is made when the
    level is written (levels.py), not when the layout is read."""

    def __init__(self, preset, over):
        self.preset = preset
        self.over = dict(over)

    def component(self, preset_fields):
        fields = {k: v for k, v in preset_fields.items() if k != "type"}
        fields.update(self.over)
        fields["_unitSettings"] = {"asset": "settings/units/" + self.preset}
        return {"type": "UnitSpawnPoint", **fields}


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
                        components=[SpawnPointFields(preset_name, over)])

def enemy_spawn(name, preset_name, x, z, ry=180, **over):
    return obj_template("level/enemy_spawn", name, position=[x, 0, z], rotation=[0, ry, 0],
                        components=[SpawnPointFields(preset_name, over)])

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

# Dressing (templates from level_templates.py): decorations without colliders, placed outside the
# field (x -6..6, z -10..10) where the camera still sees them, mostly beyond the far edge.
def spinning_crystal(x, z):
    return obj_template("level/spinning_crystal", "SpinningCrystal", position=[x, 0, z])

def windmill(x, z, ry=0):
    return obj_template("level/windmill", "Windmill", position=[x, 0, z], rotation=[0, ry, 0] if ry else None)

def round_banner(x, z):
    return obj_template("level/round_banner", "RoundBanner", position=[x, 0, z])

def start_sign(x, z):
    return obj_template("level/start_sign", "StartSign", position=[x, 0, z])

def water(x, z, sx, sz):
    """Running water, its top a little below the field's (the field's top is at 0)."""
    return obj_template("level/water", "Water", position=[x, -0.32, z], scale=[sx, 0.1, sz])
