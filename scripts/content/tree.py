"""The tree a content build writes into, and what it learns on the way: which generator wrote
which file, and every warning. Paths are relative to the tree's root and use '/', as in the
manifest ("assets/scenes/Boot.json", "tests/levels/Level_01.win.json")."""
import os

from . import jsonio


class BuildError(Exception):
    """A mistake in the build itself (a file written twice, read before it is written)."""


class Output:
    def __init__(self, root, source, generated=()):
        """`root`: where generated files go; `source`: the checkout whose hand-written files the
        generators read (the same directory unless the build writes elsewhere); `generated`: the
        paths the manifest lists as generated."""
        self.root = root
        self.source = source
        self.generated = set(generated)
        self.generator = None           # the generator now running, set by the build
        self.written = {}               # path -> generator that wrote it, in writing order
        self.warnings = []              # "generator: what is wrong"
        self.renderer = None            # the built game, for generators that draw with it

    def write_bytes(self, path, data):
        if path in self.written:
            raise BuildError("%s is written twice (by %s and %s)" % (path, self.written[path], self.generator))
        self.written[path] = self.generator
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)

    def write_json(self, path, obj):
        self.write_bytes(path, jsonio.encode(obj))

    def read_json(self, path):
        """A file an earlier generator of this build wrote, or a hand-written one from the source.
        Reading a generated file before its generator ran is an ordering mistake, not old data."""
        if path in self.written:
            return jsonio.load(os.path.join(self.root, path))
        if path in self.generated:
            raise BuildError("%s reads %s before it is generated" % (self.generator, path))
        return jsonio.load(os.path.join(self.source, path))

    def warn(self, message):
        self.warnings.append("%s: %s" % (self.generator, message))


class Files:
    """What one generator writes, gathered before anything is written: path -> JSON value or bytes.
    Paths are relative to `prefix` ("assets/")."""

    def __init__(self, prefix):
        self.prefix = prefix
        self._files = {}

    def _add(self, path, value):
        if path in self._files:
            raise BuildError("%s%s is made twice" % (self.prefix, path))
        self._files[path] = value

    def json(self, path, obj):
        self._add(path, obj)

    def bytes(self, path, data):
        self._add(path, bytes(data))

    def write(self, out):
        for path, value in self._files.items():
            if isinstance(value, bytes):
                out.write_bytes(self.prefix + path, value)
            else:
                out.write_json(self.prefix + path, value)
