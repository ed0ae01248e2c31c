#!/usr/bin/env python3
"""The module check on small trees: a clean one, then one fault at a time, each of which must be
reported with its file and line (and nothing else reported)."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_modules  # noqa: E402

# Three modules, one way: high -> low -> core (the engine's), plus a test program and a benchmark
# linking low.
CLEAN = {
    "src/platform/core/CMakeLists.txt": "ironvale_module(core HEADERS ../math.h SOURCES\n    log.cpp\n    ../math.cpp\n)\n",
    "src/platform/core/log.h": "#pragma once\n#include <string>\n#include <glm/glm.hpp>\n",
    "src/platform/core/log.cpp": '#include "platform/core/log.h"\n',
    "src/platform/math.h": "#pragma once\n#include <glm/glm.hpp>\n",
    "src/platform/math.cpp": '#include "platform/math.h"\nfloat F() { return glm::pi<float>(); }\n',
    "src/platform/render/CMakeLists.txt": "ironvale_module(render DEPENDS core SOURCES window.cpp)\n",
    "src/platform/render/window.cpp": '#include "platform/core/log.h"\n',
    "src/platform/physics/CMakeLists.txt": "ironvale_module(physics DEPENDS core SOURCES world.cpp)\n",
    "src/platform/physics/world.cpp": '#include "platform/core/log.h"\n',
    "src/low/CMakeLists.txt": "ironvale_module(low DEPENDS core\n    SOURCES low.cpp)\n",
    "src/low/low.h": '#pragma once\n#include "platform/math.h"\n',
    "src/low/low.cpp": '#include "low/low.h"\n\n#include "low/internal/secret.h"\n#include "platform/core/log.h"\n',
    "src/low/internal/secret.h": "#pragma once\n",
    "src/high/CMakeLists.txt": "# the top\nironvale_module(high DEPENDS core low SOURCES high.cpp)\n",
    "src/high/high.h": '#pragma once\n#include <vector>\n#include "low/low.h"\n',
    "src/high/high.cpp": '#include "high/high.h"\n// glm:: named in a comment is fine\nconst char* s = "glm::vec3";\n',
    "tests/low/CMakeLists.txt": "ironvale_add_test(low_tests MODULES low SOURCES\n    low_test.cpp\n)\n",
    "tests/low/low_test.cpp": '#include "low/low.h"\n#include "helper.h"\n',
    "tests/low/helper.h": '#include "platform/core/log.h"\n',
    "bench/low.cmake": "add_executable(low_bench ${CMAKE_CURRENT_LIST_DIR}/low_bench.cpp)\nironvale_link(low_bench low)\n",
    "bench/low_bench.cpp": '#include "low/low.h"\n',
}

# name, files changed or added, the one problem expected (a prefix of the reported line).
FAULTS = [
    ("back_include", {"src/low/low.cpp": '#include "low/low.h"\n#include "high/high.h"\n'},
     "src/low/low.cpp:2: includes \"high/high.h\" of module 'high', which module 'low' does not declare "
     "(src/low/CMakeLists.txt:1)"),
    ("back_include_from_a_header", {"src/low/low.h": '#pragma once\n\n\n#include "high/high.h"\n'},
     "src/low/low.h:4: includes \"high/high.h\" of module 'high'"),
    ("reached_only_through_another_module", {"src/high/high.cpp": '#include "platform/core/log.h"\n'} |
     {"src/high/CMakeLists.txt": "ironvale_module(high DEPENDS low SOURCES high.cpp)\n"},
     "src/high/high.cpp:1: includes \"platform/core/log.h\" of module 'core', which module 'high' does not declare"),
    ("declared_cycle", {"src/low/CMakeLists.txt": "ironvale_module(low DEPENDS core\n    high SOURCES low.cpp)\n"},
     "src/low/CMakeLists.txt:2: module dependencies form a cycle: high -> low (src/high/CMakeLists.txt:2), "
     "low -> high (src/low/CMakeLists.txt:2)"),
    ("engine_module_on_a_game_module",
     {"src/platform/render/CMakeLists.txt": "ironvale_module(render DEPENDS core low SOURCES window.cpp)\n"},
     "src/platform/render/CMakeLists.txt:1: engine module 'render' depends on game module 'low'"),
    ("windowless_module_on_the_renderer",
     {"src/platform/physics/CMakeLists.txt": "ironvale_module(physics DEPENDS core\n  render SOURCES world.cpp)\n"},
     "src/platform/physics/CMakeLists.txt:2: module 'physics' must link without a window, but 'render' brings render"),
    ("unknown_module", {"src/high/CMakeLists.txt": "ironvale_module(high DEPENDS core low middle SOURCES high.cpp)\n"},
     "src/high/CMakeLists.txt:1: module 'high' depends on 'middle', which is no module"),
    ("private_header_of_another_module", {"src/high/high.cpp": '#include "low/internal/secret.h"\n'},
     "src/high/high.cpp:1: includes \"low/internal/secret.h\", a private header of module 'low'"),
    ("library_header_in_game_code", {"src/high/high.cpp": '#include "high/high.h"\n#include <glm/geometric.hpp>\n'},
     "src/high/high.cpp:2: includes <glm/geometric.hpp>: game modules reach outside libraries only through"),
    ("math_library_named_in_game_code", {"src/low/low.cpp": '#include "low/low.h"\nfloat L(V v) { return glm::length(v); }\n'},
     "src/low/low.cpp:2: names the math library directly; use platform/math.h"),
    ("no_such_header", {"src/high/high.cpp": '#include "high/gone.h"\n'},
     "src/high/high.cpp:1: includes \"high/gone.h\", which is no header of the tree"),
    ("file_outside_every_module", {"src/stray/stray.cpp": "int x;\n"},
     "src/stray/stray.cpp: belongs to no module"),
    ("test_includes_what_it_does_not_link", {"tests/low/low_test.cpp": '#include "low/low.h"\n#include "high/high.h"\n'},
     "tests/low/low_test.cpp:2: includes \"high/high.h\" of module 'high', which test program 'low_tests' does not link "
     "(tests/low/CMakeLists.txt:1)"),
    ("benchmark_includes_what_it_does_not_link", {"bench/low_bench.cpp": '#include "high/high.h"\n'},
     "bench/low_bench.cpp:1: includes \"high/high.h\" of module 'high', which benchmark 'low_bench' does not link "
     "(bench/low.cmake:1)"),
    ("test_helper_header_is_held_too", {"tests/low/helper.h": '\n#include "high/high.h"\n'},
     "tests/low/helper.h:2: includes \"high/high.h\" of module 'high', which test program 'low_tests'"),
]


def make_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def problems_of(files):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files)
        return check_modules.Tree(root).run()


class CheckModules(unittest.TestCase):
    def test_clean_tree_has_no_problems(self):
        self.assertEqual(problems_of(CLEAN), [])

    def test_each_fault_is_reported_with_file_and_line(self):
        for name, change, expected in FAULTS:
            with self.subTest(name):
                problems = problems_of(CLEAN | change)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(expected), problems[0])


if __name__ == "__main__":
    unittest.main()
