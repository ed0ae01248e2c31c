"""The level report page, as a browser draws it: `ironvale report` over a content tree, then the page
opened in headless Chromium, and the DOM it built held against the data the page carries: a row
for every level of the list, with its rounds, a pass-rate chart with one bar per number of rounds
at the reported rate, and a picture of the level with one path per winning round.

    report_page_check.py IRONVALE SHIPPED_ASSETS WORK JOBS"""
import html.parser
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


class Dom(html.parser.HTMLParser):
    """The elements of the dump: (tag, attributes, text inside), and the stack of open tags."""

    def __init__(self):
        super().__init__()
        self.elements = []
        self.open = []
        self.data = None
        self.in_data = False

    def handle_starttag(self, tag, attrs):
        e = {"tag": tag, "attrs": dict(attrs), "text": "", "parents": [p["attrs"] for p in self.open]}
        self.elements.append(e)
        if tag not in ("img", "image", "rect", "circle", "polyline", "line", "meta", "br"):
            self.open.append(e)
        self.in_data = tag == "script" and dict(attrs).get("id") == "report-data"

    def handle_startendtag(self, tag, attrs):
        self.elements.append({"tag": tag, "attrs": dict(attrs), "text": "", "parents": [p["attrs"] for p in self.open]})

    def handle_endtag(self, tag):
        for i in range(len(self.open) - 1, -1, -1):
            if self.open[i]["tag"] == tag:
                del self.open[i:]
                break
        self.in_data = False

    def handle_data(self, data):
        if self.in_data:
            self.data = (self.data or "") + data
        for e in self.open:
            e["text"] += data


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def main(ironvale, shipped, work, jobs):
    problems = []

    def check(condition, what):
        if not condition:
            problems.append(what)
            print("FAIL: " + what)

    if os.path.isdir(work):
        shutil.rmtree(work)
    os.makedirs(work)
    assets = os.path.join(work, "assets")
    subprocess.run([sys.executable, os.path.join(HERE, "make_fixture.py"), shipped, assets], check=True)
    out = os.path.join(work, "page")
    # The pictures are drawn by the software GL driver, whose worker threads can keep the address
    # sanitizer's leak check from stopping the process at exit (it then fails the run with no leak
    # found). This check is about the page; the leak check runs in every other test.
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(o for o in (env.get("ASAN_OPTIONS", ""), "detect_leaks=0") if o)
    p = subprocess.run([ironvale, "report", "--out", out, "--assets", assets, "--jobs", jobs, "--evaluations", "8",
                        "--samples", "2", "--budget-per-level", "120"], capture_output=True, text=True, env=env)
    print(p.stderr.strip())
    page = os.path.join(out, "index.html")
    if not os.path.exists(page):
        print("FAIL: no page written (exit %d)" % p.returncode)
        return 1
    browser = chromium()
    if browser is None:
        print("FAIL: no chromium (scripts/install-deps.sh installs it)")
        return 1
    profile = tempfile.mkdtemp(prefix="ironvale-chromium-")
    try:
        args = [browser, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        dump = subprocess.run(args + ["--dump-dom", "file://" + os.path.abspath(page)], capture_output=True, text=True,
                              timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    if dump.returncode != 0 or "<tbody" not in dump.stdout:
        print("FAIL: chromium drew no page (exit %d): %s" % (dump.returncode, dump.stderr.strip()[-400:]))
        return 1
    dom = Dom()
    dom.feed(dump.stdout)
    check(dom.data is not None, "the page carries its data")
    if dom.data is None:
        return 1
    data = json.loads(dom.data)
    listed = json.loads(open(os.path.join(assets, "build_scenes.json")).read())["scenes"][1:]
    check([l["level"] for l in data["levels"]] == listed, "one entry per level of the list (%s)" % listed)
    rows = [e for e in dom.elements if e["tag"] == "tr" and "level" in e["attrs"].get("class", "").split()]
    check([r["attrs"]["data-level"] for r in rows] == listed, "one row per level, in order")
    for level in data["levels"]:
        name = level["level"]
        row = next((r for r in rows if r["attrs"]["data-level"] == name), None)
        if row is None:
            continue
        rounds = str(level["fewest_rounds"]) if level["won"] else "none"
        check(row["attrs"]["data-rounds"] == rounds, "%s: the row's rounds are the data's (%s)" % (name, rounds))
        cells = [e for e in dom.elements if "rounds" in e["attrs"].get("class", "").split()
                 and any(p.get("data-level") == name for p in e["parents"])]
        check(len(cells) == 1 and cells[0]["text"].strip() == rounds, "%s: the rounds shown are %s" % (name, rounds))
        bars = [e for e in dom.elements if e["tag"] == "rect" and e["attrs"].get("class") == "bar"
                and any(p.get("class") == "pass-rate" and p.get("data-level") == name for p in e["parents"])]
        check(len(bars) == len(level["pass_rate"]) and len(bars) > 0, "%s: one bar per number of rounds" % name)
        for bar, rate in zip(bars, level["pass_rate"]):
            want = "none" if rate["rate"] is None else "%.4f" % rate["rate"]
            check(bar["attrs"].get("data-rate") == want and bar["attrs"].get("data-rounds") == str(rate["rounds"]),
                  "%s: the bar of %d round(s) shows %s" % (name, rate["rounds"], want))
            check(float(bar["attrs"].get("height", "0")) > 0, "%s: the bar of %d round(s) has a height" % (name, rate["rounds"]))
        thumbs = [e for e in dom.elements if e["tag"] == "image"
                  and any(p.get("class") == "thumbnail" and p.get("data-level") == name for p in e["parents"])]
        check(len(thumbs) == 1 and thumbs[0]["attrs"].get("href", "").startswith("data:image/png;base64,"),
              "%s: the level's picture is in the page" % name)
        paths = [e for e in dom.elements if e["tag"] == "polyline"
                 and any(p.get("class") == "thumbnail" and p.get("data-level") == name for p in e["parents"])]
        check(len(paths) == len(level["plan"]), "%s: one path drawn per winning round (%d)" % (name, len(level["plan"])))
    # Nothing outside the page: no script with a source, no link, no remote image.
    check(not [e for e in dom.elements if e["tag"] == "script" and "src" in e["attrs"]], "the page loads no script")
    check(not [e for e in dom.elements if e["tag"] == "link"], "the page links nothing")
    check(not [e for e in dom.elements if e["tag"] in ("img", "image")
               and not e["attrs"].get("href", e["attrs"].get("src", "")).startswith("data:")], "every picture is inside the page")
    print("%d level(s), %d problem(s)" % (len(data["levels"]), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]))
