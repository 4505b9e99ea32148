#!/usr/bin/env python3
"""The page's scales in viewports of several sizes, without ?scale: the screen at the largest
whole scale that leaves room for the keyboard picture at scale 1 under it and the controls under
both; the picture at the screen's scale where that fits too, else smaller, centred under the
screen. A viewport with room for the screen at 2 and the picture at 1, but not both at 2, keeps
the screen at 2.

Usage: page_scale_test.py WEB_DIR BIN_DIR. Exits 77 (skipped) with a line starting "SKIP:" when
no chromium or no page was built."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from browser_page import SKIPPED, page_testable  # noqa: E402
from chromium import Chromium, PageServer, find_chromium  # noqa: E402
from headless_session import CLOCK, fail  # noqa: E402

WEB_DIR = sys.argv[1]
WIDTH = 1600
SCREEN_ROWS, PICTURE_ROWS = 400, 212

SHOWN = """(() => {
  const box = (id) => document.getElementById(id).getBoundingClientRect();
  const s = box("screen"), k = box("keyboard");
  return [s.width, s.height, k.width, k.height, s.left + s.width / 2 - (k.left + k.width / 2), k.top - s.bottom];
})()"""


def set_viewport(browser, height):
    browser.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=height, deviceScaleFactor=1, mobile=False)


def main():
    if not page_testable(WEB_DIR, find_chromium(), "chromium", "chromium"):
        return SKIPPED
    server = PageServer(WEB_DIR)
    browser = Chromium(window=(WIDTH, 1400))
    try:
        browser.open(server.url + "?keyboard=jis&clock=%d" % CLOCK)
        browser.wait_idle("the welcome panel")
        browser.wait_for("!document.getElementById('keyboard').hidden", "the keyboard picture")
        # The rows the page keeps for the controls under the pictures, as it counts them.
        below = browser.evaluate("document.getElementById('side').offsetHeight + 24")
        for room, screen_scale, picture_scale in ((2 * (SCREEN_ROWS + PICTURE_ROWS), 2, 2),
                                                  (2 * SCREEN_ROWS + PICTURE_ROWS, 2, 1),
                                                  (2 * (SCREEN_ROWS + PICTURE_ROWS) - 1, 2, 1),
                                                  (2 * SCREEN_ROWS + PICTURE_ROWS - 1, 1, 1)):
            set_viewport(browser, below + room)
            expected = [640 * screen_scale, SCREEN_ROWS * screen_scale, 640 * picture_scale,
                        PICTURE_ROWS * picture_scale, 0, 0]
            try:
                browser.wait_for("JSON.stringify(%s) === '%s'" % (SHOWN, str(expected).replace(" ", "")),
                                 "the scales %d and %d" % (screen_scale, picture_scale), deadline=10)
            except TimeoutError:
                fail("%d rows of room: the screen at %d and the picture at %d, centred under it, expected; "
                     "shown [screen w, h, picture w, h, centre offset, gap] %r"
                     % (room, screen_scale, picture_scale, browser.evaluate(SHOWN)))
            print("ok   %d rows of room: the screen at %d, the picture at %d, centred under it"
                  % (room, screen_scale, picture_scale))
    finally:
        browser.close()
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
