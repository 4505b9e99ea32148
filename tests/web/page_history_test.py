#!/usr/bin/env python3
"""The learner's history in the page: a plain-RETURN drill with a wrong and a right answer played
in the page in headless Chromium, and another left in the middle by leaving the page, must both be
in the history the page offers for download, row for row what `rireki --csv` writes for the same
two drills played by the native programs headless (the answer times aside, which are the
machine's). The history survives a reload of the page, and a run is in it once.

Usage: page_history_test.py WEB_DIR BIN_DIR, with RUDATYPE_HISTORY_PROBE the system's history
reader. Exits 77 (skipped) with a line starting "SKIP:" when no chromium or no page was built."""

import os
import signal
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from browser_page import SKIPPED, page_testable  # noqa: E402
from chromium import Chromium, PageServer, find_chromium  # noqa: E402
from headless_session import CLOCK, Session, fail, to_typed  # noqa: E402
from page_test import KEYBOARD_PICTURE, Road, page_steps, wrong_answer_for  # noqa: E402
import subprocess  # noqa: E402

WEB_DIR, BIN_DIR = sys.argv[1], sys.argv[2]
HEADER = "started,program,lesson,layout,character,asked,right,right_ms,seconds,keys"
RIGHT_MS = HEADER.split(",").index("right_ms")


def native_drills(folder):
    """The two drills through the native programs headless, into a history of their own: the key
    steps of each and the history's CSV."""
    history = os.path.join(folder, "history.sqlite3")
    settings = dict(KEYBOARD_PICTURE, RUDATYPE_HISTORY=history)
    played = os.path.join(folder, "played")
    os.mkdir(played)
    s = Session(os.path.join(BIN_DIR, "rudo"), [], played, cwd=played, settings=settings)
    road = Road(s)
    road.wait(8)
    road.key("ROLLUP")
    road.key("RETURN")
    question = road.snap("question")[1].strip()
    road.type(wrong_answer_for(to_typed(question)))
    road.type(to_typed(question))
    road.wait(95)
    road.key("ESC")
    road.key("RETURN")
    road.snap("menu-again")
    road.key("ESC")
    s.finish()
    played_steps = road.steps

    left = os.path.join(folder, "left")
    os.mkdir(left)
    s = Session(os.path.join(BIN_DIR, "rudo"), [], left, cwd=left, settings=settings)
    road = Road(s)
    road.wait(8)
    road.key("ROLLUP")
    road.key("RETURN")
    question = road.snap("left-question")[1].strip()
    road.type(to_typed(question))
    road.wait(7)
    road.snap("left-before")
    s.process.send_signal(signal.SIGTERM)
    s.finish()
    csv = subprocess.run([os.environ["RUDATYPE_HISTORY_PROBE"], "csv", history], check=True,
                         capture_output=True).stdout.decode()
    return played_steps, road.steps, csv


def keys_only(steps):
    return [step for step in steps if step[0] != "compare"]


def rows_without_times(csv):
    """The rows, each with its answer time taken out; fails on a time that cannot be one."""
    lines = csv.split("\n")
    if lines[0] != HEADER or lines[-1] != "":
        fail("not the history's CSV (header, rows each ended by a line end):\n" + csv)
    rows = []
    for line in lines[1:-1]:
        fields = line.split(",")
        ms = fields.pop(RIGHT_MS)
        right = int(fields[RIGHT_MS - 1])
        if not ms.isdigit() or (right == 0 and ms != "0"):
            fail("%r is no answer time for %d right answers: %s" % (ms, right, line))
        rows.append(fields)
    return rows


def check_history(browser, expected, what):
    browser.wait_for("rudatype.runs() === 2 && rudatype.filesSettled()", "two runs in the page's history " + what)
    csv = browser.download("download-history", "history.csv").decode("utf-8")
    if rows_without_times(csv) != expected:
        fail("the history downloaded %s is not the native one:\n%s" % (what, csv))


def main():
    if not page_testable(WEB_DIR, find_chromium(), "chromium", "chromium"):
        return SKIPPED
    with tempfile.TemporaryDirectory() as folder:
        played, left, native = native_drills(folder)
        expected = rows_without_times(native)
        # The question answered wrong and then right: asked twice, right once, two keys.
        if ["2", "1", "95", "2"] not in [row[5:] for row in expected]:
            fail("the native history does not hold the drill's exact counts:\n" + native)
        server = PageServer(WEB_DIR)
        browser = None
        try:
            browser = Chromium(window=(1000, 900))
            url = server.url + "?scale=1&keyboard=jis&clock=%d" % CLOCK
            browser.open(url)
            page_steps(browser, keys_only(played), folder)
            browser.wait_for("rudatype.ended() && rudatype.ended().name === 'rudo'", "the menu to end after ESC")
            browser.open(url)
            page_steps(browser, keys_only(left), folder)
            browser.wait_idle("the drill before the page is left")
            browser.navigate("about:blank")
            browser.open(url)
            check_history(browser, expected, "after the page was left during a drill")
            browser.open(url)
            check_history(browser, expected, "after a reload")
        finally:
            if browser:
                browser.close()
            server.close()
    print("the page's history holds both drills, as the native history does")
    return 0


if __name__ == "__main__":
    sys.exit(main())
