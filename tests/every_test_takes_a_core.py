"""Fails when a test of the suite does not take a "cores" slot: ctest would run it beside one test
per core, and a folder of such tests would crowd the machine. Run by the suite with ctest and the
build tree: every_test_takes_a_core.py CTEST BUILD_DIR."""
import json
import subprocess
import sys


def tests_without_a_core(listing):
    """Names of the tests in a `ctest --show-only=json-v1` listing that take no "cores" slot."""
    missing = []
    for test in listing["tests"]:
        groups = [p["value"] for p in test.get("properties", []) if p["name"] == "RESOURCE_GROUPS"]
        takes = any(r.get(".type") == "cores" for g in groups for group in g for r in group.get("requirements", []))
        if not takes:
            missing.append(test["name"])
    return missing


def main(ctest, build):
    listing = json.loads(subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True,
                                        capture_output=True, text=True).stdout)
    missing = tests_without_a_core(listing)
    for name in missing:
        print("%s: takes no \"cores\" slot (call ironvale_tests_take_a_core() after its add_test)" % name)
    print("%d tests, %d without a core" % (len(listing["tests"]), len(missing)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
