#!/usr/bin/env python3
"""The class server's teacher page in headless Chromium: the login form, the class at a glance
with each learner's figures, sorting by a column, one learner's runs and rireki's summary of
them, the class's accuracy on a keyboard picture; the session cookie is
HttpOnly (the page's script cannot read it), and a learner's chosen name is shown as text.

Usage: class_teacher_page_test.py WEB_DIR BIN_DIR. Exits 77 (skipped) with a line starting
"SKIP:" when there is no chromium."""

import json, os, socket, subprocess, sys, tempfile, urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from browser_page import SKIPPED  # noqa: E402
from chromium import Chromium, find_chromium  # noqa: E402
from headless_session import fail  # noqa: E402

BIN = os.path.abspath(sys.argv[2])
CLASS = os.path.join(BIN, "rudatype-class")
CLASS_NAME = "4年2組"
TRICKY = "<b>ken</b>"  # shown as these characters, never as markup


def post(port, path, fields, token=None):
    request = urllib.request.Request("http://127.0.0.1:%d%s" % (port, path), data=fields.encode(), method="POST")
    if token:
        request.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.loads(answer.read().decode())


def run(n, right):
    """A run of the ten digits (as the history names them, full-width) asked 10 times each, right
    times right, one minute long."""
    return json.dumps({"id": "%032x" % n, "started_utc": 1767600000 + n, "utc_offset_minutes": 540,
                       "program": "ruda", "lesson": "c", "layout": "JIS", "seconds": 60, "keys": 100,
                       "characters": [{"character": chr(0xFF10 + d), "asked": 10, "right": right, "right_ms": 500 * right,
                                       "instead": {"x": 10 - right} if right < 10 else {}} for d in range(10)]})


def main():
    if not find_chromium():
        print("SKIP: no chromium on PATH")
        sys.exit(SKIPPED)
    with tempfile.TemporaryDirectory(prefix="class-page-") as work:
        database = os.path.join(work, "class.sqlite3")
        made = subprocess.run([CLASS, "add-class", CLASS_NAME, "--database", database], capture_output=True,
                              timeout=30).stdout.decode().splitlines()
        code, password = made[0].split(": ")[1], made[1].split(": ")[1]
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        server = subprocess.Popen([CLASS, "serve", "--database", database, "--listen", "127.0.0.1:%d" % port,
                                   "--page", ""], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        browser = None
        try:
            if "listening" not in server.stdout.readline().decode():
                fail("the server did not start")
            for n, (learner, right) in enumerate([("hana", 9), (TRICKY, 6)]):
                token = post(port, "/join/" + code, "learner=" + urllib.parse.quote(learner))["token"]
                post(port, "/runs", run(n, right), token)
            browser = Chromium(window=(400, 800))  # a phone's width
            base = "http://127.0.0.1:%d" % port
            browser.navigate(base + "/teacher")
            browser.wait_for("document.querySelector('input[name=password]') !== null", "the login form")
            browser.evaluate("""(() => {
                document.querySelector('input[name=class]').value = %s;
                document.querySelector('input[name=password]').value = %s;
                document.querySelector('form').submit(); })()""" % (json.dumps(CLASS_NAME), json.dumps(password)))
            browser.wait_for("document.querySelectorAll('#class tbody tr').length === 2", "the class's two learners")
            rows = browser.evaluate("[...document.querySelectorAll('#class tbody tr')].map("
                                    "r => [...r.cells].map(c => c.textContent))")
            names = [r[0] for r in rows]
            if sorted(names) != sorted(["hana", TRICKY]):
                fail("the class should list both learners by the names they chose: %r" % rows)
            figures = {r[0]: (r[3], r[4]) for r in rows}
            if figures["hana"] != ("90.0", "90.0%") or figures[TRICKY] != ("60.0", "60.0%"):
                fail("each learner's 字/分 and 正確率 should be their runs': %r" % figures)
            if browser.evaluate("document.querySelectorAll('#class b').length") != 0:
                fail("a learner's name should never become markup")
            if "rudatype_teacher" in browser.evaluate("document.cookie"):
                fail("the session cookie should be HttpOnly")
            # Sorted by 字/分, twice: first ascending, then descending.
            browser.evaluate("document.querySelector('#class th[data-key=speed]').click()")
            first = browser.evaluate("document.querySelector('#class tbody tr').cells[0].textContent")
            browser.evaluate("document.querySelector('#class th[data-key=speed]').click()")
            again = browser.evaluate("document.querySelector('#class tbody tr').cells[0].textContent")
            if (first, again) != (TRICKY, "hana"):
                fail("a click on 字/分 should sort by it, a second the other way: %r" % [first, again])
            browser.evaluate("document.querySelector('#class tbody tr').click()")
            browser.wait_for("!document.getElementById('learner').hidden && "
                             "document.querySelectorAll('#runs tbody tr').length === 1", "hana's runs")
            shown = browser.evaluate("document.getElementById('learner-name').textContent")
            if shown != "hana":
                fail("the learner's page should be hana's: %r" % shown)
            # rireki's summary of hana's one run: a minute, 90 right of 100, started 2026-01-05 in +09:00.
            summary = browser.evaluate("Object.fromEntries([...document.querySelectorAll('#summary dt')].map("
                                       "dt => [dt.textContent, dt.nextElementSibling.textContent]))")
            expected = {"練習した回数": "1回", "練習した日数": "1日", "練習時間の合計": "1分", "最長の連続日数": "1日",
                        "最高の速さ": "90 字/分（2026-01-05）", "最高の正答率": "90.0%（2026-01-05）"}
            if any(summary.get(label) != value for label, value in expected.items()):
                fail("the learner's summary should be rireki's figures: %r" % summary)
            if "2026-01-05 17:00" not in summary.get("最新の練習", "") or "90 字/分" not in summary["最新の練習"]:
                fail("the latest run should be hana's, in her time: %r" % summary.get("最新の練習"))
            if browser.evaluate("document.querySelectorAll('#chart div').length") != 14:
                fail("the learner's minutes should be charted for the latest 14 days")
            # On the keyboard: the digit keys at the class's 15 right of 20, a letter not asked.
            pictured = browser.evaluate("Object.fromEntries([...document.querySelectorAll('#keyboard g.key')].map("
                                        "g => [g.querySelector('title').textContent.split(':')[0],"
                                        " g.querySelector('rect').getAttribute('fill')]))")
            if pictured.get("１ ヌ") != "#e44" or pictured.get("０ ワ") != "#e44" or pictured.get("Ａ チ") != "#ddd":
                fail("the keyboard should colour the digit keys by the class's 75%%, the rest not asked: %r" % pictured)
            if os.environ.get("RUDATYPE_CLASS_SCREENSHOT"):
                browser.screenshot(os.environ["RUDATYPE_CLASS_SCREENSHOT"])
            keys = browser.evaluate("document.querySelectorAll('#keys tbody tr').length")
            if keys != 10:
                fail("the class's weak keys should list the ten characters: %r" % keys)
        finally:
            if browser:
                browser.close()
            server.kill()
            server.wait()
    print("class teacher page: login, the class, sorting, a learner's runs")


main()
