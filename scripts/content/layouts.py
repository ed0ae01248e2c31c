# Level layouts and their scripted playthroughs. Field: x -6..6, z -10..10; player near z = -8.
from .level_pieces import obstacle, player_spawn, enemy_spawn, gate, trap, pressure_button, pickup, speed_pad
from .level_pieces import spinning_crystal, windmill, round_banner, start_sign, water

# Dressing, optional per level: "palette" names the material palette of level_templates.py
# (meadow, autumn, frost) for its ground and field objects; "dressing" lists decorations placed
# outside the field (just beyond the far edge, z = 10.9, is where the camera sees them under the top of the interface). Neither
# touches the battle.
FAR_WATER = water(0, 12.4, 18, 3.2)

def drag(frm, pts, seconds, **wait):
    s = dict(wait)
    s["drag"] = {"from": frm, "to": [list(p) for p in pts], "seconds": seconds}
    return s

# ---- Level 1: one warrior, a rock in the way, two weak guards behind it.
L1_WIN = [(-1.6, -6.6), (-3.0, -4.5), (-3.2, -1.8), (-2.4, 1.0), (-1.0, 3.6), (-0.2, 4.8)]
LEVEL1 = {
    "name": "Level_01",
    "palette": "meadow",
    "dressing": [start_sign(-4.3, -9.2), windmill(4.2, 10.9), spinning_crystal(-4.2, 10.9)],
    "boosterButton": False,
    "tutorialString": "tutorial.level_01",
    "tutorial": {"path": [(0, -8)] + L1_WIN, "speed": 5},
    "players": [player_spawn("PlayerSpawn_1", "player_melee", 0, -8)],
    "enemies": [
        enemy_spawn("EnemySpawn_1", "enemy_melee", -1.0, 6.2, maxHealth=4, damage=1,
                    description="Weak guard: four health, light blows."),
        enemy_spawn("EnemySpawn_2", "enemy_melee", 1.2, 6.8, maxHealth=4, damage=1,
                    description="Weak guard: four health, light blows."),
        enemy_spawn("EnemySpawn_3", "enemy_melee", 0.0, 8.0, maxHealth=4, damage=1,
                    description="Weak guard: four health, light blows."),
    ],
    "obstacles": [
        obstacle("Rock", "stone", 0, -1.6, 4.2, 1.2, 1.4),
        obstacle("LogLeft", "wood", -4.7, 4.5, 1.2, 0.8, 3.0),
        obstacle("LogRight", "wood", 4.7, 4.5, 1.2, 0.8, 3.0),
    ],
    "scripts": {
        "win": [drag("PlayerSpawn_1", L1_WIN, 2.0, after=0.5)],
        # Round the rock on the far side and wander on past the guards to the far edge: the warrior
        # walks on while they hit it and has nothing left when it finally stops.
        "lose": [drag("PlayerSpawn_1", [(2.0, -6.5), (3.2, -3.5), (3.0, 0.5), (1.6, 4.0), (0.3, 5.4), (-1.2, 5.8),
                                         (-2.2, 6.8), (-1.4, 8.0), (0.2, 8.2), (1.8, 7.6), (2.6, 6.4), (1.6, 5.2),
                                         (0.0, 5.0), (-1.8, 5.4), (-2.6, 6.6), (-1.6, 7.8), (0.4, 8.0),
                                         (2.2, 7.2), (2.4, 5.8), (1.0, 5.0), (-0.8, 5.2), (-2.2, 6.2), (-1.8, 7.6),
                                         (-0.2, 8.4), (1.6, 8.0), (2.6, 6.8), (2.0, 5.4), (0.4, 4.8)], 5.0,
                     after=0.5)],
    },
}

# ---- Level 2: a guard post, a swordsman with an archer behind him; one warrior alone falls.
L2_A = [(-1.6, -5.0), (-1.2, -1.0), (-2.1, 2.4), (-2.0, 4.2), (-0.9, 5.4)]
L2_B = [(1.6, -5.0), (1.0, -1.4), (1.4, 1.4), (2.4, 3.0)]
LEVEL2 = {
    "name": "Level_02",
    "palette": "autumn",
    "dressing": [FAR_WATER, round_banner(-5.2, 10.9), round_banner(5.2, 10.9), windmill(-2.8, 10.9)],
    "boosterButton": True,
    # A third warrior in the middle, for the extra-unit booster.
    "extra_players": [player_spawn("ExtraSpawn_1", "player_melee", 0.0, -8)],
    "tutorialString": "tutorial.replay",
    "players": [player_spawn("PlayerSpawn_1", "player_melee", -2.5, -8),
                player_spawn("PlayerSpawn_2", "player_archer", 2.5, -8)],
    "enemies": [
        enemy_spawn("EnemySpawn_1", "enemy_melee", -0.8, 6.6),
        enemy_spawn("EnemySpawn_2", "enemy_melee", 0.8, 6.6),
    ],
    "obstacles": [
        obstacle("RockLeft", "stone", -4.2, -0.5, 3.2, 1.2, 1.3),
        obstacle("RockRight", "stone", 4.2, -0.5, 3.2, 1.2, 1.3),
        obstacle("Fence", "wood", 0.0, 3.4, 2.0, 0.8, 1.0),
    ],
    "scripts": {
        "win": [
            drag("PlayerSpawn_1", L2_A, 1.6, after=0.5),
            drag("PlayerSpawn_2", L2_B, 1.6, on_status="Finished"),
        ],
        "lose": [
            drag("PlayerSpawn_1", L2_A, 1.6, after=0.5),
            # The second warrior wanders the near half first and reaches the post after the first
            # has fallen again: two alone, one after the other.
            drag("PlayerSpawn_2", [(4.6, -6.5), (4.6, -3.5), (1.5, -3.0), (-1.5, -3.5), (-4.5, -4.5), (-3.5, -7.0),
                                   (-1.0, -6.0), (0.0, -2.5), (0.0, 1.5), (2.1, 2.4), (2.0, 4.2), (0.9, 5.4)], 3.0,
                 on_status="Finished"),
        ],
    },
}

# ---- Level 3: a wall splits the field; two archers hold the top of the left lane and cover the
# mage who waits at the top of the right one.
L3_A = [(-3.2, -5.0), (-3.3, -1.0), (-3.0, 2.6), (-3.2, 4.9)]
L3_B = [(3.2, -5.0), (3.3, -1.0), (3.0, 2.8), (2.6, 6.0)]
LEVEL3 = {
    "name": "Level_03",
    "palette": "frost",
    "dressing": [spinning_crystal(-4.2, 10.9), spinning_crystal(4.2, 10.9), round_banner(2.2, 10.9)],
    "boosterButton": True,
    "players": [player_spawn("PlayerSpawn_1", "player_melee", -3.0, -8),
                player_spawn("PlayerSpawn_2", "player_melee", 3.0, -8)],
    "enemies": [
        enemy_spawn("EnemySpawn_1", "enemy_archer", -3.4, 6.4, ry=160, maxHealth=5, bulletDamage=1,
                    description="Flank archer: frail, a light bow, sees far across the wall."),
        enemy_spawn("EnemySpawn_2", "enemy_archer", -4.8, 5.4, ry=160, maxHealth=5, bulletDamage=1,
                    description="Flank archer: frail, a light bow, sees far across the wall."),
        enemy_spawn("EnemySpawn_3", "enemy_mage", 2.6, 7.6, ry=190, maxHealth=8,
                    description="Keep mage: tougher than most, fire that splashes."),
    ],
    "obstacles": [
        obstacle("Wall", "stone", 0.0, -0.5, 1.2, 1.4, 10.0),
        obstacle("CratesLeft", "wood", -5.1, -2.6, 1.2, 0.9, 1.4),
        obstacle("CratesRight", "wood", 5.1, 1.4, 1.2, 0.9, 1.4),
    ],
    "scripts": {
        # The first warrior clears the archers; in the second round it does so again while the
        # second one walks up the right lane and takes the mage alone.
        "win": [
            drag("PlayerSpawn_1", L3_A, 1.4, after=0.5),
            drag("PlayerSpawn_2", L3_B, 1.4, on_status="Finished"),
        ],
        # Both straight for the mage, one lane each: the archers are left free to shoot.
        "lose": [
            drag("PlayerSpawn_1", [(-3.2, -5.0), (-3.3, -1.0), (-3.0, 3.2), (-2.0, 5.2), (-0.4, 6.2), (1.6, 6.8)], 1.6,
                 after=0.5),
            drag("PlayerSpawn_2", L3_B, 1.4, on_status="Finished"),
        ],
    },
}

# ---- Pieces the later levels are built from.
def wall(name, x0, x1, z0, z1, kind="stone", height=1.2):
    """An upright box from (x0, z0) to (x1, z1) on the ground."""
    return obstacle(name, kind, round((x0 + x1) / 2, 3), round((z0 + z1) / 2, 3), round(x1 - x0, 3), height,
                    round(z1 - z0, 3))

def water(name, x0, x1, z0, z1):
    return wall(name, x0, x1, z0, z1, kind="water", height=0.1)

def divider(name="Divider", x=0.0, z0=-10.0, z1=10.0):
    """A wall along the field: the lanes either side of it are the units' own."""
    return wall(name, x - 0.5, x + 0.5, z0, z1)

def across(name, z, x0, x1, gaps, kind="stone"):
    """A wall across from x0 to x1 at z, 1.2 deep, open at each (middle, width) of `gaps`."""
    parts, left = [], x0
    for i, (mid, width) in enumerate(sorted(gaps)):
        if mid - width / 2 > left: parts.append((left, mid - width / 2))
        left = mid + width / 2
    if left < x1: parts.append((left, x1))
    return [wall("%s%d" % (name, i + 1), a, b, z - 0.6, z + 0.6, kind) for i, (a, b) in enumerate(parts)]

def P(n, kind, x, z=-8.0, **over):
    return player_spawn("PlayerSpawn_%d" % n, "player_" + kind, x, z, **over)

def E(n, kind, x, z, **over):
    return enemy_spawn("EnemySpawn_%d" % n, "enemy_" + kind, x, z, **over)

GATE = 2.4  # the gap a gate fills

# ---- Level 4: a wall across the field with a gate in the middle and two archers behind it. The gate
# opens only while a unit stands on the button: one warrior holds it, the other goes through.
LEVEL4 = {
    "name": "Level_04",
    "palette": "autumn",
    "dressing": [FAR_WATER, windmill(-4.2, 10.9), round_banner(4.8, 10.9), start_sign(4.3, -9.2)],
    "tutorialString": "tutorial.level_04",
    "players": [P(1, "melee", -3.0), P(2, "melee", 2.6)],
    "enemies": [E(1, "archer", -1.5, 8.4, maxHealth=4, bulletDamage=1,
                  description="Gatehouse archer: shoots over the gate at whoever waits outside."),
                E(2, "archer", 1.5, 8.4, maxHealth=4, bulletDamage=1,
                  description="Gatehouse archer: shoots over the gate at whoever waits outside.")],
    "obstacles": across("Wall", 2.0, -6, 6, [(0, GATE)]),
    "objects": [gate("Gate", 0.0, 2.0), pressure_button("Button", -4.4, -4.6, binds=["Gate"])],
    "scripts": {
        "win": [
            drag("PlayerSpawn_1", [(-4.4, -4.6)], 1.5, after=0.5),
            drag("PlayerSpawn_2", [(1.2, -4.0), (0.0, 0.0), (0.0, 4.0), (0.0, 7.0)], 1.5, on_status="Finished"),
        ],
    },
}

# ---- Level 5: a breather. The right lane's gate answers to a button in the left lane.
LEVEL5 = {
    "name": "Level_05",
    "palette": "frost",
    "dressing": [FAR_WATER, spinning_crystal(3.0, 10.9), round_banner(-5.2, 10.9), round_banner(5.2, 10.9)],
    "players": [P(1, "melee", -3.0), P(2, "melee", 3.25)],
    "enemies": [E(1, "archer", 2.4, 6.2, maxHealth=4, bulletDamage=1), E(2, "archer", 4.2, 6.8, maxHealth=4, bulletDamage=1)],
    "obstacles": [divider()] + across("Wall", 2.0, 0.5, 6, [(3.25, GATE)]),
    "objects": [gate("Gate", 3.25, 2.0), pressure_button("Button", -3.0, -1.0, binds=["Gate"])],
    "scripts": {
        "win": [
            drag("PlayerSpawn_1", [(-3.0, -1.0)], 1.5, after=0.5),
            drag("PlayerSpawn_2", [(3.25, -4.0), (3.25, 0.0), (3.25, 4.0), (3.3, 5.5)], 1.5, on_status="Finished"),
        ],
    },
}

# ---- Level 6: blades fill the only gap in the wall; they stop while someone stands on the button.
LEVEL6 = {
    "name": "Level_06",
    "palette": "meadow",
    "dressing": [windmill(4.2, 10.9), round_banner(-5.2, 10.9), round_banner(5.2, 10.9)],
    "tutorialString": "tutorial.blades",
    "players": [P(1, "melee", -2.6), P(2, "melee", 2.6)],
    "enemies": [E(1, "melee", 0.0, 6.4, maxHealth=10,
                  description="Blade keeper: no match for a fresh warrior, too much for a cut one.")],
    "obstacles": across("Wall", 1.0, -6, 6, [(0, GATE)]),
    "objects": [trap("Blades", 0.0, 1.0), pressure_button("Button", 4.2, -3.6, binds=["Blades"])],
    "scripts": {
        "lose": [
            drag("PlayerSpawn_1", [(-0.6, -3.0), (0.0, -1.0), (0.0, 3.0), (0.0, -1.0), (0.0, 3.0), (0.0, -1.0), (0.0, 3.0)], 1.5, after=0.5),
            drag("PlayerSpawn_2", [(0.6, -3.0), (0.0, -1.0), (0.0, 3.0), (0.0, -1.0), (0.0, 3.0), (0.0, -1.0), (0.0, 3.0)], 1.5, on_status="Finished"),
        ],
        "win": [
            drag("PlayerSpawn_2", [(4.2, -3.6)], 1.5, after=0.5),
            drag("PlayerSpawn_1", [(-1.0, -4.0), (0.0, -1.0), (0.0, 3.0), (0.0, 5.5)], 1.5, on_status="Finished"),
        ],
    },
}

# ---- Level 7: a breather. Two lanes, one unit each: the warrior takes the guards, the archer the
# archers.
LEVEL7 = {
    "name": "Level_07",
    "palette": "autumn",
    "dressing": [FAR_WATER, spinning_crystal(-4.2, 10.9), windmill(3.0, 10.9)],
    "players": [P(1, "melee", -3.0), P(2, "archer", 3.0)],
    "enemies": [E(1, "melee", -3.6, 6.4, maxHealth=4, damage=1), E(2, "melee", -2.0, 7.4, maxHealth=4, damage=1),
                E(3, "archer", 2.6, 7.0, maxHealth=2, bulletDamage=1),
                E(4, "archer", 4.4, 6.2, maxHealth=2, bulletDamage=1)],
    "obstacles": [divider(), wall("CrateLeft", -4.6, -3.2, -0.6, 0.6, "wood"),
                  wall("CrateRight", 2.4, 3.8, 2.0, 3.2, "wood")],
    "scripts": {
        "win": [
            drag("PlayerSpawn_2", [(1.5, 2.0), (1.75, 5.5), (2.6, 7.0)], 2.192, after=0.5),
            drag("PlayerSpawn_1", [(-2.25, 0.25), (-3.0, 5.5), (-3.6, 6.4)], 2.096, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 8: two keepers too strong for a plain warrior; each lane has a sword and a cross off the
# straight way.
LEVEL8 = {
    "name": "Level_08",
    "palette": "frost",
    "dressing": [round_banner(-5.2, 10.9), round_banner(5.2, 10.9), start_sign(4.3, -9.2)],
    "tutorialString": "tutorial.pickups",
    "players": [P(1, "melee", -3.0), P(2, "melee", 3.0)],
    "enemies": [E(1, "melee", -3.0, 7.0, maxHealth=14, damage=3, description="Keeper: beats a warrior who came unarmed."),
                E(2, "melee", 3.0, 7.0, maxHealth=14, damage=3, description="Keeper: beats a warrior who came unarmed.")],
    "obstacles": [divider(), wall("RockLeft", -4.2, -1.8, 1.4, 2.6), wall("RockRight", 1.8, 4.2, 1.4, 2.6)],
    "objects": [pickup("damage", "SwordLeft", -4.8, -3.0), pickup("health", "CrossLeft", -1.4, -0.4),
                pickup("damage", "SwordRight", 4.8, -3.0), pickup("health", "CrossRight", 1.4, -0.4)],
    "scripts": {
        "lose": [
            drag("PlayerSpawn_1", [(-3.4, -3.0), (-5.1, 0.6), (-5.1, 3.4), (-3.0, 6.5)], 1.5, after=0.5),
            drag("PlayerSpawn_2", [(3.4, -3.0), (5.1, 0.6), (5.1, 3.4), (3.0, 6.5)], 1.5, on_status="Finished"),
        ],
        "win": [
            drag("PlayerSpawn_1", [(-1.4, -0.4), (-5.0, 0.75), (-5.25, 1.5), (-5.25, 3.0), (-3.0, 7.0)], 2.632, after=0.5),
            drag("PlayerSpawn_2", [(1.4, -0.4), (5.0, 0.75), (5.25, 1.5), (5.25, 3.0), (3.0, 7.0)], 2.632, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 9: a breather. Three lanes; the middle keeper needs the sword on the way.
LEVEL9 = {
    "name": "Level_09",
    "palette": "meadow",
    "dressing": [FAR_WATER, windmill(-3.0, 10.9), spinning_crystal(3.0, 10.9)],
    "players": [P(1, "melee", -4.2), P(2, "melee", 0.0), P(3, "archer", 4.2)],
    "enemies": [E(1, "melee", -4.2, 6.6, maxHealth=8), E(2, "melee", 0.0, 7.0, maxHealth=16, damage=3),
                E(3, "archer", 4.2, 7.2, maxHealth=4, bulletDamage=1)],
    "obstacles": [divider("DividerLeft", -2.1), divider("DividerRight", 2.1)],
    "objects": [pickup("damage", "Sword", -0.9, -2.0), pickup("health", "Cross", 0.9, 1.0)],
    "scripts": {
        "win": [
            drag("PlayerSpawn_3", [(4.2, 7.2)], 2.171, after=0.5),
            drag("PlayerSpawn_1", [(-4.2, 6.6)], 2.086, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 10: archers across a pond. Feet go round by the right-hand shore, arrows fly over.
LEVEL10 = {
    "name": "Level_10",
    "palette": "autumn",
    "dressing": [FAR_WATER, round_banner(-5.2, 10.9), windmill(4.2, 10.9)],
    "tutorialString": "tutorial.water",
    "players": [P(1, "archer", -2.0), P(2, "melee", 3.0)],
    "enemies": [E(1, "archer", -3.0, 4.8, maxHealth=4, bulletDamage=1), E(2, "archer", 0.0, 5.2, maxHealth=4, bulletDamage=1),
                E(3, "melee", 4.4, 7.0, maxHealth=8)],
    "obstacles": [water("Pond", -6, 2.8, 0.6, 3.0), wall("Rocks", 1.6, 2.8, 3.0, 8.6)],
    "scripts": {
        "win": [
            drag("PlayerSpawn_1", [(3.75, 0.25), (3.75, 9.25), (3.0, 9.5), (1.0, 9.5), (-3.0, 4.8)], 4.003, after=0.5),
            drag("PlayerSpawn_2", [(3.75, 1.75), (3.75, 9.25), (3.0, 9.5), (1.0, 9.5), (0.5, 8.5), (0.375, 7.672)], 3.146, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 11: a breather. A river with two fords; the mage's guards stand at one, archers at the
# other.
LEVEL11 = {
    "name": "Level_11",
    "palette": "frost",
    "dressing": [FAR_WATER, spinning_crystal(-4.2, 10.9), spinning_crystal(4.2, 10.9)],
    "players": [P(1, "melee", -3.0), P(2, "archer", 3.0)],
    "enemies": [E(1, "melee", -3.6, 5.8, maxHealth=6), E(2, "melee", -2.2, 6.6, maxHealth=6),
                E(3, "archer", 3.2, 6.6, maxHealth=4, bulletDamage=1), E(4, "archer", 4.6, 5.6, maxHealth=4, bulletDamage=1)],
    "obstacles": [water("RiverLeft", -6, -4.2, 1.0, 3.0), water("RiverMiddle", -1.8, 1.8, 1.0, 3.0),
                  water("RiverRight", 4.2, 6, 1.0, 3.0), divider(z0=3.0, z1=10.0)],
    "scripts": {
        "win": [
            drag("PlayerSpawn_2", [(3.166, 4.1)], 1.729, after=0.5),
            drag("PlayerSpawn_1", [(2.75, 0.75), (3.2, 6.6)], 2.334, after=0.2, on_status="Finished"),
        ],
        "lose": [
            drag("PlayerSpawn_1", [(-3.0, -4.0), (-3.0, 0.0), (-3.0, 4.8)], 1.5, after=0.5),
            drag("PlayerSpawn_2", [(3.0, -4.0), (3.0, 0.0), (3.6, 4.2)], 1.5, on_status="Finished"),
        ],
    },
}

# ---- Level 12: the enemy mage: fire that burns everyone near where it lands. Come at it from two
# sides, not in a bunch.
LEVEL12 = {
    "name": "Level_12",
    "palette": "meadow",
    "dressing": [windmill(-4.2, 10.9), round_banner(4.8, 10.9), start_sign(-4.3, -9.2)],
    "tutorialString": "tutorial.mage",
    "players": [P(1, "melee", -3.0), P(2, "melee", 3.0)],
    "enemies": [E(1, "mage", 0.0, 6.8, maxHealth=6, description="Tower mage: burns a crowd."),
                E(2, "melee", -1.4, 5.6, maxHealth=4), E(3, "melee", 1.4, 5.6, maxHealth=4)],
    "obstacles": [wall("Tower", -1.2, 1.2, 1.0, 3.0), wall("LogLeft", -6, -3.6, 2.0, 3.0, "wood"),
                  wall("LogRight", 3.6, 6, 2.0, 3.0, "wood")],
    "scripts": {
        "lose": [
            drag("PlayerSpawn_1", [(-2.6, -2.0), (-2.4, 4.0), (0.0, 6.2)], 1.5, after=0.5),
            drag("PlayerSpawn_2", [(-2.6, -2.0), (-2.4, 4.0), (0.0, 6.2)], 1.5, on_status="Finished"),
        ],
        "win": [
            drag("PlayerSpawn_1", [(-2.293, 3.313)], 1.619, after=0.5),
            drag("PlayerSpawn_2", [(2.293, 3.313)], 1.619, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 13: three lanes, three units: each lane has its own post.
LEVEL13 = {
    "name": "Level_13",
    "palette": "autumn",
    "dressing": [FAR_WATER, round_banner(-5.2, 10.9), round_banner(5.2, 10.9), windmill(0.0, 10.9)],
    "tutorialString": "tutorial.three",
    "players": [P(1, "melee", -4.2), P(2, "melee", 0.0), P(3, "melee", 4.2)],
    "enemies": [E(1, "melee", -4.2, 6.4, maxHealth=8), E(2, "archer", 0.0, 7.0, maxHealth=4, bulletDamage=1),
                E(3, "melee", 4.2, 6.4, maxHealth=8)],
    "obstacles": [divider("DividerLeft", -2.1), divider("DividerRight", 2.1)],
    "scripts": {
        "win": [
            drag("PlayerSpawn_1", [(-4.2, 3.9)], 1.7, after=0.5),
            drag("PlayerSpawn_3", [(4.2, 3.9)], 1.7, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_2", [(0.0, 7.0)], 2.143, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 14: the speed pad. The right lane's archers shoot at whoever walks up to them; a run
# over the arrows gets a warrior there with health to spare.
LEVEL14 = {
    "name": "Level_14",
    "palette": "frost",
    "dressing": [FAR_WATER, windmill(-4.2, 10.9), spinning_crystal(4.2, 10.9), start_sign(4.3, -9.2)],
    "tutorialString": "tutorial.speed_pad",
    "players": [P(1, "melee", -3.25), P(2, "melee", 3.25)],
    "enemies": [E(1, "melee", -3.8, 6.4, maxHealth=4, damage=1), E(2, "melee", -2.6, 7.2, maxHealth=4, damage=1),
                E(3, "archer", 2.4, 7.6, maxHealth=4, bulletDamage=2,
                  description="Lookout archer: a heavy bow, slow to bring down from afar."),
                E(4, "archer", 4.2, 7.2, maxHealth=4, bulletDamage=2,
                  description="Lookout archer: a heavy bow, slow to bring down from afar.")],
    "obstacles": [divider(), wall("RockLeft", -6, -4.4, 1.0, 2.2), wall("RockRight", 5.0, 6, -1.0, 0.2)],
    "objects": [speed_pad("Pad", 3.25, 0.8)],
    "scripts": {
        "win": [
            drag("PlayerSpawn_1", [(-3.75, 6.5), (-3.8, 6.4)], 2.089, after=0.5),
            drag("PlayerSpawn_2", [(2.4, 7.6)], 2.232, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 15: a breather. A pad in each lane: the warrior's is off the straight way, the
# archer's right in it.
LEVEL15 = {
    "name": "Level_15",
    "palette": "meadow",
    "dressing": [round_banner(-5.2, 10.9), round_banner(5.2, 10.9), windmill(0.0, 10.9)],
    "players": [P(1, "melee", -3.25), P(2, "archer", 3.25)],
    "enemies": [E(1, "archer", -3.25, 7.4, maxHealth=4, bulletDamage=2), E(2, "archer", 2.6, 7.0, maxHealth=2, bulletDamage=1),
                E(3, "archer", 4.2, 7.6, maxHealth=2, bulletDamage=1)],
    "obstacles": [divider(), wall("CratesLeft", -4.2, -2.2, -2.4, -1.2, "wood")],
    "objects": [speed_pad("PadLeft", -5.0, -0.2), speed_pad("PadRight", 3.25, -3.0)],
    "scripts": {
        "win": [
            drag("PlayerSpawn_1", [(-5.25, -2.25), (-4.75, 4.25), (-3.25, 7.4)], 2.299, after=0.5),
            drag("PlayerSpawn_2", [(2.6, 7.0)], 2.145, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 16: the player's mage. Its fire burns the whole crowd of guards, but they rush it if
# nobody holds them: the warrior goes in first.
LEVEL16 = {
    "name": "Level_16",
    "palette": "autumn",
    "dressing": [FAR_WATER, spinning_crystal(-4.2, 10.9), round_banner(4.8, 10.9)],
    "tutorialString": "tutorial.player_mage",
    "players": [P(1, "melee", -2.5), P(2, "mage", 2.5)],
    "enemies": [E(1, "melee", -0.8, 5.6, maxHealth=6), E(2, "melee", 0.8, 5.6, maxHealth=6),
                E(3, "melee", 0.0, 6.6, maxHealth=6), E(4, "melee", 0.0, 4.8, maxHealth=6)],
    "obstacles": [wall("LogLeft", -6, -3.4, 1.6, 2.6, "wood"), wall("LogRight", 3.4, 6, 1.6, 2.6, "wood")],
    "scripts": {
        # The mage walks into the crowd alone; the warrior wanders the near half and comes too late.
        "lose": [
            drag("PlayerSpawn_2", [(2.0, -2.0), (0.6, 4.4)], 1.6, after=0.5),
            drag("PlayerSpawn_1", [(-4.6, -6.5), (-4.6, -3.5), (-1.5, -3.0), (1.5, -3.5), (4.5, -4.5), (3.5, -7.0),
                                   (1.0, -6.0), (0.0, -2.5), (0.0, 1.5), (0.0, 4.6)], 3.0, after=0.2, on_status="Finished"),
        ],
        "win": [
            drag("PlayerSpawn_2", [(0.613, 1.659)], 1.406, after=0.5),
            drag("PlayerSpawn_1", [(-1.11, 3.119)], 1.601, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 17: a breather. The mage burns a camp in its own lane while the warrior takes a post.
LEVEL17 = {
    "name": "Level_17",
    "palette": "frost",
    "dressing": [windmill(-4.2, 10.9), windmill(4.2, 10.9), start_sign(-4.3, -9.2)],
    "players": [P(1, "mage", -3.25), P(2, "melee", 3.25)],
    "enemies": [E(1, "melee", -3.8, 6.6, maxHealth=3, damage=1), E(2, "melee", -2.6, 6.6, maxHealth=3, damage=1),
                E(3, "melee", -3.2, 7.6, maxHealth=3, damage=1), E(4, "archer", 3.25, 7.2, maxHealth=4, bulletDamage=1)],
    "obstacles": [divider(), wall("RockRight", 2.0, 4.4, 1.6, 2.6)],
    "scripts": {
        "win": [
            drag("PlayerSpawn_2", [(5.5, 2.0), (5.25, 3.25), (3.25, 7.2)], 2.279, after=0.5),
            drag("PlayerSpawn_1", [(-3.706, 4.102)], 1.73, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 18: who holds the button. The gate opens only while the left warrior stands on it; the
# right one runs over the pad and through to the archers behind the wall.
LEVEL18 = {
    "name": "Level_18",
    "palette": "meadow",
    "dressing": [FAR_WATER, round_banner(-5.2, 10.9), spinning_crystal(4.2, 10.9)],
    "boosterButton": True,
    "extra_players": [player_spawn("ExtraSpawn_1", "player_melee", 0.0, -8)],
    "players": [P(1, "melee", -3.0), P(2, "melee", 3.0)],
    "enemies": [E(1, "archer", -1.4, 7.8, maxHealth=4, bulletDamage=2), E(2, "archer", 1.4, 7.8, maxHealth=4, bulletDamage=2)],
    "obstacles": across("Wall", 3.0, -6, 6, [(0, GATE)]),
    "objects": [gate("Gate", 0.0, 3.0), pressure_button("Button", -4.4, -2.0, binds=["Gate"]),
                speed_pad("Pad", 1.2, -1.0)],
    "scripts": {
        # The left warrior holds the button; the right one runs the pad and goes through.
        "win": [
            drag("PlayerSpawn_1", [(-4.4, -2.0)], 1.4, after=0.5),
            drag("PlayerSpawn_2", [(1.2, -1.0), (0.0, 3.0), (0.0, 6.0), (-1.4, 7.6)], 1.8, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 19: the mage behind the gate. A warrior holds the button, the other leads through and
# takes the blows; the mage follows and burns the guards crowding it.
LEVEL19 = {
    "name": "Level_19",
    "palette": "autumn",
    "dressing": [windmill(-4.2, 10.9), round_banner(4.8, 10.9), start_sign(4.3, -9.2)],
    "boosterButton": True,
    "extra_players": [player_spawn("ExtraSpawn_1", "player_archer", 0.0, -8)],
    "players": [P(1, "melee", -3.5), P(2, "melee", 0.0), P(3, "mage", 3.5)],
    "enemies": [E(1, "melee", -0.8, 6.2, maxHealth=6), E(2, "melee", 0.8, 6.2, maxHealth=6), E(3, "melee", 0.0, 7.2, maxHealth=6),
                E(4, "melee", 0.0, 5.4, maxHealth=6)],
    "obstacles": across("Wall", 2.0, -6, 6, [(0, GATE)]),
    "objects": [gate("Gate", 0.0, 2.0), pressure_button("Button", -4.6, -3.0, binds=["Gate"])],
    "scripts": {
        "win": [
            drag("PlayerSpawn_1", [(-0.25, 1.25), (-0.5, 5.75), (-0.8, 6.2)], 2.122, after=0.5),
            drag("PlayerSpawn_3", [(-4.6, -3.0), (-0.25, 1.0), (-0.5, 5.75), (-0.8, 6.2)], 2.961, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 20: four units, three lanes. The middle lane has two of them; its archer shoots over the
# walls and covers a side lane as well, so two rounds can do the work of three.
LEVEL20 = {
    "name": "Level_20",
    "palette": "frost",
    "dressing": [FAR_WATER, spinning_crystal(-4.2, 10.9), spinning_crystal(4.2, 10.9), windmill(0.0, 10.9)],
    "tutorialString": "tutorial.four",
    "players": [P(1, "melee", -4.2), P(2, "melee", -0.75), P(3, "archer", 0.75), P(4, "melee", 4.2)],
    "enemies": [E(1, "melee", -4.2, 6.4, maxHealth=8), E(2, "archer", 0.0, 7.2, maxHealth=4, bulletDamage=1),
                E(3, "melee", 4.2, 6.4, maxHealth=8)],
    "obstacles": [divider("DividerLeft", -2.1), divider("DividerRight", 2.1),
                  water("PondLeft", -6, -4.8, 1.0, 2.4), water("PondRight", 4.8, 6, -1.0, 0.4)],
    "scripts": {
        "win": [
            drag("PlayerSpawn_1", [(-3.75, 3.75), (-3.781, 3.935)], 1.707, after=0.5),
            drag("PlayerSpawn_3", [(0.5, -8.0), (0.0, 7.2)], 2.208, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 21: four lanes, four units: the mage burns the camp in its lane, the archer and the
# warrior over the pad take the archers, and the mage's fire reaches the left lane's guard too.
LEVEL21 = {
    "name": "Level_21",
    "palette": "autumn",
    "dressing": [FAR_WATER, round_banner(-5.2, 10.9), round_banner(5.2, 10.9), windmill(0.0, 10.9)],
    "players": [P(1, "melee", -4.65), P(2, "mage", -1.55), P(3, "archer", 1.55), P(4, "melee", 4.65)],
    "enemies": [E(1, "melee", -4.65, 6.6, maxHealth=8), E(2, "melee", -1.55, 6.4, maxHealth=3, damage=1),
                E(3, "melee", -1.55, 7.4, maxHealth=3, damage=1), E(4, "archer", 1.55, 7.2, maxHealth=4, bulletDamage=1),
                E(5, "archer", 4.65, 7.2, maxHealth=4, bulletDamage=2)],
    "obstacles": [wall("DividerLeft", -3.4, -2.8, -10, 10), wall("DividerMiddle", -0.3, 0.3, -10, 10),
                  wall("DividerRight", 2.8, 3.4, -10, 10)],
    "objects": [speed_pad("Pad", 4.65, -1.0)],
    "scripts": {
        "win": [
            drag("PlayerSpawn_3", [(1.55, 7.2)], 2.171, after=0.5),
            drag("PlayerSpawn_4", [(4.65, 7.2)], 2.171, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_2", [(-1.55, 6.4)], 2.057, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 22: four lanes, one post each. The mage's fire reaches over the wall into the next lane
# when it walks up to its own guard, so the warrior beside it is spare; the right lane's warrior runs
# the pad to the archer.
LEVEL22 = {
    "name": "Level_22",
    "palette": "meadow",
    "dressing": [windmill(-4.2, 10.9), spinning_crystal(4.2, 10.9), round_banner(0.0, 10.9), start_sign(-4.3, -9.2)],
    "boosterButton": True,
    "extra_players": [player_spawn("ExtraSpawn_1", "player_melee", 4.65, -6.0)],
    "players": [P(1, "melee", -4.65), P(2, "mage", -1.55), P(3, "melee", 1.55), P(4, "melee", 4.65)],
    "enemies": [E(1, "melee", -4.65, 8.0, maxHealth=8), E(2, "melee", -1.55, 6.6, maxHealth=6, damage=1),
                E(3, "melee", 1.55, 6.6, maxHealth=8), E(4, "archer", 4.65, 7.4, maxHealth=4, bulletDamage=2)],
    "obstacles": [wall("DividerLeft", -3.4, -2.8, -10, 10), wall("DividerMiddle", -0.3, 0.3, -10, 10),
                  wall("DividerRight", 2.8, 3.4, -10, 10)],
    "objects": [speed_pad("Pad", 4.65, -1.0)],
    "scripts": {
        "win": [
            drag("PlayerSpawn_2", [(-1.55, 6.6)], 2.086, after=0.5),
            drag("PlayerSpawn_1", [(-4.65, 8.0)], 2.286, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_4", [(4.65, 7.4)], 2.2, after=0.2, on_status="Finished"),
        ],
    },
}

LEVELS_MORE = [LEVEL4, LEVEL5, LEVEL6, LEVEL7, LEVEL8, LEVEL9, LEVEL10, LEVEL11, LEVEL12, LEVEL13,
               LEVEL14, LEVEL15, LEVEL16, LEVEL17, LEVEL18, LEVEL19, LEVEL20, LEVEL21, LEVEL22]

LEVELS = [LEVEL1, LEVEL2, LEVEL3] + LEVELS_MORE
# The loop levels, played in a fresh random order in every cycle once the list is done: mirrored
# copies of these layouts (levels.py), listed after the main levels.
LOOP = ["Loop_%02d" % (i + 1) for i in range(9)]
LOOP_SOURCES = [LEVEL4, LEVEL5, LEVEL6, LEVEL7, LEVEL8, LEVEL9, LEVEL11, LEVEL12, LEVEL13]

# ---- The hard end of the main sequence, levels 23 to 30: lanes of their own for three or four
# units, tied together by buttons that open another lane's gate or stop its blades. A unit reaches
# only what is in its lane, so it has few drags worth trying and the solver rules out every plan
# with a round fewer in a few hundred playthroughs. Walls and streams stop feet, not arrows: an
# archer, either side's, shoots into the lanes beside its own, so an enemy that needs a unit of its
# own lane stands out of reach of the player's archers (their lane cut short by a wall, or far off).
def lanes(*xs, z0=-10.0, z1=10.0):
    """Dividers at each x: a lane between two of them belongs to the unit that starts in it."""
    return [divider("Divider%d" % (i + 1), x, z0, z1) for i, x in enumerate(xs)]

LANES4 = (-3.1, 0.0, 3.1)  # four lanes, their middles at x = -4.8, -1.55, 1.55 and 4.8

# ---- Level 23: one warrior holds the button in the left lane, the middle lane's warrior goes
# through the gate it opens to the mage, the archer takes the right lane's archers.
LEVEL23 = {
    "name": "Level_23",
    "palette": "frost",
    "dressing": [FAR_WATER, spinning_crystal(-4.2, 10.9), round_banner(4.8, 10.9), start_sign(-5.5, -9.4)],
    "players": [P(1, "melee", -4.3), P(2, "melee", 0.1), P(3, "archer", 4.4)],
    "enemies": [E(1, "mage", -0.6, 7.4, maxHealth=6, description="Gate mage: burns whoever waits at the gate."),
                E(2, "archer", 4.5, 6.6, maxHealth=4, bulletDamage=1),
                E(3, "archer", 3.4, 7.8, maxHealth=4, bulletDamage=1)],
    "obstacles": lanes(-2.2, 2.4) + across("Gatehouse", 2.6, -1.7, 1.9, [(0.1, GATE)]),
    "objects": [gate("Gate", 0.1, 2.6), pressure_button("Button", -4.3, -2.0, binds=["Gate"])],
    "scripts": {
        "win": [
            drag("PlayerSpawn_1", [(-4.3, -2.0)], 0.857, after=0.5),
            drag("PlayerSpawn_2", [(0.0, 6.5), (-0.6, 7.4)], 2.226, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_3", [(4.483, 4.1)], 1.729, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 24: keys beside their locks. Four lanes; the first and third end short at buttons, and
# each button stops the blades of the lane to its right: two hold, and the two keepers fall to
# warriors who walk through still blades.
LEVEL24 = {
    "name": "Level_24",
    "palette": "meadow",
    "dressing": [windmill(-4.2, 10.9), round_banner(0.0, 10.9), spinning_crystal(4.2, 10.9)],
    "players": [P(1, "melee", -4.8), P(2, "melee", -1.55), P(3, "archer", 1.55), P(4, "melee", 4.8)],
    "enemies": [E(1, "melee", -1.55, 6.6, maxHealth=10, description="Blade keeper: too much for a cut warrior."),
                E(2, "melee", 4.8, 6.8, maxHealth=10, description="Blade keeper: too much for a cut warrior.")],
    "obstacles": lanes(*LANES4) + [wall("PocketEndLeft", -6, -3.6, 0.4, 1.6), wall("PocketEndMiddle", 0.5, 2.6, 0.4, 1.6)],
    "objects": [trap("BladesLeft", -1.55, 2.4), trap("BladesRight", 4.8, 2.4),
                pressure_button("ButtonLeft", -4.8, -1.2, binds=["BladesLeft"]),
                pressure_button("ButtonMiddle", 1.55, -1.2, binds=["BladesRight"])],
    "scripts": {
        "win": [
            drag("PlayerSpawn_4", [(4.75, 0.75), (4.75, 1.0), (4.75, 1.25), (4.75, 1.5), (4.75, 1.75), (4.75, 2.0), (4.75, 2.25), (4.75, 2.5), (4.75, 2.75), (4.75, 3.0), (4.75, 3.25), (4.75, 3.5), (4.75, 3.75), (4.75, 4.0), (4.8, 6.8)], 2.114, after=0.5),
            drag("PlayerSpawn_3", [(1.55, -1.2)], 0.971, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_2", [(-1.5, 0.75), (-1.5, 1.0), (-1.5, 1.25), (-1.5, 1.5), (-1.5, 1.75), (-1.5, 2.0), (-1.5, 2.25), (-1.5, 2.5), (-1.5, 2.75), (-1.5, 3.0), (-1.5, 3.25), (-1.5, 3.5), (-1.5, 3.75), (-1.5, 4.0), (-1.55, 6.6)], 2.086, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_1", [(-4.8, -1.2)], 0.971, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 25: a breather. A river in each of two lanes; in the left the archer shoots over the
# water while the warrior takes the ford.
LEVEL25 = {
    "name": "Level_25",
    "palette": "autumn",
    "dressing": [FAR_WATER, windmill(-3.0, 10.9), round_banner(3.6, 10.9)],
    "players": [P(1, "melee", -4.4), P(2, "archer", -1.6), P(3, "melee", 3.6)],
    "enemies": [E(1, "melee", -3.6, 6.4, maxHealth=8), E(2, "archer", -1.4, 7.4, maxHealth=4, bulletDamage=1),
                E(3, "melee", 4.0, 6.6, maxHealth=8)],
    "obstacles": [divider("Divider", 0.9)] + [water("RiverLeft", -3.8, 0.4, 1.0, 2.6),
                                              water("RiverRight", 1.4, 3.2, 1.0, 2.6)],
    "scripts": {
        "win": [
            drag("PlayerSpawn_2", [(-4.75, 1.0), (-4.75, 4.0), (-4.68, 4.145)], 1.814, after=0.5),
            drag("PlayerSpawn_1", [(-4.75, 4.0), (-4.68, 4.145)], 1.738, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_3", [(4.25, 2.5), (4.0, 6.6)], 2.09, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 26: crossed keys. Each short outer lane has a button, and each button stops the blades
# of the far inner lane: two hold, two go.
LEVEL26 = {
    "name": "Level_26",
    "palette": "frost",
    "dressing": [FAR_WATER, spinning_crystal(-4.2, 10.9), spinning_crystal(4.2, 10.9), start_sign(5.6, -9.4)],
    "players": [P(1, "melee", -4.8), P(2, "melee", -1.55), P(3, "melee", 1.55), P(4, "archer", 4.8)],
    "enemies": [E(1, "mage", -1.55, 7.2, maxHealth=6, description="Lane mage: its fire lands where the blades were."),
                E(2, "melee", 1.55, 6.6, maxHealth=10, description="Blade keeper: too much for a cut warrior.")],
    "obstacles": lanes(*LANES4) + [wall("PocketEndLeft", -6, -3.6, 0.4, 1.6), wall("PocketEndRight", 3.6, 6, 0.4, 1.6)],
    "objects": [trap("BladesLeft", -1.55, 2.0), trap("BladesRight", 1.55, 2.0),
                pressure_button("ButtonLeft", -4.8, -1.2, binds=["BladesRight"]),
                pressure_button("ButtonRight", 4.8, -1.2, binds=["BladesLeft"])],
    "scripts": {
        "win": [
            drag("PlayerSpawn_4", [(4.8, -1.2)], 0.971, after=0.5),
            drag("PlayerSpawn_2", [(-1.5, 0.25), (-1.5, 0.5), (-1.5, 0.75), (-1.5, 1.0), (-1.5, 1.25), (-1.5, 1.5), (-1.5, 1.75), (-1.5, 2.0), (-1.5, 2.25), (-1.5, 2.5), (-1.5, 2.75), (-1.5, 3.0), (-1.5, 3.25), (-1.5, 3.5), (-1.5, 3.75), (-1.55, 7.2)], 2.172, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_3", [(1.5, 0.25), (1.5, 0.5), (1.5, 0.75), (1.5, 1.0), (1.5, 1.25), (1.5, 1.5), (1.5, 1.75), (1.5, 2.0), (1.5, 2.25), (1.5, 2.5), (1.5, 2.75), (1.5, 3.0), (1.5, 3.25), (1.5, 3.5), (1.5, 3.75), (1.55, 6.6)], 2.086, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_1", [(-4.8, -1.2)], 0.971, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 27: the keys in the middle. The two inner lanes end at buttons, and each stops the
# blades of the outer lane across the field: the left button the right lane's, the right button the
# left lane's.
LEVEL27 = {
    "name": "Level_27",
    "palette": "autumn",
    "dressing": [windmill(-4.2, 10.9), round_banner(-1.5, 10.9), round_banner(1.5, 10.9), windmill(4.2, 10.9)],
    "players": [P(1, "melee", -4.8), P(2, "archer", -1.55), P(3, "melee", 1.55), P(4, "melee", 4.8)],
    "enemies": [E(1, "melee", -4.8, 7.2, maxHealth=10, description="Blade keeper: too much for a cut warrior."),
                E(2, "mage", 4.8, 7.2, maxHealth=6, description="Lane mage: its fire lands where the blades were.")],
    "obstacles": lanes(*LANES4) + [wall("PocketEndLeft", -2.6, -0.5, 0.4, 1.6), wall("PocketEndRight", 0.5, 2.6, 0.4, 1.6)],
    "objects": [trap("BladesLeft", -4.8, 2.0), trap("BladesRight", 4.8, 2.0),
                pressure_button("ButtonLeft", -1.55, -1.2, binds=["BladesRight"]),
                pressure_button("ButtonRight", 1.55, -1.2, binds=["BladesLeft"])],
    "scripts": {
        "win": [
            drag("PlayerSpawn_3", [(1.55, -1.2)], 0.971, after=0.5),
            drag("PlayerSpawn_1", [(-5.5, 0.5), (-5.5, 0.75), (-5.5, 1.0), (-5.5, 1.25), (-5.5, 1.5), (-5.5, 1.75), (-5.5, 2.0), (-5.5, 2.25), (-5.5, 2.5), (-5.5, 2.75), (-5.5, 3.0), (-5.5, 3.25), (-5.5, 3.5), (-4.8, 7.2)], 2.185, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_2", [(-1.55, -1.2)], 0.971, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_4", [(5.5, 0.5), (5.5, 0.75), (5.5, 1.0), (5.5, 1.25), (5.5, 1.5), (5.5, 1.75), (5.5, 2.0), (5.5, 2.25), (5.5, 2.5), (5.5, 2.75), (5.5, 3.0), (5.5, 3.25), (5.5, 3.5), (4.8, 7.2)], 2.185, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 28: water lanes. Arrows fly over the rivers: the archer covers the middle, where the
# warrior takes the size on the way to the mage and its guard.
LEVEL28 = {
    "name": "Level_28",
    "palette": "meadow",
    "dressing": [FAR_WATER, spinning_crystal(-4.2, 10.9), windmill(0.0, 10.9), round_banner(4.2, 10.9)],
    "players": [P(1, "archer", -4.3), P(2, "melee", 0.0), P(3, "melee", 4.3)],
    "enemies": [E(1, "archer", -4.3, 7.4, maxHealth=4, bulletDamage=1),
                E(2, "mage", 0.0, 7.6, maxHealth=6), E(3, "melee", 0.6, 5.8, maxHealth=6, damage=1),
                E(4, "melee", 4.3, 6.6, maxHealth=8)],
    "obstacles": [water("StreamLeft", -2.6, -1.6, -10, 10), water("StreamRight", 1.6, 2.6, -10, 10)],
    "objects": [pickup("size", "Size", -0.6, -2.4)],
    "scripts": {
        "win": [
            drag("PlayerSpawn_2", [(0.0, 5.1)], 1.871, after=0.5),
            drag("PlayerSpawn_1", [(-4.3, 7.4)], 2.2, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_3", [(4.3, 6.6)], 2.086, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 29: lanes of water, two keys for one lock. Feet do not cross the streams, arrows do:
# the archer duels the archer of its own lane; the keeper's lane has two blades, each stopped by the
# button of one lane beside it.
def streams(*xs):
    return [water("Stream%d" % (i + 1), x - 0.5, x + 0.5, -10, 10) for i, x in enumerate(xs)]

LEVEL29 = {
    "name": "Level_29",
    "palette": "frost",
    "dressing": [FAR_WATER, round_banner(-5.2, 10.9), spinning_crystal(0.0, 10.9), round_banner(5.2, 10.9)],
    "players": [P(1, "archer", -4.8), P(2, "melee", -1.55), P(3, "melee", 1.55), P(4, "melee", 4.8)],
    "enemies": [E(1, "archer", -4.8, 7.6, maxHealth=4, bulletDamage=1),
                E(2, "melee", 1.55, 7.4, maxHealth=10, description="Blade keeper: too much for a cut warrior.")],
    "obstacles": streams(*LANES4) + [wall("PocketEndLeft", -2.6, -0.5, 0.4, 1.6, "wood"),
                                     wall("PocketEndRight", 3.6, 6, 0.4, 1.6, "wood")],
    "objects": [trap("BladesNear", 1.55, 1.4), trap("BladesFar", 1.55, 4.4),
                pressure_button("ButtonLeft", -1.55, -1.2, binds=["BladesNear"]),
                pressure_button("ButtonRight", 4.8, -1.2, binds=["BladesFar"])],
    "scripts": {
        "win": [
            drag("PlayerSpawn_2", [(-1.55, -1.2)], 0.971, after=0.5),
            drag("PlayerSpawn_4", [(4.8, -1.2)], 0.971, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_3", [(1.5, -0.25), (1.5, 0.0), (1.5, 0.25), (1.5, 0.5), (1.5, 0.75), (1.5, 1.0), (1.5, 1.25), (1.5, 1.5), (1.5, 1.75), (1.5, 2.0), (1.5, 2.25), (1.5, 2.5), (1.5, 2.75), (1.5, 3.0), (1.5, 3.25), (1.5, 3.5), (1.5, 3.75), (1.5, 4.0), (1.5, 4.25), (1.5, 4.5), (1.5, 4.75), (1.5, 5.0), (1.5, 5.25), (1.5, 5.5), (1.5, 5.75), (1.5, 6.0), (1.55, 7.4)], 2.2, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_1", [(-4.8, 7.6)], 2.229, after=0.2, on_status="Finished"),
        ],
    },
}

# ---- Level 30: everything at once. The archer duels an archer at the end of its short lane, where
# that archer covers the keeper's lane; the keeper stands behind two blades, one stopped by each of
# the buttons in the two lanes on the right.
LEVEL30 = {
    "name": "Level_30",
    "palette": "autumn",
    "dressing": [FAR_WATER, windmill(-4.2, 10.9), round_banner(0.0, 10.9), windmill(4.2, 10.9), start_sign(-4.8, -9.4)],
    "players": [P(1, "archer", -4.8), P(2, "melee", -1.55), P(3, "melee", 1.55), P(4, "melee", 4.8)],
    "enemies": [E(1, "archer", -4.8, 2.4, maxHealth=4, bulletDamage=1,
                  description="Pocket archer: shoots over the divider at the blade lane."),
                E(2, "melee", -1.55, 7.8, maxHealth=10, description="Blade keeper: too much for a cut warrior.")],
    "obstacles": lanes(*LANES4) + [wall("ArcherWall", -6, -3.6, 3.4, 4.6), wall("PocketEndMiddle", 0.5, 2.6, 0.4, 1.6),
                                   wall("PocketEndRight", 3.6, 6, 0.4, 1.6)],
    "objects": [trap("BladesNear", -1.55, 1.4), trap("BladesFar", -1.55, 4.4),
                pressure_button("ButtonMiddle", 1.55, -1.2, binds=["BladesFar"]),
                pressure_button("ButtonRight", 4.8, -1.2, binds=["BladesNear"])],
    "scripts": {
        "win": [
            drag("PlayerSpawn_3", [(1.55, -1.2)], 0.971, after=0.5),
            drag("PlayerSpawn_4", [(4.8, -1.2)], 0.971, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_2", [(-1.5, -0.25), (-1.5, 0.0), (-1.5, 0.25), (-1.5, 0.5), (-1.5, 0.75), (-1.5, 1.0), (-1.5, 1.25), (-1.5, 1.5), (-1.5, 1.75), (-1.5, 2.0), (-1.5, 2.25), (-1.5, 2.5), (-1.5, 2.75), (-1.5, 3.0), (-1.5, 3.25), (-1.5, 3.5), (-1.5, 3.75), (-1.5, 4.0), (-1.5, 4.25), (-1.5, 4.5), (-1.5, 4.75), (-1.5, 5.0), (-1.5, 5.25), (-1.5, 5.5), (-1.5, 5.75), (-1.5, 6.0), (-1.55, 7.8)], 2.257, after=0.2, on_status="Finished"),
            drag("PlayerSpawn_1", [(-4.8, 2.4)], 1.486, after=0.2, on_status="Finished"),
        ],
    },
}

LEVELS_HARD = [LEVEL23, LEVEL24, LEVEL25, LEVEL26, LEVEL27, LEVEL28, LEVEL29, LEVEL30]
LEVELS = LEVELS + LEVELS_HARD

# Loop level 10: the pond of level 10 in the mirror. Level 10's own playthrough, mirrored, loses
# there (the sides of a fight are not exact mirror images), so the mirror has a playthrough of its
# own: both walk round by the shore and stop short of the middle archer. It is written as seen
# before the mirror, as the mirroring flips it.
LOOP10 = dict(LEVEL10, scripts={"win": [
    drag("PlayerSpawn_1", [(3.75, 0.25), (3.75, 9.25), (3.0, 9.5), (1.0, 9.5), (0.5, 8.5), (0.375, 7.672)], 3.4, after=0.5),
    drag("PlayerSpawn_2", [(3.75, 1.75), (3.75, 9.25), (3.0, 9.5), (1.0, 9.5), (0.5, 8.5), (0.375, 7.672)], 3.146, after=0.2, on_status="Finished"),
]})
LOOP = LOOP + ["Loop_10"]
LOOP_SOURCES = LOOP_SOURCES + [LOOP10]
