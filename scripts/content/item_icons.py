"""The shop's item icons in assets/sprites/icons/: skins/<config>.png for every skin config and
weapons/<config>.png for every weapon config that unit_looks writes, drawn from the real models
by the game itself (`ironvale render-icons`) and packed here as palette PNGs.

Drawing needs the built game, so it happens only when the build is given one:

    python3 scripts/make_content.py --renderer build/dev/ironvale

That renders every icon, packs it and records in icons_stamp.json what it was drawn from: a hash
of each input (the configs, their model templates, the materials the models use, the drawing code
and this packing). Without --renderer the checked-in icons are kept as they are, and the build
fails, naming the changed inputs, when the inputs no longer match the stamp: the icons must be
rendered again. The stamp compares inputs, not pixels, so machines whose GL drivers draw a pixel
differently still agree."""
import hashlib
import json
import os
import shutil
import subprocess
import tempfile

from . import png

SIDE = 128
ICONS = "assets/sprites/icons/"
STAMP = "scripts/content/icons_stamp.json"
CATALOGUE = "assets/settings/customizer/"
# What the pictures depend on besides the content: how they are drawn and how they are packed.
CODE = ["src/app/item_icons.cpp", "scripts/content/item_icons.py", "scripts/content/png.py"]
RERENDER = "python3 scripts/make_content.py --renderer build/dev/ironvale"


def items(out):
    """(folder, config name, config path) of every skin and weapon config this build wrote."""
    found = []
    for path in out.written:
        for folder in ("skins", "weapons"):
            prefix = CATALOGUE + folder + "/"
            if path.startswith(prefix) and path.endswith(".json") and "/" not in path[len(prefix):]:
                found.append((folder, path[len(prefix):-len(".json")], path))
    return sorted(found)


def read_bytes(out, path):
    """A file as this build has it: written by an earlier generator, or from the checkout."""
    root = out.root if path in out.written else out.source
    with open(os.path.join(root, path), "rb") as f:
        return f.read()


def referenced_assets(value, found):
    """Every {"asset": ...} and {"template": ...} a JSON value names."""
    if isinstance(value, dict):
        for key in ("asset", "template"):
            if isinstance(value.get(key), str):
                found.add(("templates/" if key == "template" else "") + value[key])
        for v in value.values():
            referenced_assets(v, found)
    elif isinstance(value, list):
        for v in value:
            referenced_assets(v, found)


def inputs(out, listed):
    """path -> sha256 of every file the icons are drawn from."""
    paths, seen = set(CODE), set()
    pending = [config for _, _, config in listed]
    while pending:
        path = pending.pop()
        if path in seen:
            continue
        seen.add(path)
        paths.add(path)
        if not path.startswith("assets/"):
            continue
        found = set()
        referenced_assets(json.loads(read_bytes(out, path)), found)
        # Models, and what they wear; the animator controllers do not change a still picture.
        pending += ["assets/" + f + ".json" for f in sorted(found)
                    if f.startswith("templates/") or f.startswith("materials/")]
    return {path: hashlib.sha256(read_bytes(out, path)).hexdigest() for path in sorted(paths)}


def icon_path(folder, name):
    return ICONS + folder + "/" + name + ".png"


def pack(data):
    """A render as a palette PNG."""
    width, height, rows = png.decode_rgba(data)
    palette, indices = png.quantize(rows)
    return png.encode_palette(width, height, palette, indices)


def assets_for_renderer(out, scratch):
    """An assets folder with this build's files: the checkout's own when the build writes there,
    else a copy of it with the generated files laid over."""
    if os.path.abspath(out.root) == os.path.abspath(out.source):
        return os.path.join(out.source, "assets")
    folder = os.path.join(scratch, "assets")
    shutil.copytree(os.path.join(out.source, "assets"), folder)
    for path in out.written:
        if path.startswith("assets/"):
            target = os.path.join(scratch, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(os.path.join(out.root, path), target)
    return folder


def render(out, listed, stamp):
    scratch = tempfile.mkdtemp(prefix="ironvale-icons-")
    try:
        assets = assets_for_renderer(out, scratch)
        rendered = os.path.join(scratch, "rendered")
        env = dict(os.environ)
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        run = subprocess.run([out.renderer, "render-icons", "--out", rendered, "--size", str(SIDE), "--assets", assets],
                             env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            tail = run.stdout.strip().splitlines()[-1:] or ["no output"]
            out.warn("%s render-icons failed (exit %d): %s" % (out.renderer, run.returncode, tail[0]))
            return
        missing = False
        for folder, name, config in listed:
            made = os.path.join(rendered, folder, name + ".png")
            if not os.path.isfile(made):
                out.warn("%s: render-icons drew no icon for it" % config)
                missing = True
                continue
            with open(made, "rb") as f:
                out.write_bytes(icon_path(folder, name), pack(f.read()))
    finally:
        shutil.rmtree(scratch)
    # The stamp vouches for every icon: a build that lost one records none.
    if missing:
        return
    target = os.path.join(out.root, STAMP)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "w", encoding="utf-8") as f:
        json.dump({"side": SIDE, "inputs": stamp}, f, indent=1, sort_keys=True)
        f.write("\n")


def keep(out, listed, stamp):
    """The checked-in icons, as long as they were drawn from what this build has."""
    recorded = {}
    stamp_file = os.path.join(out.source, STAMP)
    if os.path.isfile(stamp_file):
        with open(stamp_file, encoding="utf-8") as f:
            recorded = json.load(f)
    was = recorded.get("inputs", {})
    changed = [p for p in stamp if was.get(p) != stamp[p]] + [p for p in was if p not in stamp]
    if recorded.get("side") != SIDE:
        changed.insert(0, "the icon side (%s, now %d)" % (recorded.get("side"), SIDE))
    if changed:
        shown = ", ".join(changed[:4]) + (" and %d more" % (len(changed) - 4) if len(changed) > 4 else "")
        out.warn("the item icons were drawn from other inputs than this build has (%s): render them again: %s"
                 % (shown, RERENDER))
    for folder, name, config in listed:
        path = icon_path(folder, name)
        checked_in = os.path.join(out.source, path)
        if not os.path.isfile(checked_in):
            out.warn("%s: no icon for %s: render them: %s" % (path, config, RERENDER))
            continue
        with open(checked_in, "rb") as f:
            out.write_bytes(path, f.read())


def generate(out):
    listed = items(out)
    stamp = inputs(out, listed)
    if getattr(out, "renderer", None):
        render(out, listed, stamp)
    else:
        keep(out, listed, stamp)
