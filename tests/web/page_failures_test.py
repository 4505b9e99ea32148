#!/usr/bin/env python3
"""The page when something fails: another tab appending to the same file while the drill runs (both
records kept), the browser's storage full when the drill starts (the drill
cannot open its file, as on a full disk, and the page says why), or gone when the drill writes its
record (the site's data cleared meanwhile: reported as a failed write, the file as it was), a
program module that cannot be loaded (the exec fails: the menu ends with status 255 and says so,
as natively), settings in the address that cannot work, a browser without WebAssembly and the
page opened as a file, not served (a message over the screen, and no program started).

Usage: page_failures_test.py WEB_DIR BIN_DIR. Exits 77 (skipped) with a line starting "SKIP:"
when no chromium or no page was built."""

import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from browser_page import SKIPPED, page_testable  # noqa: E402
from chromium import Chromium, PageServer, find_chromium  # noqa: E402
from headless_session import CLOCK, fail  # noqa: E402

WEB_DIR = sys.argv[1]
HOME = "/home/web_user/"


def status(browser):
    return browser.evaluate("document.getElementById('status').textContent")


def to_the_menu(browser, url):
    browser.open(url)
    browser.wait_idle("the welcome panel")
    browser.evaluate("rudatype.advanceClock(8)")
    browser.wait_idle("the menu")


def start_drill_with_file(browser, name):
    browser.key("Enter", ("ControlLeft",))
    for character in name:
        code = {".": "Period"}.get(character, "Key" + character.upper())
        browser.key(code)
    browser.key("Enter", wait=False)
    browser.wait_for("rudatype.program() === 'ruda' && rudatype.idle()", "the drill to start")


def storage_full(browser, server):
    to_the_menu(browser, server.url + "?scale=1&keyboard=jis&clock=%d" % CLOCK)
    start_drill_with_file(browser, "full.txt")
    browser.wait_for("rudatype.files().includes('%sfull.txt')" % HOME, "the drill's start-up to create full.txt")
    # The person clears the site's data while the drill runs: from now on nothing can be kept.
    browser.call("Storage.clearDataForOrigin", origin=server.url.rstrip("/"), storageTypes="indexeddb")
    browser.wait_for("document.getElementById('storage').textContent !== ''", "the page to see its storage gone")
    browser.evaluate("rudatype.advanceClock(5)")
    browser.key("Escape")
    # RETURN on the results appends the record; the drill shows that it could not, and waits
    # for a key before it starts the menu.
    browser.key("Enter")
    if browser.evaluate("rudatype.program()") != "ruda":
        fail("the drill did not wait with its message of the failed write")
    said = status(browser)
    if "did not keep full.txt" not in said:
        fail("the page did not say that the record was not kept: %r" % said)
    # The run could not go into the history either: the drill says so too, and waits again.
    browser.key("Enter")
    if browser.evaluate("rudatype.program()") != "ruda":
        fail("the drill did not wait with its message of the run not kept in the history")
    browser.key("Enter", wait=False)
    browser.wait_for("rudatype.program() === 'rudo' && rudatype.idle()", "the menu after the drill")
    said = browser.evaluate("document.getElementById('output').textContent")
    if "this run was not kept in the history in the browser" not in said:
        fail("the drill did not say on its console that the run was not kept: %r" % said)
    browser.evaluate("document.getElementById('file-list').value = '%sfull.txt'" % HOME)
    kept = browser.download("download", "full.txt")
    if kept != b"":
        fail("full.txt changed although the record was not kept: %r" % kept[:80])


# What another tab of the page does to a file: appends its own record while this tab's drill runs.
ANOTHER_TABS_RECORD = "\r\n\r\nanother tab's record\r\n"
WRITE_AS_ANOTHER_TAB = """new Promise((resolve, reject) => {
    const opening = indexedDB.open('rudatype', 1);
    opening.onsuccess = () => {
        const transaction = opening.result.transaction('files', 'readwrite');
        transaction.objectStore('files').put(new TextEncoder().encode(%s), '%sshared.txt');
        transaction.oncomplete = () => { opening.result.close(); resolve(true); };
        transaction.onerror = () => reject(transaction.error);
    };
    opening.onerror = () => reject(opening.error);
})"""


def another_tab(browser, server):
    """Another tab of the page appends its record to the same file while this tab's drill runs:
    the drill's record goes after it, as two programs appending to one file natively do; neither
    is lost."""
    to_the_menu(browser, server.url + "?scale=1&keyboard=jis&clock=%d" % CLOCK)
    start_drill_with_file(browser, "shared.txt")
    browser.wait_for("rudatype.files().includes('%sshared.txt')" % HOME, "the drill's start-up to create shared.txt")
    browser.evaluate(WRITE_AS_ANOTHER_TAB % (json.dumps(ANOTHER_TABS_RECORD), HOME))
    browser.evaluate("rudatype.advanceClock(5)")
    browser.key("Escape")
    browser.key("Enter", wait=False)
    browser.wait_for("rudatype.program() === 'rudo' && rudatype.idle()", "the menu after the drill")
    browser.evaluate("document.getElementById('file-list').value = '%sshared.txt'" % HOME)
    kept = browser.download("download", "shared.txt")
    if not kept.startswith(ANOTHER_TABS_RECORD.encode()) or len(kept) <= len(ANOTHER_TABS_RECORD):
        fail("shared.txt should hold the other tab's record, then the drill's: %r" % kept[:120])


def storage_quota_full(browser, server):
    """The browser's storage for the page full when the drill starts: the drill cannot open its
    file, as on a full disk, and the page says why in words."""
    origin = server.url.rstrip("/")
    browser.call("Storage.overrideQuotaForOrigin", origin=origin, quotaSize=1)
    try:
        to_the_menu(browser, server.url + "?scale=1&keyboard=jis&clock=%d" % CLOCK)
        start_drill_with_file(browser, "quota.txt")
        said = status(browser)
        if "did not keep quota.txt: the browser's storage for this page is full" not in said:
            fail("the page did not say that its storage is full: %r" % said)
        if browser.evaluate("rudatype.files().includes('%squota.txt')" % HOME):
            fail("quota.txt is listed although the browser did not keep it")
    finally:
        browser.call("Storage.overrideQuotaForOrigin", origin=origin)


def module_missing(browser):
    """ruda.wasm is not served: starting a drill fails as a failed exec does."""
    with tempfile.TemporaryDirectory() as folder:
        for name in os.listdir(WEB_DIR):
            if name != "ruda.wasm":
                os.symlink(os.path.join(os.path.abspath(WEB_DIR), name), os.path.join(folder, name))
        server = PageServer(folder)
        try:
            to_the_menu(browser, server.url + "?scale=1&keyboard=jis&clock=%d" % CLOCK)
            browser.key("Enter", wait=False)
            browser.wait_for("rudatype.ended() !== null", "the menu to end")
            ended = browser.evaluate("rudatype.ended()")
            if ended != {"name": "rudo", "status": 255}:
                fail("a drill that cannot start should end the menu with status 255, not %r" % ended)
            said = browser.evaluate("document.getElementById('output').textContent")
            if "rudo: cannot start ruda" not in said:
                fail("the page does not show what the menu said: %r" % said)
        finally:
            server.close()


def said_over_screen(browser):
    """The message shown over the screen, once there is one."""
    browser.wait_for("!document.getElementById('screen-message').hidden", "a message over the screen")
    return browser.evaluate("document.getElementById('screen-message').hidden ? '' : document.getElementById('screen-message').textContent")


def bad_settings(browser, server):
    for query, expected in (("scale=0", "scale=0: give a whole number from 1 to 16"),
                            ("keyboard=dvorak", "keyboard=dvorak: give jis or us"),
                            ("RUDATYPE_KEYBOARD=dvorak", "RUDATYPE_KEYBOARD=dvorak: give jis or us"),
                            ("clock=-5", "clock=-5: give a whole number of seconds since 1970"),
                            ("args=-101%00", "args=-101\x00: give the menu's words in printable ASCII")):
        browser.open(server.url + "?" + query)
        said = said_over_screen(browser)
        if expected not in said or browser.evaluate("rudatype.program()") is not None:
            fail("?%s: expected %r over the screen and no program, got %r" % (query, expected, said))


def no_webassembly(browser, server):
    """A browser without WebAssembly: the page says so over the screen and starts nothing; its
    files can still be loaded and downloaded."""
    script = browser.call("Page.addScriptToEvaluateOnNewDocument", source="delete window.WebAssembly;")["identifier"]
    try:
        browser.open(server.url)
        said = said_over_screen(browser)
        if "no WebAssembly" not in said or browser.evaluate("rudatype.program()") is not None:
            fail("without WebAssembly the page should say so over the screen and start nothing, not %r" % said)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "kept.txt")
            with open(path, "wb") as f:
                f.write(b"\r\n")
            browser.load_file("load-file", path)
            browser.wait_for("rudatype.files().includes('%skept.txt')" % HOME, "the file loaded")
        browser.evaluate("document.getElementById('file-list').value = '%skept.txt'" % HOME)
        if browser.download("download", "kept.txt") != b"\r\n":
            fail("without WebAssembly a file loaded does not download as it was")
    finally:
        browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)


def opened_as_file(browser):
    """index.html opened from the disk, not served: the page says how to serve it."""
    browser.open("file://" + os.path.abspath(os.path.join(WEB_DIR, "index.html")))
    said = said_over_screen(browser)
    if "web server" not in said or "make web-run" not in said:
        fail("the page opened as a file should say that it needs a web server, not %r" % said)


def main():
    if not page_testable(WEB_DIR, find_chromium(), "chromium", "chromium"):
        return SKIPPED
    server = PageServer(WEB_DIR)
    browser = Chromium()
    try:
        another_tab(browser, server)
        storage_full(browser, server)
        storage_quota_full(browser, server)
        module_missing(browser)
        bad_settings(browser, server)
        no_webassembly(browser, server)
        opened_as_file(browser)
    finally:
        browser.close()
        server.close()
    print("the page reported its storage gone, a failed start and bad settings")
    return 0


if __name__ == "__main__":
    sys.exit(main())
