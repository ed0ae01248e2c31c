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

# ---- Level 4: a wall across the field with a gate in the middle and two archers behind it. The gate
# opens only while a unit stands on the button: one warrior holds it, the other goes through.
L4_BUTTON = (-3.8, -4.4)
L4_TO_BUTTON = [(-3.4, -6.8), (-3.8, -5.6), L4_BUTTON]
L4_THROUGH = [(2.0, -6.2), (1.0, -3.6), (0.2, -1.2), (0.0, 0.8), (0.0, 2.8), (0.6, 4.2)]
# Up to the closed gate: the drawing stops in front of it, where the archers reach.
L4_TO_GATE_A = [(-2.6, -6.0), (-1.2, -3.4), (-0.3, -1.0), (0.0, 0.8), (0.0, 2.8)]
L4_TO_GATE_B = [(2.0, -6.2), (1.0, -3.6), (0.2, -1.2), (0.0, 0.8), (0.0, 2.8)]
LEVEL4 = {
    "name": "Level_04",
    "palette": "autumn",
    "dressing": [FAR_WATER, windmill(-4.2, 10.9), round_banner(4.8, 10.9), start_sign(4.3, -9.2)],
    "tutorialString": "tutorial.level_04",
    "players": [player_spawn("PlayerSpawn_1", "player_melee", -3.0, -8),
                player_spawn("PlayerSpawn_2", "player_melee", 2.6, -8)],
    "enemies": [
        enemy_spawn("EnemySpawn_1", "enemy_archer", -1.5, 4.6, maxHealth=4, bulletDamage=1,
                    description="Gatehouse archer: shoots over the gate at whoever waits outside."),
        enemy_spawn("EnemySpawn_2", "enemy_archer", 1.5, 4.6, maxHealth=4, bulletDamage=1,
                    description="Gatehouse archer: shoots over the gate at whoever waits outside."),
    ],
    "obstacles": [
        obstacle("WallLeft", "stone", -3.6, 2.0, 4.8, 1.4, 1.2),
        obstacle("WallRight", "stone", 3.6, 2.0, 4.8, 1.4, 1.2),
    ],
    "objects": [
        gate("Gate", 0.0, 2.0),
        pressure_button("Button", L4_BUTTON[0], L4_BUTTON[1], binds=["Gate"]),
    ],
    "scripts": {
        # The first warrior stands on the button; in the second round it does so again and holds the
        # gate open while the second one walks through to the archers.
        "win": [
            drag("PlayerSpawn_1", L4_TO_BUTTON, 1.0, after=0.5),
            drag("PlayerSpawn_2", L4_THROUGH, 1.6, on_status="Finished"),
        ],
        # Nobody on the button: each warrior in turn waits at the shut gate under the archers' fire.
        "lose": [
            drag("PlayerSpawn_1", L4_TO_GATE_A, 1.4, after=0.5),
            drag("PlayerSpawn_2", L4_TO_GATE_B, 1.4, on_status="Finished"),
        ],
    },
}

# ---- Level 5: the short way to the keeper runs over spinning blades; the long way round picks up the
# red blade and the green cross (and the blue orb) and rides a speed pad through the side gap. Without
# both the blade and the cross the keeper wins, blades or no blades.
L5_ROUND = [(-1.4, -6.4), (-2.4, -4.8), (-3.8, -3.4), (-4.8, -2.2), (-4.9, -0.4), (-4.9, 1.0), (-4.7, 2.6),
            (-4.4, 3.6), (-3.0, 5.0), (-1.2, 6.0)]
L5_BLADES = [(-0.3, -5.0), (0.0, -1.6), (0.0, 1.0), (0.0, 3.4), (0.0, 5.4)]
LEVEL5 = {
    "name": "Level_05",
    "palette": "frost",
    "dressing": [FAR_WATER, spinning_crystal(3.0, 10.9), round_banner(-5.2, 10.9), round_banner(5.2, 10.9)],
    "tutorialString": "tutorial.level_05",
    "players": [player_spawn("PlayerSpawn_1", "player_melee", -0.5, -8)],
    "enemies": [
        enemy_spawn("EnemySpawn_1", "enemy_melee", 0.0, 6.6, maxHealth=20, damage=3,
                    description="Blade keeper: tough and heavy-handed; no plain warrior outlasts him."),
    ],
    "obstacles": [
        obstacle("WallMiddle", "stone", -2.5, 1.0, 2.6, 1.4, 1.2),
        obstacle("WallRight", "stone", 3.6, 1.0, 4.8, 1.4, 1.2),
    ],
    "objects": [
        trap("Blades", 0.0, 1.0),
        pickup("damage", "PickupDamage", -2.4, -4.8),
        pickup("health", "PickupHealth", -4.8, -2.2),
        speed_pad("SpeedPad", -4.9, 1.0),
        pickup("size", "PickupSize", -4.4, 3.6),
    ],
    "scripts": {
        # Round the wall by every pickup: twice the health and the blows, and a longer reach.
        "win": [drag("PlayerSpawn_1", L5_ROUND, 2.2, after=0.5)],
        # Straight over the blades: two cuts, and what is left of the warrior meets the keeper alone.
        "lose": [drag("PlayerSpawn_1", L5_BLADES, 1.4, after=0.5)],
    },
}

LEVELS = [LEVEL1, LEVEL2, LEVEL3, LEVEL4, LEVEL5]
# The loop levels, played in a fresh random order in every cycle once the list is done: mirrored
# copies of these layouts (levels.py), listed after the main levels.
LOOP = ["Loop_01", "Loop_02", "Loop_03"]
LOOP_SOURCES = [LEVEL1, LEVEL3, LEVEL5]
