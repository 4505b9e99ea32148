#!/usr/bin/env python3
"""Instructions of every menu page turn, counted by callgrind, beside those of composing one frame
(the work every key ends in) counted in the same run. Aim: every page turn within 250,000
instructions.

The menu's own page loop runs in the benchmark program over every turn there is (ROLL UP round
all the pages, then ROLL DOWN round them); callgrind dumps its count each time a key is read, so
the count between two key reads is one turn: the old page erased, the tabs changed, the new page
drawn and its highlight. The frame composed is counted in a run of its own (on one page); as
composing the whole frame does about the same work on every page, each turn is also given with it
added: what the key costs.

Usage: menu_instructions.py MENU_BENCH [--each]. --each prints every turn as well. Says so and
ends when valgrind is not installed."""
import glob, os, re, shutil, subprocess, sys, tempfile

AIM = 250_000
KINDS = ("within a section", "across sections", "across sections, tabs removed")


def callgrind(bench, mode, folder, options):
    out_file = os.path.join(folder, mode.strip("-"))
    out = subprocess.run(["valgrind", "--tool=callgrind", "--dump-instr=no", "--callgrind-out-file=" + out_file]
                         + options + [bench, mode], capture_output=True, text=True, timeout=600)
    if out.returncode != 0:
        sys.exit("menu_instructions: %s failed under callgrind:\n%s" % (mode, out.stderr[-2000:]))
    return out, out_file


def totals(path):
    with open(path) as f:
        for line in f:
            if line.startswith("totals:"):
                return int(line.split()[1])
    sys.exit("menu_instructions: no totals in " + path)


def page_turns(bench, folder):
    """(from, to, kind, instructions) of each turn, in the order the loop made them."""
    out, out_file = callgrind(bench, "--count-page-loop", folder, ["--dump-before=*platform_read_key*"])
    turns = [line.split(" ", 3)[1:] for line in out.stdout.splitlines() if line.startswith("turn ")]
    # Dump 1 holds the start-up up to the first key read; dump k + 1 the turn that key k made.
    dumps = sorted(glob.glob(out_file + ".*"), key=lambda p: int(p.rsplit(".", 1)[1]))
    if len(dumps) != len(turns) + 1:
        sys.exit("menu_instructions: %d turns but %d key reads counted" % (len(turns), len(dumps)))
    return [(int(a), int(b), kind, totals(dump)) for (a, b, kind), dump in zip(turns, dumps[1:])]


def compose_instructions(bench, folder):
    out, out_file = callgrind(bench, "--count-composes", folder, ["--toggle-collect=*counted_composes*"])
    runs = re.search(r"(\d+) runs each", out.stdout)
    if not runs:
        sys.exit("menu_instructions: the compose count gave no runs")
    return totals(out_file) / int(runs.group(1))


def main():
    if not shutil.which("valgrind"):
        print("menu_instructions: valgrind is not installed; no instruction counts")
        return
    folder = tempfile.mkdtemp(prefix="menu-instructions-")
    try:
        turns = page_turns(sys.argv[1], folder)
        anchor = compose_instructions(sys.argv[1], folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if "--each" in sys.argv[2:]:
        for a, b, kind, count in turns:
            print("  page %2d -> %2d  %-30s %9d" % (a, b, kind, count))
    for kind in KINDS:
        of_kind = [t for t in turns if t[2] == kind]
        if not of_kind:
            continue
        low, high = min(t[3] for t in of_kind), max(t[3] for t in of_kind)
        worst = max(of_kind, key=lambda t: t[3])
        print("page turn %-30s %7d-%7d instructions  %4.2f-%4.2f x a frame composed  (%d turns, most %d -> %d;"
              " aim: %d, %s)" % (kind, low, high, low / anchor, high / anchor, len(of_kind), worst[0], worst[1], AIM,
                                 "met" if high <= AIM else "not met"))
        # Every key ends in a frame composed: the turn and the frame together are what the key costs.
        print("  with the frame composed %-22s %7.0f-%7.0f instructions" % (kind, low + anchor, high + anchor))
    print("%-40s %7.0f instructions  (the anchor)" % ("frame composed", anchor))


main()
