# Shared by the level generators: where the assets are and how files are written.
import json, os, copy
# The repository's root, from this file's place in scripts/levels/.
REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ROOT = os.path.join(REPO, "assets")

def write(rel, obj):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1, ensure_ascii=False)
        f.write("\n")

def write_raw(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")

def preset(name):
    with open(os.path.join(ROOT, "settings/units", name + ".json")) as f:
        return json.load(f)

def spawn_fields(name, **over):
    """The spawn point's own copy of every unit field, filled from the shipped preset."""
    p = preset(name)
    fields = {k: v for k, v in p.items() if k != "type"}
    fields.update(over)
    fields["_unitSettings"] = {"asset": "settings/units/" + name}
    return fields
