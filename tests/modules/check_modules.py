#!/usr/bin/env python3
"""Holds the source tree to its module graph (docs/modules.md).

Every folder of src/ with an `ironvale_module(<name> ... DEPENDS ...)` call is a module. The check
fails, naming file and line, when
  - a file includes a header of a module its own module does not declare in DEPENDS;
  - a file includes another module's private header (one under `internal/`);
  - a quoted include names no header of the tree;
  - a game module (outside src/platform/) includes a header that is neither ours nor the standard
    library's, or names the math library (`glm::`) instead of going through platform/math.h;
  - DEPENDS names no module, or the declared dependencies form a cycle;
  - an engine module depends on a game module, or one of the windowless engine modules (physics,
    audio, input, ...) reaches render or ui;
  - a test program's or benchmark's file includes a header of a module the program does not link.

Usage: check_modules.py [--root DIR]   (DIR defaults to the repository this file sits in)
Exit status 0 when the tree is clean, 1 with one line per problem otherwise.
"""

import argparse
import os
import re
import sys

# The C++20 standard library, the C headers it carries, and the compiler's own ABI header.
STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp
csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception
execution filesystem format forward_list fstream functional future initializer_list iomanip ios
iosfwd iostream istream iterator latch limits list locale map memory memory_resource mutex new
numbers numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view
syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set
utility valarray variant vector version cxxabi.h
""".split())

# Engine modules that a headless program links without a window or GL: none of them may stand on
# the renderer (or on ui, which stands on it), so a physics or audio link never pulls SDL2 and epoxy.
NO_WINDOW = {"core", "assets", "prefs", "tween", "geometry", "animation", "input", "audio", "physics",
             "navigation", "bezier"}
WINDOW = {"render", "ui"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CALL = re.compile(r'\b(ironvale_module|ironvale_add_test|add_executable|ironvale_link)\s*\(')
KEYWORDS = {"SOURCES", "HEADERS", "DEPENDS", "LINK", "MODULES"}


def strip_comment(line):
    """A C++ line without its // comment and string contents (good enough to spot a token)."""
    line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
    return line.split("//", 1)[0]


def parse_calls(path):
    """Yields (function, line, {keyword: [(word, line)]}, first argument) for each call in a CMake file."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    text_lines = [l.split("#", 1)[0] for l in lines]
    i = 0
    while i < len(text_lines):
        m = CALL.search(text_lines[i])
        if not m:
            i += 1
            continue
        start = i
        words = []
        depth = 1
        rest = text_lines[i][m.end():]
        while True:
            for token in re.findall(r"[()]|[^\s()]+", rest):
                if token == "(":
                    depth += 1
                elif token == ")":
                    depth -= 1
                    if depth == 0:
                        break
                else:
                    words.append((token, i + 1))
            if depth == 0 or i + 1 >= len(text_lines):
                break
            i += 1
            rest = text_lines[i]
        name = words[0][0] if words else ""
        groups = {"": [w for w in words[1:] if w[0] not in KEYWORDS]}
        key = None
        for word, line in words[1:]:
            if word in KEYWORDS:
                key = word
                groups.setdefault(key, [])
            elif key is not None:
                groups[key].append((word, line))
        yield m.group(1), start + 1, groups, name
        i += 1


class Tree:
    def __init__(self, root):
        self.root = root
        self.src = os.path.join(root, "src")
        self.problems = []
        self.modules = {}  # name -> dict(folder, cmake, line, depends=[(dep, line)])
        self.extra = {}    # path relative to src -> module (files listed outside the module folder)
        for folder, _, files in sorted(os.walk(self.src)):
            if "CMakeLists.txt" not in files:
                continue
            cmake = os.path.join(folder, "CMakeLists.txt")
            for function, line, groups, name in parse_calls(cmake):
                if function != "ironvale_module":
                    continue
                rel_folder = os.path.relpath(folder, self.src)
                self.modules[name] = {"folder": rel_folder, "cmake": self.rel(cmake), "line": line,
                                      "depends": groups.get("DEPENDS", [])}
                for listed, _ in groups.get("HEADERS", []) + groups.get("SOURCES", []):
                    path = os.path.normpath(os.path.join(rel_folder, listed))
                    if not path.startswith(rel_folder + os.sep):
                        self.extra[path] = name
        self.by_folder = sorted(((m["folder"], n) for n, m in self.modules.items()), key=lambda x: -len(x[0]))

    def rel(self, path):
        return os.path.relpath(path, self.root)

    def problem(self, where, text):
        self.problems.append(f"{where}: {text}")

    def module_of(self, src_rel):
        """The module a path under src/ belongs to, or None."""
        if src_rel in self.extra:
            return self.extra[src_rel]
        for folder, name in self.by_folder:
            if src_rel.startswith(folder + os.sep):
                return name
        return None

    def resolve(self, including_dir, spelled):
        """Path under src/ of a quoted include, or None when the tree has no such header."""
        for base in (including_dir, self.src):
            candidate = os.path.normpath(os.path.join(base, spelled))
            if os.path.isfile(candidate) and candidate.startswith(self.src + os.sep):
                return os.path.relpath(candidate, self.src)
        return None

    def declared(self, module):
        return {dep for dep, _ in self.modules[module]["depends"]}

    def closure(self, modules):
        seen, todo = set(), list(modules)
        while todo:
            m = todo.pop()
            if m in seen or m not in self.modules:
                continue
            seen.add(m)
            todo.extend(self.declared(m))
        return seen

    def check_declarations(self):
        for name, m in sorted(self.modules.items()):
            for dep, line in m["depends"]:
                if dep not in self.modules:
                    self.problem(f"{m['cmake']}:{line}", f"module '{name}' depends on '{dep}', which is no module")
                elif dep == name:
                    self.problem(f"{m['cmake']}:{line}", f"module '{name}' depends on itself")
        for name, m in sorted(self.modules.items()):
            engine = m["folder"].startswith("platform" + os.sep)
            for dep, line in m["depends"]:
                if dep not in self.modules or dep == name:
                    continue
                if engine and not self.modules[dep]["folder"].startswith("platform" + os.sep):
                    self.problem(f"{m['cmake']}:{line}", f"engine module '{name}' depends on game module '{dep}'")
                if name in NO_WINDOW:
                    reached = (self.closure([dep]) | {dep}) & WINDOW
                    if reached:
                        self.problem(f"{m['cmake']}:{line}",
                                     f"module '{name}' must link without a window, but '{dep}' brings "
                                     f"{', '.join(sorted(reached))}")
        # Cycles: a depth-first walk that reports each cycle once, through the CMake lines of its edges.
        state, stack, reported = {}, [], set()

        def visit(name):
            state[name] = "open"
            stack.append(name)
            for dep, line in self.modules[name]["depends"]:
                if dep not in self.modules or dep == name:
                    continue
                if state.get(dep) == "open":
                    cycle = stack[stack.index(dep):] + [dep]
                    key = frozenset(cycle)
                    if key not in reported:
                        reported.add(key)
                        edges = []
                        for a, b in zip(cycle, cycle[1:]):
                            at = next(l for d, l in self.modules[a]["depends"] if d == b)
                            edges.append(f"{a} -> {b} ({self.modules[a]['cmake']}:{at})")
                        self.problem(f"{self.modules[name]['cmake']}:{line}",
                                     "module dependencies form a cycle: " + ", ".join(edges))
                elif dep not in state:
                    visit(dep)
            stack.pop()
            state[name] = "done"

        for name in sorted(self.modules):
            if name not in state:
                visit(name)

    def check_file(self, path, module, allowed, what, seen_headers=None):
        """Checks one file's includes against the modules `allowed`; `module` is its own (None for tests)."""
        rel = self.rel(path)
        game = module is not None and not self.modules[module]["folder"].startswith("platform" + os.sep)
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        for number, text in enumerate(lines, 1):
            m = INCLUDE.match(text)
            if m is None:
                if game and re.search(r"\bglm::", strip_comment(text)):
                    self.problem(f"{rel}:{number}", "names the math library directly; use platform/math.h")
                continue
            angle, spelled = m.group(1) == "<", m.group(2)
            if angle:
                if game and spelled not in STANDARD_HEADERS:
                    self.problem(f"{rel}:{number}",
                                 f"includes <{spelled}>: game modules reach outside libraries only through src/platform/")
                continue
            target = self.resolve(os.path.dirname(path), spelled)
            if target is None:
                local = os.path.normpath(os.path.join(os.path.dirname(path), spelled))
                if module is None and os.path.isfile(local):
                    # A test's own helper header: it is held to the same program's modules.
                    if seen_headers is not None and local not in seen_headers:
                        seen_headers.add(local)
                        self.check_file(local, None, allowed, what, seen_headers)
                    continue
                if module is None and self.resolve_tests(spelled, path, allowed, what, seen_headers):
                    continue
                self.problem(f"{rel}:{number}", f"includes \"{spelled}\", which is no header of the tree")
                continue
            owner = self.module_of(target)
            if owner is None:
                self.problem(f"{rel}:{number}", f"includes \"{spelled}\", which belongs to no module")
                continue
            if owner == module:
                continue
            if f"{os.sep}internal{os.sep}" in os.sep + target:
                self.problem(f"{rel}:{number}",
                             f"includes \"{spelled}\", a private header of module '{owner}'")
                continue
            if owner not in allowed:
                self.problem(f"{rel}:{number}", f"includes \"{spelled}\" of module '{owner}', which {what}")

    def resolve_tests(self, spelled, path, allowed, what, seen_headers):
        candidate = os.path.normpath(os.path.join(self.root, "tests", spelled))
        if not os.path.isfile(candidate):
            return False
        if seen_headers is not None and candidate not in seen_headers:
            seen_headers.add(candidate)
            self.check_file(candidate, None, allowed, what, seen_headers)
        return True

    def check_sources(self):
        for folder, _, files in sorted(os.walk(self.src)):
            for file in sorted(files):
                if not file.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, file)
                src_rel = os.path.relpath(path, self.src)
                module = self.module_of(src_rel)
                if module is None:
                    self.problem(self.rel(path), "belongs to no module")
                    continue
                cmake = f"{self.modules[module]['cmake']}:{self.modules[module]['line']}"
                self.check_file(path, module, self.declared(module),
                                f"module '{module}' does not declare ({cmake})")

    def check_tests(self):
        tests = os.path.join(self.root, "tests")
        for folder, _, files in sorted(os.walk(tests)):
            if "CMakeLists.txt" not in files:
                continue
            cmake = os.path.join(folder, "CMakeLists.txt")
            for function, line, groups, name in parse_calls(cmake):
                if function != "ironvale_add_test":
                    continue
                modules = [m for m, _ in groups.get("MODULES", [])]
                allowed = self.closure(modules)
                what = f"test program '{name}' does not link ({self.rel(cmake)}:{line})"
                seen = set()
                for source, _ in groups.get("SOURCES", []):
                    path = os.path.normpath(os.path.join(folder, source))
                    if os.path.isfile(path):
                        self.check_file(path, None, allowed, what, seen)

    def check_benchmarks(self):
        bench = os.path.join(self.root, "bench")
        if not os.path.isdir(bench):
            return
        sources, links = {}, {}
        for file in sorted(os.listdir(bench)):
            if file != "CMakeLists.txt" and not file.endswith(".cmake"):
                continue
            cmake = os.path.join(bench, file)
            for function, line, groups, name in parse_calls(cmake):
                words = [w for w, _ in groups[""]]
                if function == "add_executable":
                    sources[name] = ([w.replace("${CMAKE_CURRENT_LIST_DIR}/", "") for w in words],
                                     f"{self.rel(cmake)}:{line}")
                elif function == "ironvale_link":
                    links.setdefault(name, []).extend(w for w in words if not w.startswith("$"))
        for name, (files, where) in sorted(sources.items()):
            allowed = self.closure(links.get(name, []))
            what = f"benchmark '{name}' does not link ({where})"
            seen = set()
            for source in files:
                path = os.path.join(bench, source)
                if os.path.isfile(path):
                    self.check_file(path, None, allowed, what, seen)

    def run(self):
        self.check_declarations()
        self.check_sources()
        self.check_tests()
        self.check_benchmarks()
        return self.problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    args = parser.parse_args()
    tree = Tree(os.path.abspath(args.root))
    problems = tree.run()
    for line in problems:
        print(line)
    if problems:
        print(f"{len(problems)} module problem(s)", file=sys.stderr)
        return 1
    print(f"{len(tree.modules)} modules, one-way and as declared")
    return 0


if __name__ == "__main__":
    sys.exit(main())
