#!/usr/bin/env python3
"""Instructions of a menu page turn, counted by callgrind, beside those of composing one frame
(the work every key ends in) counted in the same run. Aim: a page turn within 250,000
instructions.

Usage: menu_instructions.py MENU_BENCH. Says so and ends when valgrind is not installed."""
import os, re, shutil, subprocess, sys, tempfile

AIM = 250_000
COUNTED = (("page turn within a section", "counted_page_turns_within_section"),
           ("page turn across sections", "counted_page_turns_across_sections"),
           ("frame composed (the anchor)", "counted_composes"))


def instructions(bench, function, folder):
    """Instructions per run of the function, from callgrind counting in it alone."""
    out = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + os.path.join(folder, function),
                          "--toggle-collect=*" + function + "*", bench, "--count-instructions"],
                         capture_output=True, text=True, timeout=600)
    collected = re.search(r"Collected : (\d+)", out.stderr)
    runs = re.search(r"(\d+) runs each", out.stdout)
    if not collected or not runs:
        sys.exit("menu_instructions: callgrind gave no count for %s:\n%s" % (function, out.stderr[-2000:]))
    return int(collected.group(1)) / int(runs.group(1))


def main():
    if not shutil.which("valgrind"):
        print("menu_instructions: valgrind is not installed; no instruction counts")
        return
    folder = tempfile.mkdtemp(prefix="menu-instructions-")
    try:
        counts = {name: instructions(sys.argv[1], function, folder) for name, function in COUNTED}
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    anchor = counts[COUNTED[-1][0]]
    for name, _ in COUNTED:
        line = "%-30s %9.0f instructions  %5.2f x a frame composed" % (name, counts[name], counts[name] / anchor)
        if name.startswith("page turn"):
            line += "  (aim: %d, %s)" % (AIM, "met" if counts[name] <= AIM else "not met")
        print(line)


main()
