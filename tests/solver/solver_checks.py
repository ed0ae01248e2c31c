"""The solver's checks, each run by CTest through the program itself:

    solver_checks.py fixture IRONVALE SHIPPED_ASSETS WORK JOBS
        TwoLanes (make_fixture.py) needs exactly two rounds: the solver finds a two-round win, rules
        out one round, and its script replays to the win through `ironvale sim`; the report is the
        same with one job and with several.
    solver_checks.py refuses IRONVALE SHIPPED_ASSETS WORK
        bad input exits 2 with one line, no win within the budget exits 1 and writes no script.
    solver_checks.py level IRONVALE SHIPPED_ASSETS WORK JOBS LEVEL INDEX BUDGET
        a shipped level is won, its script replays to the win, and from the third level on one
        round does not win (the replay must matter).
"""
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)
    return condition


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def fresh(path):
    if os.path.isdir(path):
        shutil.rmtree(path)
    os.makedirs(path)
    return path


def replays_to_win(ironvale, assets, level, script, work):
    """Plays the script through `ironvale sim` as a designer would; the summary's result and rounds."""
    trace = os.path.join(work, "replay_" + level + ".jsonl")
    data = fresh(os.path.join(work, "replay_data_" + level))
    p = run([ironvale, "sim", "--level", level, "--script", script, "--trace", trace, "--assets", assets,
             "--data-dir", data])
    if p.returncode != 0 or not os.path.exists(trace):
        return None, None
    with open(trace) as f:
        summary = [json.loads(l) for l in f if '"ev":"summary"' in l]
    if not summary:
        return None, None
    return summary[-1]["result"], summary[-1]["rounds"]


def solve(ironvale, assets, level, work, jobs, extra=(), tag=""):
    report = os.path.join(work, "report_%s%s.json" % (level, tag))
    script = os.path.join(work, "script_%s%s.json" % (level, tag))
    for f in (report, script):
        if os.path.exists(f):
            os.remove(f)
    p = run([ironvale, "solve", "--level", level, "--jobs", str(jobs), "--assets", assets, "--report", report,
             "--out", script] + list(extra))
    data = None
    if os.path.exists(report):
        with open(report) as f:
            data = json.load(f)
    return p, data, script


def fixture(ironvale, shipped, work, jobs):
    work = fresh(work)
    assets = os.path.join(work, "assets")
    subprocess.run([sys.executable, os.path.join(HERE, "make_fixture.py"), shipped, assets], check=True)
    p, r, script = solve(ironvale, assets, "TwoLanes", work, jobs, ["--budget", "300", "--samples", "6", "--no-timing"])
    print(p.stderr.strip())
    if not check(p.returncode == 0 and r is not None, "TwoLanes: solve exits 0 with a report (exit %d)" % p.returncode):
        return
    check(r["won"] and r["fewest_rounds"] == 2, "TwoLanes: won in two rounds (got %s)" % r["fewest_rounds"])
    check(r["ruled_out_rounds"] == [1] and r["fewer_ruled_out"], "TwoLanes: one round ruled out (got %s)" % r["ruled_out_rounds"])
    check(r["verified"], "TwoLanes: the found plan replayed to its win")
    check(len(r["plan"]) == 2 and {d["from"] for d in r["plan"]} == {"PlayerSpawn_1", "PlayerSpawn_2"},
          "TwoLanes: one drag from each warrior")
    check(r["pass_rate"][0] == {"rounds": 1, "plans": r["candidate_drags"], "won": 0, "rate": 0.0, "exact": True},
          "TwoLanes: every single drag played and none won (%s)" % r["pass_rate"][0])
    check(r["pass_rate"][1]["won"] > 0, "TwoLanes: some two-round plans win")
    check(r["win_seconds"] > 0.5, "TwoLanes: the win takes game time")
    result, rounds = replays_to_win(ironvale, assets, "TwoLanes", script, work)
    check(result == "Win" and rounds == 2, "TwoLanes: the script replays to a two-round win in sim (got %s, %s)" % (result, rounds))
    # The same seed gives the same report whatever the number of jobs.
    p1, r1, _ = solve(ironvale, assets, "TwoLanes", work, 1, ["--budget", "300", "--samples", "6", "--no-timing"], "_one")
    check(p1.returncode == 0 and r1 == r, "TwoLanes: one job and %d jobs give the same report" % jobs)


def refuses(ironvale, shipped, work):
    work = fresh(work)
    assets = os.path.join(work, "assets")
    subprocess.run([sys.executable, os.path.join(HERE, "make_fixture.py"), shipped, assets], check=True)
    # A level whose warriors are gone: nothing to draw from.
    with open(os.path.join(assets, "scenes", "TwoLanes.json")) as f:
        scene = json.load(f)
    for o in scene["objects"]:
        if o.get("name") == "GameField":
            for c in o["children"]:
                if c.get("name") == "PlayerSpawns":
                    c["children"] = []
    with open(os.path.join(assets, "scenes", "TwoLanes.json"), "w") as f:
        json.dump(scene, f)
    table = [
        ("unknown level", ["--level", "NoSuchLevel"], "unknown level 'NoSuchLevel'"),
        ("no player units", ["--level", "TwoLanes"], "no player units"),
        ("zero budget", ["--level", "Level_01", "--budget", "0"], "--budget needs a number of seconds above 0"),
        ("zero jobs", ["--level", "Level_01", "--jobs", "0"], "--jobs needs a whole number of at least 1"),
        ("no level", ["--budget", "5"], "solve needs --level NAME"),
        ("unknown flag", ["--level", "Level_01", "--fast"], "unknown argument '--fast'"),
    ]
    for what, args, reason in table:
        p = run([ironvale, "solve", "--assets", assets] + args)
        lines = p.stderr.strip().split("\n")
        check(p.returncode == 2, "%s: exit 2 (got %d)" % (what, p.returncode))
        check(len(lines) == 1 and reason in lines[0], "%s: one line naming it (got %r)" % (what, p.stderr.strip()))
    # The shipped second level cannot be won with one playthrough of a plan that loses: exit 1, no script.
    fixture_assets = os.path.join(work, "assets2")
    subprocess.run([sys.executable, os.path.join(HERE, "make_fixture.py"), shipped, fixture_assets], check=True)
    p, r, script = solve(ironvale, fixture_assets, "TwoLanes", work, 1, ["--evaluations", "2", "--samples", "0"])
    check(p.returncode == 1, "budget too small: exit 1 (got %d)" % p.returncode)
    check("no win found within the budget" in p.stderr, "budget too small: says so (got %r)" % p.stderr.strip())
    check(r is not None and not r["won"] and r["fewest_rounds"] is None, "budget too small: the report claims no win")
    check(not os.path.exists(script), "budget too small: no script is written")


def level(ironvale, shipped, work, jobs, name, index, budget):
    work = fresh(work)
    p, r, script = solve(ironvale, shipped, name, work, jobs, ["--budget", budget, "--samples", "0"])
    print(p.stderr.strip())
    if not check(p.returncode == 0 and r is not None and r["won"], "%s cannot be won within %s s" % (name, budget)):
        return
    print(json.dumps({k: r[k] for k in ("fewest_rounds", "ruled_out_rounds", "evaluations", "win_seconds", "pass_rate")}))
    result, rounds = replays_to_win(ironvale, shipped, name, script, work)
    check(result == "Win" and rounds == r["fewest_rounds"],
          "%s: the found script replays to the win in sim (got %s in %s rounds)" % (name, result, rounds))
    if int(index) < 3:
        return
    check(r["fewest_rounds"] != 1, "%s breaks the replay rule: won in 1 round" % name)
    check(1 in r["ruled_out_rounds"], "%s: one round was not ruled out within the budget" % name)


def main(argv):
    what = argv[1]
    if what == "fixture":
        fixture(argv[2], argv[3], argv[4], int(argv[5]))
    elif what == "refuses":
        refuses(argv[2], argv[3], argv[4])
    elif what == "level":
        level(argv[2], argv[3], argv[4], int(argv[5]), argv[6], argv[7], argv[8])
    else:
        print("unknown check " + what)
        return 2
    print("%d problem(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
