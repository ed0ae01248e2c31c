"""Writes a content tree for the solver's tests: a copy of the shipped assets with one more level,
TwoLanes, at the end of the level list. A wall runs the whole length of the field, so each of the
two warriors can only ever reach the weak guard of its own lane: no single drag wins, and one drag
a lane, over two rounds, does. The level is never shipped.

    make_fixture.py SOURCE_ASSETS OUT_DIR"""
import copy
import json
import os
import shutil
import sys

LEVEL = "TwoLanes"


def read(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def write(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=1)
        f.write("\n")


def child(obj, name):
    return next(c for c in obj.get("children", []) if c.get("name") == name)


def main(source, out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    shutil.copytree(source, out)
    # Two warriors (the third level's) and two of the first level's weak guards.
    lanes = read(os.path.join(source, "scenes", "Level_03.json"))
    guards = read(os.path.join(source, "scenes", "Level_01.json"))
    field = next(o for o in lanes["objects"] if o.get("name") == "GameField")
    guard_field = next(o for o in guards["objects"] if o.get("name") == "GameField")
    guard = child(child(guard_field, "EnemySpawns"), "EnemySpawn_1")

    obstacles = child(field, "Obstacles")
    wall = copy.deepcopy(child(obstacles, "Wall"))
    wall["position"] = [0.0, 0.7, 0.0]
    wall["scale"] = [1.2, 1.4, 20.4]
    obstacles["children"] = [wall]
    enemies = child(field, "EnemySpawns")
    enemies["children"] = []
    for i, x in enumerate((-3.0, 3.0), 1):
        g = copy.deepcopy(guard)
        g["name"] = "EnemySpawn_%d" % i
        g["position"] = [x, 0, 5.0]
        enemies["children"].append(g)
    field["children"] = [c for c in field["children"] if c.get("name") != "LevelObjects"]
    write(os.path.join(out, "scenes", LEVEL + ".json"), lanes)

    settings = read(os.path.join(source, "settings", "levels", "Level_03.json"))
    settings["scene"] = LEVEL
    write(os.path.join(out, "settings", "levels", LEVEL + ".json"), settings)
    levels = read(os.path.join(source, "resources", "Settings", "LevelsList.json"))
    levels["levels"].append({"asset": "settings/levels/" + LEVEL})
    write(os.path.join(out, "resources", "Settings", "LevelsList.json"), levels)
    build = read(os.path.join(source, "build_scenes.json"))
    build["scenes"].append(LEVEL)
    write(os.path.join(out, "build_scenes.json"), build)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
