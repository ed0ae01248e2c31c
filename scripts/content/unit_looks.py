"""The unit looks: materials, skins, weapons, look templates, animator controllers, the dead
body, the reach ring, the health bar and the shop catalogue for them. Change a shape or a colour
here and run scripts/make_content.py; check-content validates the result. The catalogue's icons
are drawn from these models (item_icons): a changed model needs them rendered again."""
from .tree import Files

FILES = Files("assets/")
w = FILES.json


def mesh(name, prim, mat, pos=(0,0,0), scale=(1,1,1), rot=None, extra=None, layer=None):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshFilter", "primitive": prim},
                        {"type": "MeshRenderer", "material": {"asset": "materials/units/" + mat}}] + (extra or [])}
    if rot: o["rotation"] = list(rot)
    if layer: o["layer"] = layer
    return o
def node(name, pos=(0,0,0), children=None, rot=None, comps=None):
    o = {"name": name, "position": list(pos)}
    if rot: o["rotation"] = list(rot)
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o

# ---------------------------------------------------------------- materials
mats = {
 "player_blue": "#3B82F6", "player_navy": "#1D4ED8", "player_sky": "#60A5FA",
 "enemy_red": "#EF4444", "enemy_dark": "#B91C1C",
 "skin_tone": "#F2C9A0", "dark": "#374151", "steel": "#CBD5E1", "wood": "#A16207",
 "gold": "#FACC15", "leather": "#92400E", "purple": "#8B5CF6", "green": "#22C55E", "white": "#F9FAFB",
 "orb_fire": "#F97316", "crystal": "#67E8F9",
}
for k, c in mats.items():
    w(f"materials/units/{k}.json", {"type": "Material", "colors": {"_Color": c}})
w("materials/units/ring.json", {"type": "Material", "shading": "Unlit", "blend": "Transparent", "doubleSided": True,
                                 "colors": {"_Color": [1, 1, 1, 1], "_TintColor": [0.376, 0.647, 0.98, 0.5]}})
w("materials/units/spark.json", {"type": "Material", "shading": "Unlit", "blend": "Additive",
                                  "colors": {"_Color": "#FDE68A"}})

# ---------------------------------------------------------------- skins
KINDS = {
 # body width, depth, shoulder x, arm thickness, robe
 "melee":  dict(bw=0.62, bd=0.46, sx=0.38, at=0.15, robe=False),
 "archer": dict(bw=0.42, bd=0.34, sx=0.27, at=0.11, robe=False),
 "mage":   dict(bw=0.46, bd=0.4,  sx=0.29, at=0.12, robe=True),
}
def skin(kind, key, body, trim, hat=None, armour=False):
    k = KINDS[kind]
    view = []
    body_children = [mesh("BodyMesh", "Capsule", body, (0, 0, 0), (k["bw"], 0.3, k["bd"]))]
    if armour:
        body_children.append(mesh("Breastplate", "Box", "steel", (0, 0.05, k["bd"] * 0.42), (k["bw"] * 0.8, 0.34, 0.08)))
        body_children.append(mesh("Belt", "Box", "leather", (0, -0.14, 0), (k["bw"] * 1.02, 0.07, k["bd"] * 1.02)))
    if kind == "archer":
        body_children.append(mesh("Quiver", "Cylinder", "leather", (0.08, 0.12, -0.2), (0.12, 0.2, 0.12), rot=(0, 0, 18)))
        body_children.append(mesh("Arrows", "Box", "white", (0.14, 0.36, -0.2), (0.08, 0.12, 0.06), rot=(0, 0, 18)))
    if kind == "melee":
        body_children.append(mesh("PauldronL", "Sphere", trim, (-k["bw"] * 0.5, 0.22, 0), (0.2, 0.14, 0.22)))
        body_children.append(mesh("PauldronR", "Sphere", trim, (k["bw"] * 0.5, 0.22, 0), (0.2, 0.14, 0.22)))
    view.append(node("Body", (0, 0.45, 0), body_children))
    head = [mesh("HeadMesh", "Sphere", "skin_tone", (0, 0, 0), (0.3, 0.3, 0.3)),
            mesh("EyeL", "Sphere", "dark", (-0.06, 0.02, 0.135), (0.05, 0.05, 0.03)),
            mesh("EyeR", "Sphere", "dark", (0.06, 0.02, 0.135), (0.05, 0.05, 0.03))]
    if kind == "melee":
        head.append(mesh("Helmet", "Sphere", "steel", (0, 0.05, -0.01), (0.33, 0.24, 0.33)))
    if kind == "archer":
        head.append(mesh("Hood", "Cone", trim, (0, 0.1, -0.03), (0.34, 0.3, 0.34)))
    if kind == "mage":
        head.append(mesh("HatBrim", "Cylinder", trim, (0, 0.1, 0), (0.46, 0.015, 0.46)))
        head.append(mesh("Hat", "Cone", trim, (0, 0.34, 0), (0.3, 0.46, 0.3)))
        head.append(mesh("Beard", "Cone", "white", (0, -0.12, 0.09), (0.18, 0.2, 0.1), rot=(180, 0, 0)))
    if hat == "horns":
        head.append(mesh("HornL", "Cone", "white", (-0.17, 0.12, 0), (0.07, 0.18, 0.07), rot=(0, 0, 40)))
        head.append(mesh("HornR", "Cone", "white", (0.17, 0.12, 0), (0.07, 0.18, 0.07), rot=(0, 0, -40)))
    if hat == "crown":
        head.append(mesh("Crown", "Cylinder", "gold", (0, 0.2, 0), (0.22, 0.05, 0.22)))
    if hat == "feather":
        head.append(mesh("Feather", "Box", "green", (0.08, 0.28, -0.06), (0.03, 0.2, 0.06), rot=(0, 0, -20)))
    if hat == "star":
        head.append(mesh("Star", "Sphere", "gold", (0, 0.62, 0), (0.09, 0.09, 0.09)))
    view.append(node("Head", (0, 0.9, 0), head))
    for side, sx in (("L", -k["sx"]), ("R", k["sx"])):
        arm = [mesh(f"Arm{side}Mesh", "Cylinder", body, (0, -0.17, 0), (k["at"], 0.17, k["at"])),
               mesh(f"Fist{side}", "Sphere", "skin_tone", (0, -0.36, 0), (k["at"] * 1.1,) * 3),
               node(f"Hand{side}", (0, -0.36, 0.02), rot=(90, 0, 0))]
        if kind == "melee" and side == "L":
            arm.append(mesh("Shield", "Box", trim, (-0.07, -0.24, 0.06), (0.06, 0.4, 0.34)))
            arm.append(mesh("ShieldBoss", "Sphere", "gold", (-0.11, -0.24, 0.06), (0.06, 0.1, 0.1)))
        view.append(node(f"Arm{side}", (sx, 0.7, 0), arm))
    for side, lx in (("L", -0.12), ("R", 0.12)):
        legs = [] if k["robe"] else [mesh(f"Leg{side}Mesh", "Cylinder", "dark", (0, -0.15, 0), (0.14, 0.15, 0.14))]
        view.append(node(f"Leg{side}", (lx, 0.3, 0), legs))
    if k["robe"]:
        view.append(mesh("Robe", "Cone", body, (0, 0.37, 0), (0.62, 0.74, 0.62)))
        view.append(mesh("Sash", "Cylinder", "gold", (0, 0.42, 0), (0.36, 0.03, 0.36)))
    root_name = "Skin"
    template = {"root": {
        "name": root_name,
        "components": [{"type": "UnitSkin",
                        "_deadDummyPartsLayer": 512,
                        "_animators": [{"ref": f"{root_name}/View"}],
                        "_viewTransform": {"ref": f"{root_name}/View"},
                        "_leftHandWeaponPointTransform": {"ref": f"{root_name}/View/ArmL/HandL"},
                        "_rightHandWeaponPointTransform": {"ref": f"{root_name}/View/ArmR/HandR"},
                        "_bodyMeshRenderer": {"ref": f"{root_name}/View/Body/BodyMesh"},
                        "_deadBodyPrefab": {"template": "units/dead_body"}}],
        "children": [{"name": "View", "components": [
            {"type": "Animator", "controller": {"asset": f"controllers/units/{kind}"}},
            {"type": "AnimationEventsListener"}], "children": view}]}}
    w(f"templates/skins/{kind}_{key}.json", template)

SKINS = {
 "melee":  [("default", "player_blue", "player_navy", None, False), ("knight", "player_blue", "steel", "crown", True),
            ("viking", "player_navy", "wood", "horns", False), ("royal", "player_sky", "gold", "crown", False)],
 "archer": [("default", "player_blue", "player_navy", None, False), ("ranger", "player_navy", "green", "feather", False),
            ("scout", "player_sky", "leather", None, True), ("noble", "player_blue", "gold", "feather", False)],
 "mage":   [("default", "player_blue", "player_navy", None, False), ("sage", "player_navy", "purple", "star", False),
            ("battle", "player_blue", "steel", None, True), ("royal", "player_sky", "gold", "star", False)],
}
for kind, items in SKINS.items():
    for key, body, trim, hat, armour in items:
        skin(kind, key, body, trim, hat, armour)
        w(f"settings/customizer/skins/{kind}_{key}.json", {"type": "UnitSkinConfig", "Key": key,
          "Icon": f"sprites/icons/skins/{kind}_{key}",
          "UnitSkinPrefab": {"template": f"skins/{kind}_{key}"}})
    skin(kind, "enemy", "enemy_red", "enemy_dark")
    w(f"settings/customizer/skins/{kind}_enemy.json", {"type": "UnitSkinConfig", "Key": "enemy",
      "Icon": f"sprites/icons/skins/{kind}_enemy",
      "UnitSkinPrefab": {"template": f"skins/{kind}_enemy"}})

# ---------------------------------------------------------------- weapons (mount: +Y forward, -Z up)
def weapon(key, parts):
    w(f"templates/weapons/{key}.json", {"root": {"name": "Weapon", "components": [{"type": "UnitWeapon", "WeaponHand": "Right"}],
                                               "children": parts}})
weapon("sword", [mesh("Grip", "Cylinder", "leather", (0, 0, 0), (0.05, 0.07, 0.05)),
                 mesh("Guard", "Box", "gold", (0, 0.08, 0), (0.24, 0.04, 0.06)),
                 mesh("Blade", "Box", "steel", (0, 0.4, 0), (0.07, 0.6, 0.02))])
weapon("axe", [mesh("Handle", "Cylinder", "wood", (0, 0.28, 0), (0.05, 0.34, 0.05)),
               mesh("Head", "Box", "steel", (0.1, 0.55, 0), (0.24, 0.2, 0.04))])
weapon("mace", [mesh("Handle", "Cylinder", "wood", (0, 0.25, 0), (0.05, 0.3, 0.05)),
                mesh("Head", "Sphere", "steel", (0, 0.58, 0), (0.2, 0.2, 0.2)),
                mesh("Band", "Cylinder", "gold", (0, 0.46, 0), (0.08, 0.02, 0.08))])
def bow(key, span, mat):
    h = span / 2
    weapon(key, [mesh("Grip", "Box", "leather", (0, 0, 0), (0.05, 0.05, 0.12)),
                 mesh("LimbUp", "Box", mat, (0, 0.07, -h * 0.5), (0.06, 0.06, h), rot=(-25, 0, 0)),
                 mesh("LimbDown", "Box", mat, (0, 0.07, h * 0.5), (0.06, 0.06, h), rot=(25, 0, 0)),
                 mesh("String", "Box", "white", (0, -0.04, 0), (0.01, 0.01, span * 0.95))])
bow("bow", 0.7, "wood")
bow("longbow", 0.95, "dark")
weapon("crossbow", [mesh("Stock", "Box", "wood", (0, 0.18, 0), (0.07, 0.45, 0.07)),
                    mesh("Limbs", "Box", "steel", (0, 0.36, 0), (0.55, 0.04, 0.04)),
                    mesh("String", "Box", "white", (0, 0.3, 0), (0.5, 0.01, 0.01))])
def staff(key, shaft, top, top_prim):
    weapon(key, [mesh("Shaft", "Cylinder", shaft, (0, 0, -0.3), (0.05, 0.55, 0.05), rot=(90, 0, 0)),
                 mesh("Top", top_prim, top, (0, 0, -0.92), (0.18, 0.18, 0.18))])
staff("staff", "wood", "purple", "Sphere")
staff("fire_staff", "dark", "orb_fire", "Sphere")
staff("crystal_staff", "white", "crystal", "Cone")

WEAPONS = {"melee": ("sword", ["sword", "axe", "mace"]), "archer": ("bow", ["bow", "longbow", "crossbow"]),
           "mage": ("staff", ["staff", "fire_staff", "crystal_staff"])}
for kind, (cat, keys) in WEAPONS.items():
    for key in keys:
        w(f"settings/customizer/weapons/{key}.json", {"type": "UnitWeaponConfig", "Key": key,
          "Icon": f"sprites/icons/weapons/{key}",
          "UnitWeaponPrefab": {"template": f"weapons/{key}"}})

# ---------------------------------------------------------------- categories and prices
UNLOCK = {"melee": 1, "archer": 2, "mage": 3}
for kind, items in SKINS.items():
    w(f"settings/customizer/categories/skins_{kind}.json", {"type": "UnitSkinsCategory", "Key": kind, "CategoryGroup": "Skin",
      "UnlockLevel": UNLOCK[kind], "DefaultConfig": {"asset": f"settings/customizer/skins/{kind}_default"},
      "CustomConfigs": [{"asset": f"settings/customizer/skins/{kind}_{k[0]}"} for k in items[1:]],
      "AnimatorController": {"asset": f"controllers/units/{kind}"}})
    # Enemies wear the default item only: a category of their own, with nothing to sell.
    w(f"settings/customizer/categories/skins_{kind}_enemy.json", {"type": "UnitSkinsCategory", "Key": kind + "_enemy",
      "CategoryGroup": "Skin", "UnlockLevel": 0, "DefaultConfig": {"asset": f"settings/customizer/skins/{kind}_enemy"},
      "CustomConfigs": [], "AnimatorController": {"asset": f"controllers/units/{kind}"}})
for kind, (cat, keys) in WEAPONS.items():
    w(f"settings/customizer/categories/weapons_{cat}.json", {"type": "UnitWeaponCategory", "Key": cat, "CategoryGroup": "Weapon",
      "UnlockLevel": UNLOCK[kind] + 1, "DefaultConfig": {"asset": f"settings/customizer/weapons/{keys[0]}"},
      "CustomConfigs": [{"asset": f"settings/customizer/weapons/{k}"} for k in keys[1:]]})
w("settings/customizer/prices/skins.json", {"type": "CustomizerGroupPrice", "itemsPrice": [300, 500, 800, 1200, 1600, 2000]})
w("settings/customizer/prices/weapons.json", {"type": "CustomizerGroupPrice", "itemsPrice": [250, 400, 650, 1000, 1400]})

# ---------------------------------------------------------------- the shop: a tab per group
# Tab titles and category titles are text keys (localization.py, area "shop").
w("settings/customizer/ShopConfiguration.json", {"type": "CustomizerShopConfiguration", "shopGroups": [
    {"GroupName": "shop.tab_skins", "groupPrices": {"asset": "settings/customizer/prices/skins"},
     "Categories": [{"asset": f"settings/customizer/categories/skins_{kind}"} for kind in SKINS],
     "CategoryNames": [f"shop.category_{kind}" for kind in SKINS]},
    {"GroupName": "shop.tab_weapons", "groupPrices": {"asset": "settings/customizer/prices/weapons"},
     "Categories": [{"asset": f"settings/customizer/categories/weapons_{cat}"} for cat, _ in WEAPONS.values()],
     "CategoryNames": [f"shop.category_{kind}" for kind in WEAPONS]}]})
w("settings/customizer/ShopChannel.json", {"type": "CustomizerShopChannel"})

# ---------------------------------------------------------------- animator controllers
def key(t, v): return {"time": t, "value": list(v)}
def track(path, pos=None, rot=None, scale=None):
    t = {"path": path}
    if pos: t["position"] = [key(a, b) for a, b in pos]
    if rot: t["rotation"] = [key(a, b) for a, b in rot]
    if scale: t["scale"] = [key(a, b) for a, b in scale]
    return t
def controller(kind):
    sx = KINDS[kind]["sx"]
    idle = {"name": "idle", "length": 1.2, "tracks": [
        track("Body", pos=[(0, (0, 0.45, 0)), (0.6, (0, 0.47, 0)), (1.2, (0, 0.45, 0))]),
        track("Head", pos=[(0, (0, 0.9, 0)), (0.6, (0, 0.92, 0)), (1.2, (0, 0.9, 0))]),
        track("ArmL", rot=[(0, (0, 0, -4)), (0.6, (0, 0, -8)), (1.2, (0, 0, -4))]),
        track("ArmR", rot=[(0, (0, 0, 4)), (0.6, (0, 0, 8)), (1.2, (0, 0, 4))])]}
    run = {"name": "run", "length": 0.6, "tracks": [
        track("Body", pos=[(0, (0, 0.45, 0)), (0.15, (0, 0.5, 0)), (0.3, (0, 0.45, 0)), (0.45, (0, 0.5, 0)), (0.6, (0, 0.45, 0))],
              rot=[(0, (8, 0, 0)), (0.6, (8, 0, 0))]),
        track("LegL", rot=[(0, (35, 0, 0)), (0.3, (-35, 0, 0)), (0.6, (35, 0, 0))]),
        track("LegR", rot=[(0, (-35, 0, 0)), (0.3, (35, 0, 0)), (0.6, (-35, 0, 0))]),
        track("ArmL", rot=[(0, (-30, 0, 0)), (0.3, (30, 0, 0)), (0.6, (-30, 0, 0))]),
        track("ArmR", rot=[(0, (30, 0, 0)), (0.3, (-30, 0, 0)), (0.6, (30, 0, 0))])]}
    if kind == "melee":
        # wind up, strike at 0.4 s, recover
        attack = {"name": "attack", "length": 0.8, "tracks": [
            track("ArmR", rot=[(0, (0, 0, 0)), (0.25, (-150, 0, 0)), (0.4, (-20, 0, 0)), (0.8, (0, 0, 0))]),
            track("ArmL", rot=[(0, (-40, 0, 0)), (0.8, (-40, 0, 0))]),
            track("Body", rot=[(0, (0, -15, 0)), (0.4, (10, 20, 0)), (0.8, (0, -15, 0))])],
            "events": [{"time": 0.4, "function": "ThisUnitAttackHit"}]}
    elif kind == "archer":
        # aim, draw, loose at 0.65 s
        attack = {"name": "attack", "length": 1.0, "tracks": [
            track("ArmR", rot=[(0, (-60, 0, 0)), (0.3, (-90, 0, 0)), (0.65, (-90, 0, 0)), (1.0, (-60, 0, 0))]),
            track("ArmL", rot=[(0, (-60, 0, 0)), (0.3, (-90, 0, -20)), (0.6, (-80, 0, -50)), (0.65, (-90, 0, -10)), (1.0, (-60, 0, 0))]),
            track("Body", rot=[(0, (0, 10, 0)), (1.0, (0, 10, 0))])],
            "events": [{"time": 0.65, "function": "ThisUnitAttackHit"}]}
    else:
        # raise the staff, bring it down at 0.55 s
        attack = {"name": "attack", "length": 0.9, "tracks": [
            track("ArmR", rot=[(0, (-20, 0, 0)), (0.35, (-160, 0, 10)), (0.55, (-70, 0, 0)), (0.9, (-20, 0, 0))]),
            track("ArmL", rot=[(0, (0, 0, -10)), (0.35, (-90, 0, -30)), (0.9, (0, 0, -10))]),
            track("Body", pos=[(0, (0, 0.45, 0)), (0.35, (0, 0.5, 0)), (0.55, (0, 0.43, 0)), (0.9, (0, 0.45, 0))])],
            "events": [{"time": 0.55, "function": "ThisUnitAttackHit"}]}
    hit = {"name": "hit", "length": 0.3, "tracks": [
        track("Body", rot=[(0, (0, 0, 0)), (0.1, (-18, 0, 0)), (0.3, (0, 0, 0))]),
        track("Head", rot=[(0, (0, 0, 0)), (0.1, (-25, 0, 0)), (0.3, (0, 0, 0))])]}
    dead = {"name": "dead", "length": 0.6, "tracks": [
        track("Body", pos=[(0, (0, 0.45, 0)), (0.6, (0, 0.2, -0.2))], rot=[(0, (0, 0, 0)), (0.6, (-80, 0, 0))]),
        track("Head", pos=[(0, (0, 0.9, 0)), (0.6, (0, 0.25, -0.6))]),
        track("ArmL", rot=[(0, (0, 0, 0)), (0.6, (-60, 0, -60))]),
        track("ArmR", rot=[(0, (0, 0, 0)), (0.6, (-60, 0, 60))])]}
    dance = {"name": "dance", "length": 0.8, "tracks": [
        track("ArmL", rot=[(0, (0, 0, -150)), (0.4, (0, 0, -110)), (0.8, (0, 0, -150))]),
        track("ArmR", rot=[(0, (0, 0, 110)), (0.4, (0, 0, 150)), (0.8, (0, 0, 110))]),
        track("Body", pos=[(0, (0, 0.45, 0)), (0.2, (0, 0.55, 0)), (0.4, (0, 0.45, 0)), (0.6, (0, 0.55, 0)), (0.8, (0, 0.45, 0))],
              rot=[(0, (0, -20, 0)), (0.4, (0, 20, 0)), (0.8, (0, -20, 0))])]}
    def cond(p, m, t=None):
        c = {"parameter": p, "mode": m}
        if t is not None: c["threshold"] = t
        return c
    ctl = {"type": "AnimatorController",
           "parameters": [{"name": "speed", "type": "Float"}, {"name": "attacking", "type": "Bool"},
                          {"name": "dance", "type": "Bool"}, {"name": "hit", "type": "Trigger"}, {"name": "dead", "type": "Bool"}],
           "defaultState": "Idle",
           "states": [{"name": "Idle", "clip": "idle"}, {"name": "Run", "clip": "run"}, {"name": "Attack", "clip": "attack"},
                      {"name": "Hit", "clip": "hit", "loop": False}, {"name": "Dead", "clip": "dead", "loop": False},
                      {"name": "Dance", "clip": "dance"}],
           "transitions": [
               {"anyState": True, "to": "Dead", "conditions": [cond("dead", "IsTrue")], "duration": 0.1},
               {"anyState": True, "to": "Dance", "conditions": [cond("dance", "IsTrue"), cond("dead", "IsFalse")], "duration": 0.2},
               {"from": "Idle", "to": "Attack", "conditions": [cond("attacking", "IsTrue")], "duration": 0.05},
               {"from": "Run", "to": "Attack", "conditions": [cond("attacking", "IsTrue")], "duration": 0.05},
               {"from": "Attack", "to": "Idle", "conditions": [cond("attacking", "IsFalse")], "duration": 0.1},
               # A hit flinches a unit that is not swinging; an attack is never cut short.
               {"from": "Idle", "to": "Hit", "conditions": [cond("hit", "IsTrue")], "duration": 0.05},
               {"from": "Run", "to": "Hit", "conditions": [cond("hit", "IsTrue")], "duration": 0.05},
               {"from": "Hit", "to": "Idle", "hasExitTime": True, "exitTime": 1.0, "duration": 0.1},
               {"from": "Idle", "to": "Run", "conditions": [cond("speed", "Greater", 0.1)], "duration": 0.1},
               {"from": "Run", "to": "Idle", "conditions": [cond("speed", "Less", 0.1)], "duration": 0.1}],
           "clips": [idle, run, attack, hit, dead, dance]}
    w(f"controllers/units/{kind}.json", ctl)
for kind in KINDS: controller(kind)

# ---------------------------------------------------------------- dead body, ring, bar, effect
def piece(name, prim, pos, scale, collider):
    return mesh(name, prim, "white", pos, scale, layer="DeadUnits",
                extra=[collider, {"type": "Rigidbody", "mass": 1}])
box = {"type": "BoxCollider"}
pieces = [piece("BodyPiece", "Box", (0, 0.45, 0), (0.5, 0.55, 0.38), box),
          piece("HeadPiece", "Sphere", (0, 0.92, 0), (0.3, 0.3, 0.3), {"type": "SphereCollider", "radius": 0.5}),
          piece("ArmLPiece", "Box", (-0.34, 0.5, 0), (0.13, 0.36, 0.13), box),
          piece("ArmRPiece", "Box", (0.34, 0.5, 0), (0.13, 0.36, 0.13), box),
          piece("LegLPiece", "Box", (-0.12, 0.15, 0), (0.14, 0.3, 0.14), box),
          piece("LegRPiece", "Box", (0.12, 0.15, 0), (0.14, 0.3, 0.14), box)]
names = [p["name"] for p in pieces]
w("templates/units/dead_body.json", {"root": {"name": "DeadBody", "layer": "DeadUnits", "components": [
    {"type": "DeadBody", "_deadBody": {"ref": "DeadBody/Pieces"},
     "_skinMeshes": [{"ref": f"DeadBody/Pieces/{n}"} for n in names]},
    {"type": "PhysicsExplode", "explodeMinForce": 120, "explodeMaxForce": 220, "explodeRadius": 1.5, "explodeDelay": 0.05,
     "_needOverlap": False, "_bodyParts": [{"ref": f"DeadBody/Pieces/{n}"} for n in names],
     "explodePoint": {"ref": "DeadBody/ExplodePoint"}}],
    "children": [{"name": "Pieces", "children": pieces}, {"name": "ExplodePoint", "position": [0, 0.1, 0.15]}]}})
w("templates/units/agro_radius.json", {"root": {"name": "AgroRadius", "position": [0, 0.02, 0], "scale": [2, 0.005, 2],
    "components": [{"type": "MeshFilter", "primitive": "Cylinder"},
                   {"type": "MeshRenderer", "material": {"asset": "materials/units/ring"}, "castShadows": False},
                   {"type": "AgroRadius", "InitColor": [0.376, 0.647, 0.98, 0.5]}]}})
def image(name, color, filled=False, inset=0):
    comps = [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-2 * inset, -2 * inset]},
             {"type": "Image", "color": color, "raycastTarget": False}]
    if filled:
        comps[1].update({"type": "Image", "type": "Filled", "fillMethod": "Horizontal", "fillAmount": 1})
        comps[1]["type"] = "Image"
    return {"name": name, "components": comps}
bar_bg = image("Background", [0.07, 0.09, 0.15, 0.85])
ff = {"name": "FillFriendly", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-4, -4]},
    {"type": "Image", "color": "#3B82F6", "raycastTarget": False, "type": "Image"}]}
w("templates/ui/health_bar.json", {"root": {"name": "HealthBar", "components": [
    {"type": "RectTransform", "sizeDelta": [80, 12]},
    {"type": "Canvas"},
    {"type": "UnitHealthBar", "fillImageFriendly": {"ref": "HealthBar/FillFriendly"}, "fillImageEnemy": {"ref": "HealthBar/FillEnemy"},
     "_healthBarShift": [0, 1.45, 0]}],
    "children": [bar_bg,
                 {"name": "FillFriendly", "components": [
                     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-4, -4]},
                     {"type": "Image", "color": "#3B82F6", "raycastTarget": False, "fillMethod": "Horizontal", "fillAmount": 1}]},
                 {"name": "FillEnemy", "components": [
                     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-4, -4]},
                     {"type": "Image", "color": "#EF4444", "raycastTarget": False, "fillMethod": "Horizontal", "fillAmount": 1}]}]}})
w("templates/effects/skin_change.json", {"root": {"name": "SkinChangeEffect", "components": [
    {"type": "ParticleSystem", "duration": 0.5, "looping": False, "playOnAwake": True, "startLifetime": 0.7, "startSpeed": 3,
     "startSize": 0.14, "startColor": "#FDE68A", "endColor": [0.98, 0.8, 0.3, 0], "gravityModifier": 0.4, "maxParticles": 64,
     "emissionRate": 0, "bursts": [{"time": 0, "count": 40}], "shape": "Sphere", "shapeRadius": 0.45,
     "material": {"asset": "materials/units/spark"}}]}})

# ---------------------------------------------------------------- unit looks: what a unit body carries to dress itself
for kind, (cat, keys) in WEAPONS.items():
    for side in ("player", "enemy"):
        player = side == "player"
        comps = [{"type": "UnitAnimator"}, {"type": "UnitFaceRotator"},
                 {"type": "UnitVisualization", "_needPlayerSkins": player,
                  "_unitSkinsCategory": {"asset": f"settings/customizer/categories/skins_{kind}" + ("" if player else "_enemy")},
                  "_unitWeaponCategory": {"asset": f"settings/customizer/categories/weapons_{cat}"},
                  "_unitSkinSpawnPoint": {"ref": "Look/SkinSpawn"}, "_unitAnimator": {"ref": "Look"},
                  "_unitFaceRotator": {"ref": "Look"}}]
        if player:
            comps[2]["_skinChangeEffect"] = {"template": "effects/skin_change"}
        w(f"templates/units/looks/{side}_{kind}.json", {"root": {"name": "Look", "components": comps,
                                                              "children": [{"name": "SkinSpawn"}]}})


def generate(out):
    FILES.write(out)
