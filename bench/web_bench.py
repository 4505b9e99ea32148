#!/usr/bin/env python3
"""The page's figures in headless Chromium, beside the native window's and two anchors measured
in the same run (these machines are noisy: compare ratios, never absolute times across runs).

- page load to the first frame on the canvas (a fresh browser profile, then reloads);
- key to the browser's present: the right answers typed into a drill, each from the keydown event's
  time stamp to the next animation frame after the canvas was drawn for it, beside a minimal
  canvas page that draws a character on keydown (the page's floor), in a window of its own: the
  same keys to both in turn, at the same pace. Also the page's own part, from its key handler
  to the end of the canvas draw;
- the hand-over from RETURN in the menu to the drill's first present, and within the page from
  rudo's exec to the drill's first frame and back from ruda to the menu's;
- the bytes of the whole page, gzip-compressed as a server would send them.

Beside them: a full-frame putImageData in the same browser, read back one pixel so that the
draw is done (the floor of every frame),
and, when the window back end was built, window_bench's key to frame presented (its own keys into
a drill) and hand-over (which start Xvfb when no display is set). The drill's questions come
from the native programs in BUILD_DIR/bin, run headless.

Usage: web_bench.py BUILD_DIR [--figures FOLDER]: with --figures, the figures go to
FOLDER/web_bench.json as well, for docs/benchmarks.md."""

import gzip, json, os, statistics, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from chromium import Chromium, PageServer, find_chromium  # noqa: E402
from headless_session import CLOCK, Session, snapshot_png, to_typed  # noqa: E402
from jis_keys import key_for  # noqa: E402

BUILD = sys.argv[1] if len(sys.argv) > 1 and not sys.argv[1].startswith("-") else "build"
WEB = os.path.join(BUILD, "web")
# Absolute: the native drill runs in a folder of its own.
BIN = os.path.abspath(os.path.join(BUILD, "bin"))
LOADS = 7
KEYS = 100
# Each key goes to our page, then this later to the minimal page, then this later to ours again:
# each page gets a key every 100 ms or so, as a quick typist types. Keys closer than about two
# frames meet the frames of the last key still running, and wait for the next one at whatever
# phase the pace and the frame rate fall into; apart, each key's frame is run on demand.
KEY_GAP_MS = 50
HAND_OVERS = 8


def median(values):
    return statistics.median(values) if values else float("nan")


def percentile(values, p):
    return sorted(values)[min(len(values) - 1, len(values) * p // 100)] if values else float("nan")


# Each key from its keydown's time stamp (when the browser took it) to the next animation frame
# after the screen's canvas was drawn for it: the browser's present, as the window's figure ends at
# the X server's damage. And RETURN in the menu to the drill's first frame, timed from the key as
# the window's is. Watched from outside the page, through the canvas it draws on.
PRESENT_WATCH = """(() => {
    window.benchPresents = []; window.benchHandOvers = [];
    let key = null, handOverKey = null;
    addEventListener('keydown', e => {
        key = e.timeStamp;
        if (e.code === 'Enter' && rudatype.program() === 'rudo') handOverKey = e.timeStamp;
    }, {capture: true});
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        put.apply(this, args);
        if (this.canvas.id !== 'screen') return;
        if (key !== null) {
            const from = key;
            key = null;
            requestAnimationFrame(() => benchPresents.push(performance.now() - from));
        }
        if (handOverKey !== null && rudatype.program() === 'ruda') {
            const from = handOverKey;
            handOverKey = null;
            requestAnimationFrame(() => benchHandOvers.push(performance.now() - from));
        }
    };
})()"""

# The page's floor: a canvas page that draws a character on keydown, timed the same way. It draws
# within the keydown, as our page does.
MINIMAL_PAGE = """(() => {
    document.body.innerHTML = '<canvas width=640 height=400></canvas>';
    const g = document.querySelector('canvas').getContext('2d', {alpha: false});
    g.font = '16px monospace';
    window.benchPresents = [];
    let n = 0;
    addEventListener('keydown', e => {
        const from = e.timeStamp;
        g.fillStyle = '#000080'; g.fillRect((n % 80) * 8, 0, 8, 16);
        g.fillStyle = '#ffffff'; g.fillText(e.key.slice(0, 1), (n++ % 80) * 8, 13);
        requestAnimationFrame(() => benchPresents.push(performance.now() - from));
    });
})()"""


PRESENTS = "new Promise(done => setTimeout(() => done([...benchPresents]), 200))"

# The drill asks for TAB with a star.
TAB_SHOWN = "★"
# The native drill's snapshot after the answers, which the page's canvas must match.
ANSWERED = "answered"


def drill_answers(folder):
    """The answers to the first KEYS questions of the drill the page is timed in (the letters of
    the left hand, the first lesson of menu page 頁二), as the native drill asks them headless on
    the page's clock, which makes the page ask the same. Its screen after them is snapshot
    ANSWERED in folder."""
    s = Session(os.path.join(BIN, "rudo"), [], folder, cwd=folder,
                settings={"RUDATYPE_KEYBOARD": "jis", "RUDATYPE_HISTORY": os.path.join(folder, "history.sqlite3")})
    s.send("wait 8", "key ROLLUP", "key RETURN")
    answers = []
    for i in range(KEYS):
        shown = s.snap("question%d" % i)[1].strip()
        answers.append("\t" if shown == TAB_SHOWN else to_typed(shown))
        s.send("key TAB" if answers[-1] == "\t" else "type " + answers[-1])
    s.snap(ANSWERED)
    s.process.terminate()
    s.process.wait()
    return answers


def presents_beside_minimal_page(browser, answers):
    """The answers typed into our page's drill and into the minimal page in a window of its own,
    in turn, neither waited for: each page's presents, one a key."""
    ours = browser.session
    minimal = browser.open_window()
    browser.evaluate(MINIMAL_PAGE)
    for session in (ours, minimal):
        browser.session = session
        browser.evaluate("benchPresents.length = 0")
    for i in range(KEYS):
        for session in (ours, minimal):
            browser.session = session
            code, shifted = key_for(answers[i])
            browser.key(code, ("ShiftLeft",) if shifted else (), wait=False)
            browser.evaluate("new Promise(done => setTimeout(done, %d))" % KEY_GAP_MS)
    presents = []
    for session, name in ((ours, "our page"), (minimal, "the minimal page")):
        browser.session = session
        presents.append(browser.evaluate(PRESENTS))
        if len(presents[-1]) != KEYS:
            raise RuntimeError("%s presented %d frames for %d keys" % (name, len(presents[-1]), KEYS))
    browser.session = ours
    return presents


def page_figures(folder):
    answers = drill_answers(folder)
    server = PageServer(WEB)
    browser = Chromium(deadline=60)
    try:
        url = server.url + "?scale=1&keyboard=jis&clock=%d" % CLOCK
        first_frames = []
        for _ in range(LOADS):
            browser.open(url)
            browser.wait_idle("the welcome panel")
            first_frames.append(browser.evaluate("rudatype.timing().firstFrameMs"))
        browser.evaluate("rudatype.advanceClock(8)")
        browser.wait_idle("the menu")
        # The drill's questions answered rightly, as the window's benchmark answers them.
        browser.evaluate(PRESENT_WATCH)
        browser.key("PageDown")
        browser.key("Enter")
        browser.wait_for("rudatype.program() === 'ruda' && rudatype.idle()", "the drill")
        browser.evaluate("benchHandOvers.length = 0")
        presents, minimal = presents_beside_minimal_page(browser, answers)
        browser.wait_idle("the drill to take the last key")
        if browser.canvas_rgb() != snapshot_png(folder, ANSWERED):
            raise RuntimeError("the page's drill did not show what the native one did after the same answers")
        keys = browser.evaluate("rudatype.timing().keyToCanvasMs")[-KEYS:]
        own = browser.evaluate("rudatype.timing().handlerToCanvasMs")[-KEYS:]
        browser.key("Escape")
        browser.key("Enter")
        browser.wait_for("rudatype.program() === 'rudo' && rudatype.idle()", "the menu")
        # RETURN on a lesson starts the drill; ESC ends it, RETURN on the results starts the menu.
        for _ in range(HAND_OVERS):
            browser.key("Enter")
            browser.wait_for("rudatype.program() === 'ruda' && rudatype.idle()", "the drill")
            browser.key("Escape")
            browser.key("Enter")
            browser.wait_for("rudatype.program() === 'rudo' && rudatype.idle()", "the menu")
        hand_overs = browser.evaluate("rudatype.timing().handOverMs")
        hand_overs_from_key = browser.evaluate("[...benchHandOvers]")
        if len(hand_overs_from_key) != HAND_OVERS:
            raise RuntimeError("%d hand-overs timed from the key for %d" % (len(hand_overs_from_key), HAND_OVERS))
        put_image = browser.evaluate("""(() => {
            const c = document.createElement('canvas'); c.width = 640; c.height = 400;
            const g = c.getContext('2d', {alpha: false}); const image = new ImageData(640, 400);
            const times = [];
            for (let batch = 0; batch < 21; ++batch) {
                const start = performance.now();
                for (let i = 0; i < 20; ++i) { image.data[i] = batch; g.putImageData(image, 0, 0); g.getImageData(0, 0, 1, 1); }
                times.push((performance.now() - start) / 20);
            }
            times.sort((a, b) => a - b);
            return times[10];
        })()""")
    finally:
        browser.close()
        server.close()
    return {"key_to_present": median(presents), "key_to_present_p95": percentile(presents, 95),
            "minimal_page": median(minimal), "minimal_page_p95": percentile(minimal, 95),
            "menu_to_drill_from_key": median(hand_overs_from_key),
            "cold_first_frame": first_frames[0], "warm_first_frame": median(first_frames[1:]),
            "key_to_canvas": median(keys), "key_to_canvas_p90": sorted(keys)[int(len(keys) * 0.9)],
            "handler_to_canvas": median(own),
            "menu_to_drill": median(hand_overs[0::2]), "drill_to_menu": median(hand_overs[1::2]),
            "put_image": put_image}


def page_bytes():
    """Each file's gzip size, by its path in the page's folder (the page's own scripts in page/)."""
    sizes = {}
    for folder, _, names in sorted(os.walk(WEB)):
        for name in sorted(names):
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                sizes[os.path.relpath(path, WEB)] = len(gzip.compress(f.read(), 9))
    return sizes


def window_figures():
    """window_bench's medians of the drill's key to frame presented and of rudo to ruda's first
    frame, in ms, read from its JSON file (its standard output ends with a summary in words)."""
    bench = os.path.join(BUILD, "bench", "window_bench")
    if not os.path.exists(bench):
        return None
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "window.json")
        # Not through pipes: a program the benchmark left behind would hold them open.
        run = subprocess.run([bench, "--benchmark_out_format=json", "--benchmark_out=" + out,
                              "--benchmark_filter=KeyToPresent_Interleaved|HandOver_RudoToRuda"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
        if run.returncode != 0 or not os.path.exists(out):
            return None
        with open(out) as f:
            benchmarks = json.load(f)["benchmarks"]
    figures = {}
    for b in benchmarks:
        if "KeyToPresent_Interleaved" in b["name"]:
            figures["key_to_frame"] = b["median_ms"]
        elif "HandOver_RudoToRuda" in b["name"]:
            figures["hand_over"] = b["median_ms"]
    return figures


def main():
    if not find_chromium() or not os.path.exists(os.path.join(WEB, "index.html")):
        print("web_bench: needs chromium on PATH and the page in %s (make web)" % WEB)
        return 1
    if not os.path.exists(os.path.join(BIN, "rudo")):
        print("web_bench: needs the native programs in %s (make build), which tell the drill's questions" % BIN)
        return 1
    with tempfile.TemporaryDirectory() as folder:
        page = page_figures(folder)
    sizes = page_bytes()
    window = window_figures() or {}
    native = lambda key: "%8.2f ms" % window[key] if key in window else "  (no window back end)"
    print("%-44s %12s   %s" % ("figure", "page", "beside it, in the same run"))
    print("%-44s %9.1f ms   aim < 500 ms" % ("page load to first frame, fresh profile", page["cold_first_frame"]))
    print("%-44s %9.1f ms" % ("page load to first frame, reloaded", page["warm_first_frame"]))
    print("%-44s %9.2f ms   window key to frame presented %s; a bare putImageData %.2f ms; aim < 2 ms" % (
        "key to canvas drawn (median)", page["key_to_canvas"], native("key_to_frame"), page["put_image"]))
    print("%-44s %9.2f ms" % ("key to canvas drawn (90th percentile)", page["key_to_canvas_p90"]))
    print("%-44s %9.2f ms   (the page's own part: program, compose, draw)" % (
        "key handler to canvas drawn (median)", page["handler_to_canvas"]))
    print("%-44s %9.1f ms   window exec to first frame %s; aim < 100 ms" % (
        "hand-over rudo to the drill's first frame", page["menu_to_drill"], native("hand_over")))
    print("%-44s %9.1f ms" % ("hand-over ruda to the menu's first frame", page["drill_to_menu"]))
    print("%-44s %9.2f ms   a minimal canvas page %.2f ms: %.2f x (aim <= 1.5); p95 %.2f ms / %.2f ms" % (
        "key to the browser's present (median)", page["key_to_present"], page["minimal_page"],
        page["key_to_present"] / page["minimal_page"], page["key_to_present_p95"], page["minimal_page_p95"]))
    print("%-44s %9.1f ms" % ("hand-over RETURN to the drill's first present", page["menu_to_drill_from_key"]))
    total = sum(sizes.values())
    print("%-44s %9d B    aim < 2 MB (%s)" % ("the whole page, gzip", total,
                                            ", ".join("%s %d" % item for item in sizes.items())))
    if "--figures" in sys.argv:
        write_figures(sys.argv[sys.argv.index("--figures") + 1], page, window, total)
    return 0


def write_figures(folder, page, window, total):
    """The figures as make bench keeps every benchmark's (web_bench.json), for docs/benchmarks.md."""
    entry = lambda name, ms, **beside: dict(name=name, real_time=ms, time_unit="ms", **beside)
    benchmarks = [
        entry("page_key_to_present", page["key_to_present"], p95_ms=page["key_to_present_p95"],
              minimal_page_ms=page["minimal_page"], minimal_page_p95_ms=page["minimal_page_p95"],
              x_minimal_page=page["key_to_present"] / page["minimal_page"]),
        entry("page_hand_over_from_key", page["menu_to_drill_from_key"],
              **({"window_ms": window["hand_over"]} if "hand_over" in window else {})),
        entry("page_first_frame_fresh", page["cold_first_frame"], reloaded_ms=page["warm_first_frame"]),
        dict(name="page_bytes_gzip", real_time=total / 1e6, time_unit="MB"),
    ]
    with open(os.path.join(folder, "web_bench.json"), "w") as f:
        json.dump({"benchmarks": benchmarks}, f)


if __name__ == "__main__":
    sys.exit(main())
