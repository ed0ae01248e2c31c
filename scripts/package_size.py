#!/usr/bin/env python3
"""Builds what a phone package of the game would hold and prints what each part weighs.

    python3 scripts/package_size.py [--build build/release-lto] [--zip FILE] [--keep DIR]

The package is one `zip -9` of: the stripped program, the stripped shared libraries it must carry
(every one the program names and what those name in turn, but not the C library, which the phone
has, nor what the window, sound and GL layers stand on here — the desktop's display and sound
servers; on a phone those layers are built over the phone's own), the font the game draws with
and everything under assets/. It prints each part's size on disk and in the zip, one line per
library, and the zip's size last."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
# What the phone brings itself: the C library and its loader.
C_LIBRARY = re.compile(r"^(libc|libm|libdl|libpthread|librt|libresolv|ld-linux[^.]*)\.so")
# Opened by the program when first needed (platform/core/sdl_library.h, the OpenAL backend), so
# not named by it.
OPENED_LATER = ["libSDL2-2.0.so.0", "libopenal.so.1"]
# Carried, but what they stand on is the desktop's and stays behind.
PLATFORM_LAYERS = re.compile(r"^(libSDL2|libopenal|libepoxy)[-.]")
SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SHIPPED_FONT = os.path.join("assets", "fonts", "DejaVuSans.ttf")


def needed(path):
    """The shared libraries an ELF file names (DT_NEEDED), in order."""
    out = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def run_path_libraries(program):
    """name -> path of every library in the directories of the program's run path, which the
    loader searches first (for what the program opens later as well)."""
    out = subprocess.run(["readelf", "-d", program], check=True, capture_output=True, text=True).stdout
    found = {}
    for paths in re.findall(r"\((?:RUNPATH|RPATH)\)\s+Library (?:runpath|rpath): \[([^\]]+)\]", out):
        for directory in paths.split(":"):
            directory = directory.replace("$ORIGIN", os.path.dirname(os.path.abspath(program)))
            if os.path.isdir(directory):
                for name in sorted(os.listdir(directory)):
                    if ".so" in name:
                        found.setdefault(name, os.path.realpath(os.path.join(directory, name)))
    return found


def resolved(program):
    """name -> path of every library the loader maps for `program`."""
    out = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout
    return dict(re.findall(r"^\s*(\S+) => (\S+)", out, re.M))


def system_libraries():
    """name -> path of every 64-bit library in the loader's cache."""
    out = subprocess.run(["ldconfig", "-p"], check=True, capture_output=True, text=True).stdout
    found = {}
    for name, kind, path in re.findall(r"^\s*(\S+) \(([^)]*)\) => (\S+)", out, re.M):
        if "64" in kind:
            found.setdefault(name, path)
    return found


def carried_libraries(program):
    """The libraries the package carries: those the program names or opens and what they stand
    on, stopping at the C library and at the platform layers."""
    where = dict(system_libraries())
    where.update(resolved(program))
    where.update(run_path_libraries(program))
    carried, todo = [], list(needed(program)) + OPENED_LATER
    while todo:
        name = todo.pop(0)
        if C_LIBRARY.match(name) or name in carried:
            continue
        if name not in where:
            sys.exit("package_size: %s needs %s, which the loader does not find" % (program, name))
        carried.append(name)
        if not PLATFORM_LAYERS.match(name):
            todo += needed(where[name])
    return [(name, where[name]) for name in carried]


def stage(build, root, program_name="ironvale"):
    """Copies the package's files under `root`; returns [(group, relative path)]."""
    program = os.path.join(build, "src", "app", program_name)
    if not os.path.isfile(program):
        sys.exit("package_size: no program at %s (build the ironvale target first)" % program)
    files = []
    subprocess.run(["strip", "-o", os.path.join(root, program_name), program], check=True)
    files.append(("program", program_name))
    os.makedirs(os.path.join(root, "lib"))
    for name, path in carried_libraries(program):
        subprocess.run(["strip", "--strip-unneeded", "-o", os.path.join(root, "lib", name), path], check=True)
        files.append(("libraries", "lib/" + name))
    shutil.copytree(os.path.join(REPO, "assets"), os.path.join(root, "assets"))
    for base, dirs, names in os.walk(os.path.join(root, "assets")):
        dirs.sort()
        for name in sorted(names):
            relative = os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/")
            files.append(("font" if relative.endswith(".ttf") else "assets", relative))
    if not os.path.isfile(os.path.join(REPO, SHIPPED_FONT)):
        # The game falls back to the system's copy of the face; the package has to bring it.
        os.makedirs(os.path.join(root, "fonts"))
        shutil.copy(SYSTEM_FONT, os.path.join(root, "fonts"))
        files.append(("font", "fonts/" + os.path.basename(SYSTEM_FONT)))
    return files


def human(size):
    return "%.2f MB" % (size / 1e6) if size >= 1e5 else "%.1f kB" % (size / 1e3)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build", "release-lto"),
                        help="the build tree whose program is packed (default build/release-lto)")
    parser.add_argument("--zip", help="where to write the zip (default <build>/ironvale-package.zip)")
    parser.add_argument("--detail", action="store_true", help="one line per file as well")
    args = parser.parse_args(argv)
    target = os.path.abspath(args.zip or os.path.join(args.build, "ironvale-package.zip"))
    with tempfile.TemporaryDirectory(prefix="ironvale-package-") as root:
        files = stage(os.path.abspath(args.build), root)
        if os.path.exists(target):
            os.remove(target)
        subprocess.run(["zip", "-9", "-q", "-X", "-r", target] + [path for _, path in files], cwd=root, check=True)
    with zipfile.ZipFile(target) as z:
        packed = {info.filename: (info.file_size, info.compress_size) for info in z.infolist()}
    groups = {}
    for group, path in files:
        size, compressed = packed[path]
        total = groups.setdefault(group, [0, 0, 0])
        total[0] += 1
        total[1] += size
        total[2] += compressed
        if args.detail:
            print("  %-48s %10s %10s" % (path, human(size), human(compressed)))
    print("%-12s %6s %12s %12s" % ("part", "files", "on disk", "in the zip"))
    for group in ("program", "libraries", "font", "assets"):
        count, size, compressed = groups.get(group, [0, 0, 0])
        print("%-12s %6d %12s %12s" % (group, count, human(size), human(compressed)))
    for group, path in files:
        if group == "libraries":
            size, compressed = packed[path]
            print("  %-30s %12s %12s" % (path[4:], human(size), human(compressed)))
    print("package: %s, %s (%d bytes)" % (os.path.relpath(target), human(os.path.getsize(target)), os.path.getsize(target)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
