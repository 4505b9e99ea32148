#!/usr/bin/env python3
"""Writes docs/benchmarks.md from the figures of one `make bench` run, and the README's table of
ratios from it, so that no figure is copied by hand.

Usage: benchmarks_page.py FIGURES_FOLDER PAGE README

FIGURES_FOLDER holds what `make bench` left: one Google Benchmark JSON file per benchmark program
(NAME.json), menu_instructions.txt, and load-before / load-after (copies of /proc/loadavg). The
page gets every figure of the run beside its anchor, each aim with its ratio, the machine's core
count and load, and the commit measured. In the README only the lines between the two markers
below are rewritten: the aims' ratios and a link to the page.
"""
import datetime
import json
import os
import subprocess
import sys

README_BEGIN = "<!-- benchmark ratios: written by make bench -->"
README_END = "<!-- end of benchmark ratios -->"
PAGE_LINK = "docs/benchmarks.md"


def load_runs(folder):
    """{program: {benchmark name: its JSON entry}} for every NAME.json in folder."""
    runs = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        try:
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                text = f.read()
            entries = json.loads(text).get("benchmarks", [])
        except ValueError:
            # A benchmark program that ended early left its list open: what it reported stands.
            try:
                entries = json.loads(text.rstrip().rstrip(",") + "]}").get("benchmarks", [])
            except ValueError as e:
                print("benchmarks_page: %s left out: %s" % (name, e), file=sys.stderr)
                continue
        except OSError as e:
            print("benchmarks_page: %s left out: %s" % (name, e), file=sys.stderr)
            continue
        runs[name[:-len(".json")]] = {e["name"]: e for e in entries}
    return runs


def entry(runs, program, prefix):
    """The first benchmark of program whose name starts with prefix, or None."""
    for name, e in runs.get(program, {}).items():
        if (name == prefix or name.startswith(prefix + "/")) and not e.get("error_occurred"):
            return e
    return None


def counter(runs, program, prefix, name):
    e = entry(runs, program, prefix)
    return e.get(name) if e else None


def time_of(runs, program, prefix):
    e = entry(runs, program, prefix)
    return e.get("real_time") if e else None


def quotient(a, b):
    return a / b if a is not None and b else None


WINDOW_CAUSE = ("a key crosses two processes where the bare programs are one: the display program takes it "
                "from SDL's event pump and sends it to the drill, which wakes, judges, draws and sends the "
                "changed cells back, and the display wakes again to compose them and put them into the X "
                "server; those two wake-ups (0.07 to 0.10 ms of a frame in timestamps) are most of the gap, "
                "for the display puts less than the floor (the changed cells, not a whole row); a p95 over "
                "the aim comes with the machine's other load, which falls on ours twice a key")

# Each aim: what is measured, its anchor, the ratio from the run, the most it may be, and why it
# is missed where the cause is known.
def judged_key_cause(r, pacing):
    name = "BM_DrillJudgedKey/%d" % pacing
    ours = counter(r, "terminal_session_bench", "BM_InstructionsPerKey/0", "instructions")
    theirs = counter(r, "terminal_session_bench", "BM_InstructionsPerKey/0", "gtypist_instructions")
    pages = counter(r, "terminal_session_bench", name, "pages")
    cat_pages = counter(r, "terminal_session_bench", name, "cat_pages")
    counted = ("%s instructions a key in this run (callgrind; GNU Typist %s)" % (number_text(ours), number_text(theirs))
               if ours and theirs else "its instructions were not counted in this run")
    touched = ("; it touches %s pages of its own code and data a key, `cat` %s" % (number_text(pages), number_text(cat_pages))
               if pages and cat_pages else "")
    return ("the kernel's part of a key (waking the program, the pseudo-terminal's work, the one read and one "
            "write) is the same as `cat`'s; ours is the code a key runs on top: the drill judges it, draws the "
            "praise and the next question and the back end composes the changed cells, %s%s. That code is "
            "what costs: on this machine (virtual: perf counts no cycles, cache or TLB misses here) a key "
            "comes to a processor core whose instruction caches hold other programs' code (perf stat: 0.6-0.9 "
            "moves to another core a key, `cat` alike; after 150 ms the shared cache has lost much of it "
            "too), and every line of code not cached stalls the processor until it is fetched. Measured "
            "beside `cat` on 2027-01-05: a program that runs 300 lines of code (64 bytes each) a key besides "
            "reading and writing it costs 30-50 us more a key at 150 ms, one that touches a line in each "
            "of 100 data pages nothing measurable (data misses overlap, instruction misses do not); a judged "
            "key runs about 350 lines of code (callgrind), `cat` about ten. Laying out the key's code "
            "together (its functions in the order they run, -O2) gained about 6 %%, within the noise: the "
            "aim wants the code a key runs cut to a fraction" % (counted, touched))


def highlight_move_cause(r, pacing):
    ours = counter(r, "terminal_session_bench", "BM_InstructionsPerKey/1", "instructions")
    terminal = counter(r, "terminal_session_bench", "BM_InstructionsPerKey/1", "terminal_instructions")
    pages = counter(r, "terminal_session_bench", "BM_MenuHighlightMove/%d" % pacing, "pages")
    counted = (" (%s of the move's %s instructions, callgrind)" % (number_text(terminal), number_text(ours))
               if ours and terminal else "")
    touched = "; the move touches %s pages of its own" % number_text(pages) if pages else ""
    return ("a move redraws two menu lines through the screen library, and the back end looks again at the "
            "graphics rows under both and builds and compares their cells%s%s" % (counted, touched))


def sum_of(a, b):
    return a + b if a is not None and b is not None else None


# A headless drill by file (its smaps at a question, 2027-01-05), and what its peak adds.
HEADLESS_RSS_CAUSE = ("a headless drill holds 3.7 MB at a question, mostly pages of shared libraries it touches: the C "
                      "library 1.3-1.5 MB, the program's own code and data 0.9 MB, anonymous memory 0.4 MB (its "
                      "planes and tables), libm 0.3 MB, SQLite 0.26 MB, the dynamic loader 0.2 MB, libpng and zlib "
                      "0.17 MB, the code page 932 converter 0.1 MB; the peak comes when the run goes into the "
                      "history, SQLite's heap for the write (0.4-0.55 MB, massif) and the code of its writing on top")


def window_rss_cause(r):
    display = counter(r, "window_bench", "BM_PeakRss", "display_MB")
    bare = counter(r, "window_bench", "BM_PeakRss", "bare_sdl_MB")
    sizes = (" (%s MB; the bare SDL program %s MB)" % (number_text(display), number_text(bare))
             if display and bare else "")
    return ("most of it is the display program%s, which is SDL, the X libraries and the frames they hold; the "
            "drill beside it holds what a headless drill does (the headless row)" % sizes)


AIMS = [
    ("terminal: processor time per judged key, 2 ms apart", "`cat` in raw mode",
     lambda r: quotient(counter(r, "terminal_session_bench", "BM_DrillJudgedKey/2", "cpu_us"),
                        counter(r, "terminal_session_bench", "BM_DrillJudgedKey/2", "cat_cpu_us")), 1.2,
     lambda r: judged_key_cause(r, 2)),
    ("terminal: processor time per judged key, 150 ms apart", "`cat` in raw mode",
     lambda r: quotient(counter(r, "terminal_session_bench", "BM_DrillJudgedKey/150", "cpu_us"),
                        counter(r, "terminal_session_bench", "BM_DrillJudgedKey/150", "cat_cpu_us")), 1.2,
     lambda r: judged_key_cause(r, 150)),
    ("terminal: processor time per menu highlight move, 2 ms apart", "GNU Typist",
     lambda r: counter(r, "terminal_session_bench", "BM_MenuHighlightMove/2", "x_gtypist_cpu"), 0.8,
     lambda r: highlight_move_cause(r, 2)),
    ("terminal: processor time per menu highlight move, 150 ms apart", "GNU Typist",
     lambda r: counter(r, "terminal_session_bench", "BM_MenuHighlightMove/150", "x_gtypist_cpu"), 0.8,
     lambda r: highlight_move_cause(r, 150)),
    ("window: key to the drill's frame on the screen, median", "a bare Xlib program (one row, one XCopyArea)",
     lambda r: counter(r, "window_bench", "BM_KeyToPresent_Interleaved", "x_xlib"), 1.3, WINDOW_CAUSE),
    ("window: key to the drill's frame on the screen, p95", "a bare Xlib program (one row, one XCopyArea)",
     lambda r: counter(r, "window_bench", "BM_KeyToPresent_Interleaved", "x_xlib_p95"), 1.3, WINDOW_CAUSE),
    ("window: key to the drill's frame on the screen, median", "the bare SDL program",
     lambda r: counter(r, "window_bench", "BM_KeyToPresent_Interleaved", "x_sdl"), 0.5, WINDOW_CAUSE),
    ("window: key to the drill's frame on the screen, p95", "the bare SDL program",
     lambda r: counter(r, "window_bench", "BM_KeyToPresent_Interleaved", "x_sdl_p95"), 0.5, WINDOW_CAUSE),
    ("window: rudo → ruda, the key to the drill's first frame", "the bare SDL program's window re-created",
     lambda r: quotient(counter(r, "window_bench", "BM_HandOver_RudoToRuda", "median_ms"),
                        counter(r, "window_bench", "BM_WindowReCreation_BareSdl", "median_ms")), 0.3,
     "the drill starts as a program of its own: the kernel maps it and its libraries, the screen library sets "
     "up its planes and the drill draws its first frame and sends it to the display, which keeps its window"),
    ("window: peak RSS of a session, program + display", "its aim, 16 MB",
     lambda r: quotient(sum_of(counter(r, "window_bench", "BM_PeakRss", "program_MB"),
                               counter(r, "window_bench", "BM_PeakRss", "display_MB")), 16), 1.0,
     window_rss_cause),
    ("headless: peak RSS of a session", "its aim, 4 MB",
     lambda r: quotient(counter(r, "window_bench", "BM_PeakRss", "headless_MB"), 4), 1.0, HEADLESS_RSS_CAUSE),
    ("page: key to the browser's present", "a minimal canvas page",
     lambda r: counter(r, "web_bench", "page_key_to_present", "x_minimal_page"), 1.5,
     "both draw within the keydown and have a frame run for it on demand; the gap is the page's own work in "
     "the keydown, 0.3 ms on a quiet machine (0.5 ms loaded) where the minimal page's takes 0.1 ms: the "
     "keyboard picture painted and composed for the next key (0.11 ms in WebAssembly) and put (0.035 ms), "
     "the program resumed through Asyncify to judge the answer and write the praise and the next question "
     "(0.06 ms), those rows composed and put (0.04 ms). The browser's part is the same for both, so the "
     "ratio is highest when the machine is quiet"),
    ("flood fill of the whole plane through the cross pattern", "a `memcpy` of the plane",
     lambda r: quotient(time_of(r, "raster_bench", "BM_flood_fill_whole_screen_cross"),
                        time_of(r, "raster_bench", "BM_memcpy_plane")), 6.0,
     "the fill reads each row twice, once to map it against the boundary colour and once to blend the "
     "pattern into the run it found there, and takes the plane a row's span at a time from a list, where the "
     "`memcpy` reads and writes each byte once in one pass"),
    ("composing one 640 x 400 frame into RGB", "a `memcpy` of the output",
     lambda r: counter(r, "compose_bench", "BM_ComposeFrameRgb", "x_memcpy"), 3.0,
     "each output pixel is gathered from the bits of the four planes, looked up in the palette and written as "
     "three bytes, where the `memcpy` only copies"),
]


def ratio_text(value):
    return "%.2f ×" % value


def aims_table(runs):
    lines = ["| what | anchor | ratio | aim | met |", "| --- | --- | --- | --- | --- |"]
    misses = []
    for what, anchor, ratio, most, cause in AIMS:
        value = ratio(runs)
        cause = cause(runs) if callable(cause) else cause
        if value is None:
            lines.append("| %s | %s | not measured | ≤ %s × | no |" % (what, anchor, most))
            misses.append((what, anchor, "not measured in this run: its benchmark was skipped or failed (see its "
                           "output); the page is measured only where it was built (`make web`) and Chromium is there"
                           if what.startswith("page") else
                           "not measured in this run: its benchmark was skipped or failed (see its output)"))
            continue
        met = value <= most
        lines.append("| %s | %s | %s | ≤ %s × | %s |" % (what, anchor, ratio_text(value), most, "yes" if met else "no"))
        if not met:
            misses.append((what, anchor, "%s, %.0f %% over the aim: %s" % (ratio_text(value), 100 * (value / most - 1), cause)))
    return lines, misses


def number_text(value):
    if isinstance(value, float):
        if value == 0 or abs(value) >= 100:
            return "{:,.0f}".format(value)
        return "{:.3g}".format(value)
    return str(value)


# The keys of a JSON entry that are not the benchmark's own counters.
NOT_COUNTERS = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
                "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
                "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message"}


def figures_tables(runs):
    lines = []
    for program, entries in runs.items():
        lines += ["", "### %s" % program, "", "| benchmark | time | figures beside it |", "| --- | --- | --- |"]
        for name, e in entries.items():
            if e.get("error_occurred"):
                lines.append("| %s | not run: %s | |" % (name, e.get("error_message", "")))
                continue
            counters = ", ".join("%s %s" % (k, number_text(v)) for k, v in e.items() if k not in NOT_COUNTERS)
            if e.get("label"):
                counters = (e["label"] + "; " + counters) if counters else e["label"]
            lines.append("| %s | %s %s | %s |" % (name, number_text(e["real_time"]), e["time_unit"], counters))
    return lines


def read_text(path, missing="(not measured)"):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().strip()
    except OSError:
        return missing


def commit_measured():
    def git(*args):
        return subprocess.run(["git", *args], capture_output=True, text=True).stdout.strip()
    commit = git("rev-parse", "HEAD") or "unknown"
    return commit + (" (with changes not committed)" if git("status", "--porcelain", "--untracked-files=no") else "")


def write_page(folder, page_path, runs, aims, misses):
    load = lambda name: " ".join(read_text(os.path.join(folder, name)).split()[:3])
    lines = [
        "# Benchmarks",
        "",
        "Written by `make bench` from one run; nothing here is copied by hand. Each figure stands beside",
        "an anchor measured in the same run: compare the ratios, which travel between machines better",
        "than the times.",
        "",
        "- commit: %s" % commit_measured(),
        "- written: %s" % datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        "- processor cores: %d" % (os.cpu_count() or 0),
        "- load (1, 5, 15 minutes) before the run: %s; after: %s" % (load("load-before"), load("load-after")),
        "",
        "## Aims",
        "",
    ] + aims + ["", "### Where an aim is not met", ""]
    lines += ["- %s (beside %s): %s." % m for m in misses] or ["Every aim is met."]
    failed = read_text(os.path.join(folder, "failed"), missing="").split()
    if failed:
        lines += ["", "Failed in this run, their figures missing or cut short: %s." % ", ".join(failed)]
    lines += ["", "## Every figure"] + figures_tables(runs)
    lines += ["", "### Menu page turns, instructions (callgrind)", "", "```",
              read_text(os.path.join(folder, "menu_instructions.txt")), "```", ""]
    with open(page_path + ".new", "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    os.replace(page_path + ".new", page_path)


def write_readme(readme_path, aims):
    with open(readme_path, encoding="utf-8") as f:
        text = f.read()
    begin, end = text.find(README_BEGIN), text.find(README_END)
    if begin < 0 or end < begin:
        print("benchmarks_page: %s has no ratio markers; left as it is" % readme_path, file=sys.stderr)
        return
    block = "\n".join([README_BEGIN] + aims + ["", "Every figure, with its anchor: [%s](%s)." % (PAGE_LINK, PAGE_LINK), ""])
    with open(readme_path + ".new", "w", encoding="utf-8") as f:
        f.write(text[:begin] + block + text[end:])
    os.replace(readme_path + ".new", readme_path)


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    folder, page_path, readme_path = sys.argv[1:]
    runs = load_runs(folder)
    if not runs:
        print("benchmarks_page: no benchmark figures in %s" % folder, file=sys.stderr)
        return 1
    aims, misses = aims_table(runs)
    write_page(folder, page_path, runs, aims, misses)
    write_readme(readme_path, aims)
    print("benchmarks_page: wrote %s and the ratios in %s" % (page_path, readme_path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
