#!/usr/bin/env python3
"""A learner of a class in the page, against the real class server serving the page: the join
link brings the page, which asks the learner's name and joins; a drill played in the page reaches
the teacher's export with exactly the rows `rireki --csv` writes for the same drill played by the
native programs (the answer times aside, which are the machine's), the learner's name after
them. A drill played while the server is down is kept, said once beside the files, and sent
when the page is opened again with the server back; a page opened again sends nothing twice.

Usage: class_page_learner_test.py WEB_DIR BIN_DIR, with RUDATYPE_HISTORY_PROBE the history
reader. Exits 77 (skipped) with a line starting "SKIP:" when no chromium or no page was built."""

import base64, os, socket, subprocess, sys, tempfile, time, urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from browser_page import SKIPPED, page_testable  # noqa: E402
from chromium import Chromium, find_chromium  # noqa: E402
from headless_session import CLOCK, fail  # noqa: E402
from page_history_test import HEADER, keys_only, native_drills, rows_without_times  # noqa: E402
from page_test import page_steps  # noqa: E402

WEB_DIR, BIN_DIR = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
CLASS = os.path.join(BIN_DIR, "rudatype-class")
CLASS_NAME = "4年2組"
LEARNER = "はな"


def serve(database, port):
    server = subprocess.Popen([CLASS, "serve", "--database", database, "--listen", "127.0.0.1:%d" % port,
                               "--page", WEB_DIR], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if "listening" not in server.stdout.readline().decode():
        server.kill()
        fail("the class server did not start")
    return server


def export(port, password):
    """The teacher's export, each row with its answer time taken out, split from its learner."""
    request = urllib.request.Request("http://127.0.0.1:%d/teacher/export.csv" % port)
    credentials = base64.b64encode(("%s:%s" % (CLASS_NAME, password)).encode()).decode()
    request.add_header("Authorization", "Basic " + credentials)
    with urllib.request.urlopen(request, timeout=10) as answer:
        lines = answer.read().decode().split("\n")
    if lines[0] != HEADER + ",learner":
        fail("the export's header should be the history's and learner: %r" % lines[0])
    rows = rows_without_times("\n".join([HEADER] + [line.rsplit(",", 1)[0] for line in lines[1:-1]] + [""]))
    learners = {line.rsplit(",", 1)[1] for line in lines[1:-1]}
    if learners - {LEARNER}:
        fail("every row should be the page learner's: %r" % learners)
    return rows


def drill_in_page(browser, url, steps, folder):
    """The drill in the page at url, or with url None in the page open, its menu started again."""
    if url:
        browser.open(url)
    else:
        browser.evaluate("document.getElementById('restart').click()")
    page_steps(browser, steps, folder)
    browser.wait_for("rudatype.ended() && rudatype.ended().name === 'rudo'", "the menu to end after ESC")


def class_status(browser):
    return browser.evaluate("document.getElementById('class-status').textContent")


def main():
    if not page_testable(WEB_DIR, find_chromium(), "chromium", "chromium"):
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="class-page-learner-") as folder:
        played, _, native = native_drills(folder)
        # The native history holds the played drill, then one left by a signal, both started at
        # one time of the standing clock: the first's rows, by its seconds and keys.
        native_rows = rows_without_times(native)
        first_run = [row for row in native_rows if row[-2:] == native_rows[0][-2:]]
        database = os.path.join(folder, "class.sqlite3")
        made = subprocess.run([CLASS, "add-class", CLASS_NAME, "--database", database], capture_output=True,
                              timeout=30).stdout.decode().splitlines()
        code, password = made[0].split(": ")[1], made[1].split(": ")[1]
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        base = "http://127.0.0.1:%d" % port
        server = serve(database, port)
        browser = None
        try:
            browser = Chromium(window=(1000, 900))
            browser.open(base + "/join/" + code)
            if browser.evaluate("location.search") != "?class=" + code:
                fail("the join link should open the page with the class: %r" % browser.evaluate("location.href"))
            browser.wait_for("!document.getElementById('class-join').hidden", "the page to ask the learner's name")
            browser.evaluate("""(() => { document.getElementById('class-learner').value = %r;
                document.getElementById('class-join').requestSubmit(); })()""" % LEARNER)
            browser.wait_for("rudatype.classSettled()", "the page to join the class")

            url = base + "/?scale=1&keyboard=jis&clock=%d" % CLOCK  # the class kept, not in the address
            drill_in_page(browser, url, keys_only(played), folder)
            browser.wait_for("rudatype.runs() === 1 && rudatype.classSettled()", "the run to be sent")
            rows = export(port, password)
            if rows != first_run:
                fail("the teacher's export should hold the page's drill as rireki --csv does:\n%r\n%r"
                     % (rows, first_run))

            # Offline: the server down while the learner practises in the page already open.
            server.kill()
            server.wait()
            drill_in_page(browser, None, keys_only(played), folder)
            browser.wait_for("rudatype.runs() === 2 && rudatype.classSettled()", "the send to give up")
            said = class_status(browser)
            if "kept here" not in said:
                fail("the page should say quietly that the run waits: %r" % said)
            if not browser.evaluate("document.getElementById('status').textContent === ''"):
                fail("the class's trouble belongs beside the files, not in the page's status")

            server = serve(database, port)
            for _ in range(2):  # a second opening sends nothing twice
                browser.open(url)
                browser.wait_for("rudatype.runs() === 2 && rudatype.classSettled()", "the waiting run to be sent")
            deadline = time.time() + 10
            while len(export(port, password)) != 2 * len(first_run) and time.time() < deadline:
                time.sleep(0.1)
            # The second drill's question is the page's own: the export holds what its history does.
            history = rows_without_times(browser.download("download-history", "history.csv").decode("utf-8"))
            rows = export(port, password)
            if rows != history or rows[:len(first_run)] != first_run:
                fail("both runs should be in the export, each once, as the page's history holds them:\n%r\n%r"
                     % (rows, history))
            said = class_status(browser)
            if LEARNER not in said or "kept here" in said:
                fail("the page should say it is in the class, and no more trouble: %r" % said)
        finally:
            if browser:
                browser.close()
            server.kill()
            server.wait()
    print("a page learner's runs reach the class, at once or once the server is back")
    return 0


if __name__ == "__main__":
    sys.exit(main())
