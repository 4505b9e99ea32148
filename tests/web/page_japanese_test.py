#!/usr/bin/env python3
"""The page for a browser whose language is Japanese: the key legend and the controls in Japanese,
the menu on the screen as in any other language; and in English for a browser that prefers
English.

Usage: page_japanese_test.py WEB_DIR BIN_DIR. Exits 77 (skipped) with a line starting "SKIP:"
when no chromium or no page was built."""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from browser_page import SKIPPED, page_testable  # noqa: E402
from chromium import Chromium, PageServer, find_chromium  # noqa: E402
from headless_session import fail  # noqa: E402

WEB_DIR = sys.argv[1]

SHOWN = """JSON.stringify({
  lang: document.documentElement.lang,
  here: document.querySelector('#legend .here').textContent,
  lesson: document.querySelector('#keys p').textContent,
  download: document.getElementById('download').textContent,
  runs: document.getElementById('history-runs').textContent,
  label: document.getElementById('legend').getAttribute('aria-label'),
})"""


def shown_in(browser, server, languages):
    script = browser.call("Page.addScriptToEvaluateOnNewDocument",
                          source="Object.defineProperty(navigator, 'languages', {get: () => %s});" % languages)["identifier"]
    try:
        browser.open(server.url)
        browser.wait_idle("the welcome panel")
        return json.loads(browser.evaluate(SHOWN))
    finally:
        browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)


def main():
    if not page_testable(WEB_DIR, find_chromium(), "chromium", "chromium"):
        return SKIPPED
    server = PageServer(WEB_DIR)
    browser = Chromium()
    try:
        japanese = shown_in(browser, server, '["ja-JP", "en-US"]')
        expected = {"lang": "ja", "here": "このキーボードで", "download": "ダウンロード", "runs": "0 回を保存"}
        for name, text in expected.items():
            if japanese[name] != text:
                fail("in Japanese %s should be %r, not %r" % (name, text, japanese[name]))
        if "練習時間" not in japanese["lesson"] or "PC-98 のキー" not in japanese["label"]:
            fail("the legend's sentence and label should be Japanese: %r" % japanese)
        english = shown_in(browser, server, '["en-US", "ja"]')
        if english["here"] != "on this keyboard" or english["runs"] != "0 runs kept":
            fail("a browser that prefers English should get the English legend: %r" % english)
    finally:
        browser.close()
        server.close()
    print("the page's legend in Japanese for a Japanese browser, in English otherwise")
    return 0


if __name__ == "__main__":
    sys.exit(main())
