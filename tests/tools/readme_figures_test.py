#!/usr/bin/env python3
"""The README's speed section quotes no figure that docs/benchmarks.md (written by `make bench`)
does not hold: a figure copied by hand goes stale with the next change, one written from the run
cannot.

Usage: readme_figures_test.py SOURCE_FOLDER. Also checks its own figure finder on a few lines.
"""
import os
import re
import sys

# A measured figure: a ratio (0.78 ×), a time, a size or a count of instructions. A dimension
# (640 × 400) is no ratio: a number follows its ×.
NUMBER = r"\d[\d,]*(?:\.\d+)?"
FIGURE = re.compile(
    r"(?<![\w.])(" + NUMBER + r")(?:\s*[–-]\s*" + NUMBER + r")?\s*"
    r"(×(?!\s*\d)|x(?=\s)(?!\s*\d)|µs\b|ms\b|s\b|ns\b|kB\b|MB\b|bytes\b|B\b|instructions\b)")


def speed_section(readme):
    """The README from its "## Speed" heading to the next heading of that level."""
    start = readme.find("\n## Speed")
    if start < 0:
        return ""
    end = readme.find("\n## ", start + 1)
    return readme[start:end if end >= 0 else len(readme)]


def figures_in(text):
    return [m.group(0) for m in FIGURE.finditer(text)]


def check_finder():
    cases = [
        ("composing one 640 × 400 frame: 2.8–2.9 × a memcpy", ["2.8–2.9 ×"]),
        ("| window: key to frame | the bare SDL program | 0.78 × | ≤ 0.5 × | no |", ["0.78 ×", "0.5 ×"]),
        ("59–61 µs, 1.1 ms, 3.8 kB, 46,000 instructions", ["59–61 µs", "1.1 ms", "3.8 kB", "46,000 instructions"]),
        ("in a pseudo-terminal of 80 × 25, keys 2 and 150 apart", []),
    ]
    failures = 0
    for text, expected in cases:
        found = figures_in(text)
        if found != expected:
            print("figure finder: %r gave %r, expected %r" % (text, found, expected))
            failures += 1
    return failures


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "."
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        speed = speed_section(f.read())
    with open(os.path.join(source, "docs", "benchmarks.md"), encoding="utf-8") as f:
        page = f.read()
    failures = check_finder()
    if not speed:
        print("README.md has no speed section")
        failures += 1
    # Held as a figure of its own: "0.42 ×" is not held by "10.42 ×".
    stale = [figure for figure in figures_in(speed) if not re.search(r"(?<![\d.,])" + re.escape(figure), page)]
    for figure in stale:
        print("README.md quotes %r, which docs/benchmarks.md does not hold: let `make bench` write it" % figure)
    failures += len(stale)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
