#!/usr/bin/env python3
"""The page test's roads (page_test.py) in headless Firefox: the same keys by KeyboardEvent.code,
the canvas and the keyboard picture compared with the same headless snapshots, the records kept,
downloaded and loaded back. Firefox's key actions cannot send the カタカナ/ひらがな key, so the kana
lock is turned by F12 there.

Usage: page_firefox_test.py WEB_DIR BIN_DIR. Exits 77 (skipped) with a line starting "SKIP:"
when no firefox or no page was built."""

import sys

from browser_page import SKIPPED, page_testable
from firefox import Firefox, find_firefox
from page_test import WEB_DIR, check_page


def main():
    if not page_testable(WEB_DIR, find_firefox(), "firefox", "firefox-esr"):
        return SKIPPED
    check_page(lambda: Firefox(window=(1000, 900)), codes={"KanaMode": "F12"})
    print("the page matched the headless snapshots in Firefox; its record survived a reload")
    return 0


if __name__ == "__main__":
    sys.exit(main())
