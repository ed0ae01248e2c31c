"""The fighting units' content: the unit bodies (a look from unit_looks.py plus what moves,
fights and gets hit), the arrow and the fireball, the hit, cast, damage and trap-hit effects, the
booster, defeat and victory effects, the pool table, the path materials with their stripe
texture, the six unit presets and the boot scene. Pool identifiers come from the template paths,
so building again gives the same files. check-content validates the result."""
import hashlib
import json
import uuid

from . import designer_panel
from . import png as pngfile
from .level_templates import palette
from .tree import Files

FILES = Files("assets/")
w = FILES.json


# One fixed namespace: a template keeps its pool identifier for as long as it keeps its path.
GUID_NAMESPACE = uuid.UUID('6f1c2a4e-0d7b-4c55-9a3e-2b8f7e61d0a4')


def guid(template):
    return str(uuid.uuid5(GUID_NAMESPACE, 'templates/' + template))


def mesh(name, prim, mat, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, shadows=True):
    renderer = {"type": "MeshRenderer", "material": {"asset": mat}}
    if not shadows:
        renderer["castShadows"] = False
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshFilter", "primitive": prim}, renderer]}
    if rot:
        o["rotation"] = list(rot)
    return o


def particles(material, **fields):
    """A particle effect that plays once when switched on, unless `looping` is given."""
    ps = {"type": "ParticleSystem", "looping": False, "playOnAwake": True, "emissionRate": 0,
          "material": {"asset": material}}
    ps.update(fields)
    return ps


def node(name, pos=(0, 0, 0), comps=None, children=None, rot=None, active=None):
    o = {"name": name, "position": list(pos)}
    if rot:
        o["rotation"] = list(rot)
    if active is not None:
        o["active"] = active
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


GLOW = "materials/effects/particle_glow"   # a soft round dot with a bright middle: sparks, fire, magic
SOFT = "materials/effects/particle_soft"   # a rounder, fuller dot: smoke, dust, splashes
PAPER = "materials/effects/confetti"       # plain squares
# A cone emits along its local +Z; this turns it to emit straight up.
UP = (-90, 0, 0)


def png(path, width, height, pixel):
    """An RGBA PNG of white-to-grey pixels; `pixel(x, y)` gives (grey, alpha), each 0..1, from the top-left."""
    rows = []
    for y in range(height):
        row = b''
        for x in range(width):
            grey, alpha = pixel(x, y)
            row += bytes((round(255 * grey),) * 3 + (round(255 * alpha),))
        rows.append(row)
    FILES.bytes(path, pngfile.encode_rgba(width, height, rows))


def dot(falloff):
    def pixel(x, y):
        r = min(1.0, ((x + 0.5 - 16) ** 2 + (y + 0.5 - 16) ** 2) ** 0.5 / 16)
        return 1.0, max(0.0, 1.0 - r) ** falloff
    return pixel


# ---------------------------------------------------------------- materials
# Particles are drawn as camera-facing squares; the dots make them round.
png("materials/effects/glow_dot.png", 32, 32, dot(1.6))
png("materials/effects/soft_dot.png", 32, 32, dot(0.6))
w("materials/effects/particle_glow.json", {"type": "Material", "shading": "Unlit", "blend": "Additive",
                                           "colors": {"_Color": "#FFFFFF"},
                                           "mainTexture": "materials/effects/glow_dot.png"})
w("materials/effects/particle_soft.json", {"type": "Material", "shading": "Unlit", "blend": "Transparent",
                                           "colors": {"_Color": "#FFFFFF"},
                                           "mainTexture": "materials/effects/soft_dot.png"})
w("materials/effects/confetti.json", {"type": "Material", "shading": "Unlit", "blend": "Transparent",
                                      "colors": {"_Color": "#FFFFFF"}})
# The fireball's core reads as burning in any light.
w("materials/effects/fire_core.json", {"type": "Material", "shading": "Unlit", "colors": {"_Color": "#FDBA74"}})
w("materials/effects/defeat_mark.json", {"type": "Material", "shading": "Unlit", "blend": "Transparent",
                                         "doubleSided": True, "colors": {"_Color": "#EF4444D9"}})


# The road texture: u runs across the road, v along it (one repeat per world unit at tiling 1).
# Darker kerbs, a light surface and a bright dash down the middle, all grey so the material's
# colour gives the side's tint.
def road(x, y):
    u, v = (x + 0.5) / 32, (y + 0.5) / 32
    if u < 0.12 or u > 0.88:
        return 0.62, 1.0
    if 0.42 < u < 0.58 and v < 0.55:
        return 1.0, 1.0
    return 0.86, 1.0


png("materials/paths/road_stripe.png", 32, 32, road)
# The sides' own strong colours: a pale tint all but vanished on the grass.
PATH_TINT = {"player": "#2563EB", "enemy": "#DC2626"}
for side, tint in PATH_TINT.items():
    w(f"materials/paths/{side}_path.json", {"type": "Material", "colors": {"_Color": tint},
                                            "mainTexture": "materials/paths/road_stripe.png"})

# ---------------------------------------------------------------- pooled effects
# Each pooled template carries its identifier. Hits and casts are placed at the template's own
# height (the code keeps it), so the root's y is the height the effect plays at.
POOLED = {}  # template path -> initial pool size

# A pooled copy is free again once it is switched off: each pooled effect switches itself off
# when its particles are over.
SELF_SWITCH_OFF = True


def longest_play(o):
    """Start delay + duration of the longest particle effect in an object and its active children."""
    own = [c.get("startDelay", 0) + c["duration"] for c in o.get("components", []) if c["type"] == "ParticleSystem"]
    below = [longest_play(c) for c in o.get("children", []) if c.get("active", True)]
    return max(own + below + [0])


def pooled(path, size, root, switch_off_after=None):
    """`switch_off_after`: seconds from switching on to giving the copy back; by default when its
    particle effects are over; False for a copy that gives itself back."""
    root["components"] = [{"type": "SceneObjectGuid", "_guid": guid(path)}] + root.get("components", [])
    if SELF_SWITCH_OFF and switch_off_after is not False:
        delay = switch_off_after if switch_off_after is not None else longest_play(root)
        root["components"].append({"type": "DestroyPsOnFinish", "actionOnFinish": "SetInactive",
                                   "manualDelay": round(delay, 3)})
    POOLED[path] = size
    w(f"templates/{path}.json", {"root": root})


# A sword blow: a white flash and steel sparks at chest height.
pooled("effects/melee_hit", 12, node("MeleeHit", (0, 0.6, 0), [
    particles(GLOW, duration=0.45, startLifetime=0.35, startSpeed=4.5, startSize=0.1, startColor="#FFF7D6",
              endColor=[1, 0.75, 0.3, 0], gravityModifier=0.8, maxParticles=32, bursts=[{"time": 0, "count": 18}],
              shape="Sphere", shapeRadius=0.12)], [
    node("Flash", comps=[particles(GLOW, duration=0.2, startLifetime=0.15, startSpeed=0, startSize=0.6,
                                   startColor="#FFFFFF", endColor=[1, 1, 1, 0], sizeOverLifetime=[0.6, 1.4],
                                   maxParticles=1, bursts=[{"time": 0, "count": 1}], shape="Sphere", shapeRadius=0)])]))

# An arrow striking: splinters and a puff of dust.
pooled("effects/arrow_hit", 12, node("ArrowHit", (0, 0.7, 0), [
    particles(SOFT, duration=0.5, startLifetime=0.4, startSpeed=2.5, startSize=0.08, startColor="#D6A36A",
              endColor=[0.6, 0.45, 0.3, 0], gravityModifier=1.2, maxParticles=16, bursts=[{"time": 0, "count": 10}],
              shape="Sphere", shapeRadius=0.08)], [
    node("Dust", comps=[particles(SOFT, duration=0.5, startLifetime=0.45, startSpeed=0.6, startSize=0.3,
                                  startColor="#E5E7EB99", endColor=[1, 1, 1, 0], sizeOverLifetime=[0.5, 1.5],
                                  maxParticles=6, bursts=[{"time": 0, "count": 4}], shape="Sphere", shapeRadius=0.1)])]))

# A mage casting: violet motes rising round its feet.
pooled("effects/mage_cast", 6, node("MageCast", (0, 0.05, 0), [], [
    # Three puffs rather than a steady rate: the last motes are gone by the end of the duration.
    node("Motes", rot=UP, comps=[particles(GLOW, duration=0.8, startLifetime=0.55, startSpeed=1.8, startSize=0.12,
                                           startColor="#C4B5FD", endColor=[0.55, 0.36, 0.96, 0],
                                           bursts=[{"time": 0, "count": 12}, {"time": 0.1, "count": 10},
                                                   {"time": 0.2, "count": 8}],
                                           gravityModifier=-0.2, maxParticles=40, shape="Cone", shapeRadius=0.45,
                                           shapeAngle=10)]),
    node("Ring", comps=[particles(GLOW, duration=0.3, startLifetime=0.35, startSpeed=2.2, startSize=0.1,
                                  startColor="#A78BFA", endColor=[0.55, 0.36, 0.96, 0], maxParticles=24,
                                  bursts=[{"time": 0, "count": 20}], shape="Sphere", shapeRadius=0.05)])]))

# Taking damage: the unit is placed at its feet turned -90° about x, so the effect's +Z is up and
# the splash sits at chest height along it.
pooled("effects/damage", 16, node("Damage", (0, 0, 0), [], [
    node("Splash", (0, 0, 0.55), [particles(SOFT, duration=0.45, startLifetime=0.4, startSpeed=2.4, startSize=0.1,
                                            startColor="#F87171", endColor=[0.72, 0.11, 0.11, 0], gravityModifier=1,
                                            maxParticles=20, bursts=[{"time": 0, "count": 12}], shape="Cone",
                                            shapeRadius=0.1, shapeAngle=40)])]))

# A trap's blades biting: steel sparks thrown up from knee height and a red splash. Placed upright
# (no rotation) under the unit it hit, at the template's own height.
pooled("effects/trap_hit", 8, node("TrapHit", (0, 0.4, 0), [], [
    node("Sparks", rot=UP, comps=[particles(GLOW, duration=0.35, startLifetime=0.3, startSpeed=4, startSize=0.08,
                                            startColor="#F3F4F6", endColor=[1, 0.85, 0.4, 0], gravityModifier=1.2,
                                            maxParticles=24, bursts=[{"time": 0, "count": 16}], shape="Cone",
                                            shapeRadius=0.3, shapeAngle=35)]),
    node("Splash", rot=UP, comps=[particles(SOFT, duration=0.45, startLifetime=0.4, startSpeed=2, startSize=0.11,
                                            startColor="#F87171", endColor=[0.72, 0.11, 0.11, 0], gravityModifier=1,
                                            maxParticles=16, bursts=[{"time": 0, "count": 10}], shape="Cone",
                                            shapeRadius=0.2, shapeAngle=30)])]))

# ---------------------------------------------------------------- projectiles
# The arrow points along +Z; its code turns it to look where it flies and moves it, and gives it
# back when it strikes or has flown its distance.
pooled("projectiles/arrow", 16, switch_off_after=False, root=node("Arrow", comps=[{"type": "Bullet", "_speed": 12}], children=[
    mesh("Shaft", "Cylinder", "materials/units/wood", (0, 0, 0), (0.035, 0.3, 0.035), rot=(90, 0, 0)),
    mesh("Head", "Cone", "materials/units/steel", (0, 0, 0.36), (0.08, 0.14, 0.08), rot=(90, 0, 0)),
    mesh("FletchH", "Box", "materials/units/white", (0, 0, -0.26), (0.13, 0.01, 0.12), shadows=False),
    mesh("FletchV", "Box", "materials/units/white", (0, 0, -0.26), (0.01, 0.13, 0.12), shadows=False)]))

# The fireball: a burning core with a trail left in the world, and the blast, switched off until
# it lands. The blast's sparks reach about 2 units, the mages' blast radius. It goes back to its
# pool after its flight (the mages' damageVfxDelay) and its blast, whose smoke is the last to go
# (0.85 s after the landing).
FIREBALL_FLIGHT = 0.8
FIREBALL_IN_USE = FIREBALL_FLIGHT + 0.9
pooled("projectiles/fireball", 6, switch_off_after=FIREBALL_IN_USE, root=node("FireBall", comps=[
    {"type": "FireBall", "_explosion": {"ref": "FireBall/Explosion"}, "JumpHeight": 1.5}], children=[
    mesh("Core", "Sphere", "materials/effects/fire_core", scale=(0.36, 0.36, 0.36)),
    node("Glow", comps=[particles(GLOW, looping=True, duration=1, startLifetime=0.2, startSpeed=0, startSize=0.7,
                                  startColor="#FB923C80", endColor=[1, 0.5, 0.1, 0], emissionRate=25, maxParticles=8,
                                  shape="Sphere", shapeRadius=0.02)]),
    node("Trail", comps=[particles(GLOW, looping=True, duration=1, startLifetime=0.35, startSpeed=0.3, startSize=0.22,
                                   startColor="#FDBA74", endColor=[0.94, 0.27, 0.27, 0], sizeOverLifetime=[1, 0.3],
                                   emissionRate=60, maxParticles=32, simulationSpace="World", shape="Sphere",
                                   shapeRadius=0.12)]),
    node("Explosion", active=False, comps=[
        particles(GLOW, duration=0.6, startLifetime=0.5, startSpeed=4, startSize=0.3, startColor="#FDBA74",
                  endColor=[0.94, 0.27, 0.27, 0], sizeOverLifetime=[1, 0.4], maxParticles=64,
                  bursts=[{"time": 0, "count": 48}], shape="Sphere", shapeRadius=0.3)], children=[
        node("Flash", comps=[particles(GLOW, duration=0.3, startLifetime=0.25, startSpeed=0, startSize=2.2,
                                       startColor="#FFF7D6", endColor=[1, 0.6, 0.2, 0], sizeOverLifetime=[0.4, 1.6],
                                       maxParticles=1, bursts=[{"time": 0, "count": 1}], shape="Sphere", shapeRadius=0)]),
        node("Smoke", rot=UP, comps=[particles(SOFT, duration=0.6, startLifetime=0.8, startSpeed=1.2, startSize=0.6,
                                               startColor="#4B556399", endColor=[0.3, 0.3, 0.3, 0],
                                               sizeOverLifetime=[0.6, 1.8], maxParticles=12,
                                               bursts=[{"time": 0.05, "count": 8}], shape="Cone", shapeRadius=0.8,
                                               shapeAngle=30)])])]))

# ---------------------------------------------------------------- shared effects (not pooled)
# Worn by a unit that picked up a booster for as long as the unit lives: gold motes rising and
# left behind as it walks.
w("templates/effects/boost_aura.json", {"root": node("BoostAura", rot=UP, comps=[
    particles(GLOW, looping=True, duration=1, startLifetime=0.8, startSpeed=1.1, startSize=0.16, startColor="#FDE047",
              endColor=[0.98, 0.8, 0.08, 0], emissionRate=24, maxParticles=32, gravityModifier=-0.1,
              simulationSpace="World", shape="Cone", shapeRadius=0.4, shapeAngle=5)])})

# Follows the finger while the player draws a unit's path (the player's units carry the drawer
# that makes it): white motes under the finger that turn the player's blue and fade as they rise.
w("templates/effects/drag_trail.json", {"root": node("DragTrail", rot=UP, comps=[
    particles(SOFT, looping=True, duration=1, startLifetime=0.6, startSpeed=0.4, startSize=0.55, startColor="#EFF6FF",
              endColor=[0.15, 0.39, 0.92, 0], emissionRate=70, maxParticles=64, gravityModifier=-0.05,
              simulationSpace="World", shape="Cone", shapeRadius=0.12, shapeAngle=15)])})

# On a player's spawn point while the level is lost: a red cross on the ground under rising smoke.
# Hidden until the level is lost: the spawn point shows it on "LevelDefeat".
w("templates/effects/spawn_defeat.json", {"root": node("SpawnDefeat", active=False, children=[
    mesh("CrossA", "Box", "materials/effects/defeat_mark", (0, 0.03, 0), (1.1, 0.02, 0.16), rot=(0, 45, 0), shadows=False),
    mesh("CrossB", "Box", "materials/effects/defeat_mark", (0, 0.03, 0), (1.1, 0.02, 0.16), rot=(0, -45, 0), shadows=False),
    node("Smoke", (0, 0.1, 0), rot=UP, comps=[
        particles(SOFT, looping=True, duration=2, startLifetime=1.4, startSpeed=0.8, startSize=0.35,
                  startColor="#37415199", endColor=[0.22, 0.25, 0.32, 0], sizeOverLifetime=[0.6, 1.6],
                  emissionRate=7, maxParticles=16, shape="Cone", shapeRadius=0.3, shapeAngle=12)])])})

# Once when the level is won, where the template stands: confetti over the middle of the field in
# both sides' colours and gold.
CONFETTI = [("Gold", "#FACC15"), ("Blue", "#3B82F6"), ("Sky", "#60A5FA"), ("White", "#F9FAFB"), ("Green", "#22C55E")]
w("templates/effects/win_confetti.json", {"root": node("WinConfetti", (0, 5, -2), children=[
    node(name, comps=[particles(PAPER, duration=1.2, startDelay=0.1 * i, startLifetime=2.6, startSpeed=5.5,
                                startSize=0.14, startColor=color, endColor=[1, 1, 1, 0.2], gravityModifier=0.35,
                                maxParticles=60, bursts=[{"time": 0, "count": 30}, {"time": 0.6, "count": 20}],
                                shape="Sphere", shapeRadius=1.5)])
    for i, (name, color) in enumerate(CONFETTI)])})

# ---------------------------------------------------------------- pool table
w("settings/pools/battle.json", {"type": "PrefabsByGuidMap", "PrefabsMap": {
    guid(path): {"prefab": {"template": path}, "initialPoolSize": size} for path, size in POOLED.items()}})

# ---------------------------------------------------------------- unit bodies
# A body is its look (dressing, animation driver, face rotator, skin spawn point) with what
# fights on top. The collider stands on the ground and reaches above the head to 2.4: arrows fly
# level at 2 units above their archer, and a unit has to be hit by them.
KINDS = ("melee", "archer", "mage")
SIDES = ("player", "enemy")
# The player's units leave the drag effect under the finger while their path is drawn.
DRAWER = {"player": [{"type": "PathDrawer", "_particlePrefab": {"template": "effects/drag_trail"}}]}
for side in SIDES:
    for kind in KINDS:
        w(f"templates/units/bodies/{side}_{kind}.json", {"root": {
            "template": f"units/looks/{side}_{kind}",
            "name": f"{side.capitalize()}{kind.capitalize()}",
            "layer": "Units",
            "components": [
                {"type": "CapsuleCollider", "center": [0, 1.2, 0], "radius": 0.35, "height": 2.4},
                {"type": "NavMeshAgent", "acceleration": 20, "angularSpeed": 540, "radius": 0.35, "height": 1.0,
                 "stoppingDistance": 0.1},
                {"type": "PathFollower"},
                {"type": "EnemiesInRangeListener"}] + DRAWER.get(side, [])}})

# ---------------------------------------------------------------- unit presets
# Melee is the sturdiest and wins a duel with one archer or one mage; archers out-reach and
# out-see everyone and win by numbers; a mage's blast (radius 2) punishes crowds. Both sides get
# the same numbers: a level's difficulty is in how its enemies are placed.
STATS = {
    "melee": dict(unitType="Melee", aggroDistance=3.5, attackDistance=1.2, moveSpeed=3.5, damage=2, aoeRadius=1,
                  maxHealth=12, attackSpeedMultiplier=1.0, healthBarPositionShift=[0, 1.4, 0],
                  attackVfxPrefab="effects/melee_hit", attackActionVfxPrefab=None, damageVfxDelay=0,
                  bulletPrefab=None, bulletSpeed=0, bulletDamage=0),
    "archer": dict(unitType="Archer", aggroDistance=6.0, attackDistance=4.5, moveSpeed=3.0, damage=1, aoeRadius=1,
                   maxHealth=6, attackSpeedMultiplier=1.0, healthBarPositionShift=[0, 1.4, 0],
                   attackVfxPrefab="effects/arrow_hit", attackActionVfxPrefab=None, damageVfxDelay=0,
                   bulletPrefab="projectiles/arrow", bulletSpeed=12, bulletDamage=2),
    "mage": dict(unitType="Mage", aggroDistance=5.0, attackDistance=3.5, moveSpeed=2.8, damage=3, aoeRadius=2,
                 maxHealth=5, attackSpeedMultiplier=0.8, healthBarPositionShift=[0, 1.75, 0],
                 attackVfxPrefab="projectiles/fireball", attackActionVfxPrefab="effects/mage_cast",
                 damageVfxDelay=FIREBALL_FLIGHT, bulletPrefab=None, bulletSpeed=0, bulletDamage=0),
}
NOTES = {
    "melee": "Sword and shield: the sturdiest, closes in and hits hard up close.",
    "archer": "Bow: sees and shoots furthest, frail when caught.",
    "mage": "Staff: a slow fireball that burns every enemy within 2 units of where it lands.",
}
SIDE_COLOR = {"player": "#3B82F6", "enemy": "#EF4444"}


def template_ref(path):
    return {"template": path} if path else None


for side in SIDES:
    for kind in KINDS:
        s = STATS[kind]
        w(f"settings/units/{side}_{kind}.json", {
            "type": "UnitSettings",
            "unitType": s["unitType"],
            "description": f"{side.capitalize()} {kind}. " + NOTES[kind],
            "IsPlayerSide": side == "player",
            "prefab": {"template": f"units/bodies/{side}_{kind}"},
            "unitSelectionButtonSprite": None,
            "aggroDistance": s["aggroDistance"],
            "attackDistance": s["attackDistance"],
            "moveSpeed": s["moveSpeed"],
            "damage": s["damage"],
            "aoeRadius": s["aoeRadius"],
            "maxHealth": s["maxHealth"],
            "attackSpeedMultiplier": s["attackSpeedMultiplier"],
            "healthBarPrefab": {"template": "ui/health_bar"},
            "healthBarPositionShift": s["healthBarPositionShift"],
            "attackVfxPrefab": template_ref(s["attackVfxPrefab"]),
            "attackActionVfxPrefab": template_ref(s["attackActionVfxPrefab"]),
            "getDamageVfxPrefab": {"template": "effects/damage"},
            "damageVfxDelay": s["damageVfxDelay"],
            "bulletPrefab": template_ref(s["bulletPrefab"]),
            "bulletSpeed": s["bulletSpeed"],
            "bulletDamage": s["bulletDamage"],
            "pathMaterial": {"asset": f"materials/paths/{side}_path"},
            "spawnerColor": SIDE_COLOR[side],
            "pathTextureTiling": 1,
            "pathWidth": 0.45,
            "pathThickness": 0.04,
            "pathFlattenSurface": True,
        })

# ---------------------------------------------------------------- boot scene
# Every service lives on a root of its own and outlives the level loads that follow: the
# one-of-a-kind services keep themselves alive, the pool manager is kept by KeepAlive (its pooled
# copies are its children and come along). The music channel has an object of its own, since
# every audio channel on the music object counts as a music channel.
w("scenes/Boot.json", {"objects": [
    {"name": "Services", "components": [{"type": "DebugSystem", "Settings": {"asset": "settings/DebugSettings"}}]},
    {"name": "SoundSystem",
     "components": [{"type": "SoundSystem", "FXSource": {"ref": "SoundSystem/Effects"},
                     "ComboSequenceFxSource": {"ref": "SoundSystem/ComboEffects"},
                     "musicSource": {"ref": "SoundSystem/Music"}, "settings": {"asset": "settings/SoundSettings"}}],
     "children": [
         {"name": "Effects", "components": [{"type": "AudioSource", "playOnAwake": False, "volume": 1}]},
         {"name": "ComboEffects", "components": [{"type": "AudioSource", "playOnAwake": False, "volume": 1}]},
         {"name": "Music", "components": [{"type": "AudioSource", "playOnAwake": False, "loop": True, "volume": 0.6}]}]},
    {"name": "PoolManager",
     "components": [{"type": "PoolManager", "prefabsByGuidMap": {"asset": "settings/pools/battle"}},
                    {"type": "KeepAlive"}]},
    # The run's entry, and the way back for a level scene started directly; the level launcher on
    # the next root loads the stored level itself, so the entry loads nothing of its own.
    {"name": "GameStartPoint", "components": [{"type": "GameStartPoint", "autoStartLoading": False}]},
    {"name": "LevelLauncher", "components": [{"type": "LevelLauncher"}]},
    # The provider's network configuration is deployment content; these are the stand-in network's
    # test values (an 86-character key, 16-hex-digit ad units, none for the other phone platform).
    {"name": "Ads",
     "components": [{"type": "AdsSystem", "settings": {"asset": "settings/AdsSettings"}},
                    {"type": "MediationAdsProvider",
                     "sdkKey": "ironvale-stand-in-" + hashlib.sha512(b"ironvale sdk key").hexdigest()[:68],
                     "interstitialAdUnitIdAndroid": hashlib.sha256(b"ironvale interstitial").hexdigest()[:16],
                     "interstitialAdUnitIdIOS": "",
                     "rewardedAdUnitIdAndroid": hashlib.sha256(b"ironvale rewarded").hexdigest()[:16],
                     "rewardedAdUnitIdIOS": ""}]},
    {"name": "Metrics", "components": [{"type": "MetricsAnalyticsSystem"}]},
    {"name": "Social", "components": [{"type": "SocialProvider"}]},
    # The hub before the bindings that subscribe to it; the registry before the progress on top.
    {"name": "GlobalEvents", "components": [{"type": "GlobalEventsSystem"}]},
    {"name": "GameLogic", "components": [{"type": "GameLogicSystem", "settings": {"asset": "settings/GameLogicSettings"}}]},
    {"name": "Resources", "components": [{"type": "ResourcesSystem"}]},
    {"name": "Progress", "components": [{"type": "ProgressSystem", "settings": {"asset": "settings/ProgressSettings"}}]},
    {"name": "Localization", "components": [{"type": "LocalizationManager"}]},
    # The level dressing's material shuffler: here, so it exists before the first level loads; its
    # own lists are the meadow palette, which a level's settings may replace group by group.
    {"name": "LevelDressing", "components": [
        {"type": "MaterialRandomizer", "_materialsByGroups": palette("meadow")}, {"type": "KeepAlive"}]},
    # Testers' tools: the log viewer (drawn over the game in a window) and the designer panel.
    designer_panel.log_viewer(),
    designer_panel.panel(),
]})
w(designer_panel.BUTTON_TEMPLATE, designer_panel.level_button_template())
w(designer_panel.FILTER_SETTINGS + ".json", {"type": "BlackWhiteFilterSettings"})

# ---------------------------------------------------------------- what StaticGlobalSettings names
# The settings file is written by hand; the shared effects it names are made here, so it has to
# name them exactly so.
GLOBAL_SETTINGS = "assets/resources/Settings/StaticGlobalSettings.json"
GLOBAL_EFFECTS = {"WinEffect": {"template": "effects/win_confetti"},
                  "UnitsAggroZonePrefab": {"template": "units/agro_radius"},
                  "spawnPointDefeatVfxPrefab": {"template": "effects/spawn_defeat"},
                  "BoostedDummyVfxPrefab": {"template": "effects/boost_aura"}}


def generate(out):
    FILES.write(out)
    settings = out.read_json(GLOBAL_SETTINGS)
    for field, value in GLOBAL_EFFECTS.items():
        if settings.get(field) != value:
            out.warn("%s: %s is %s, should be %s" % (GLOBAL_SETTINGS, field, json.dumps(settings.get(field)),
                                                      json.dumps(value)))
