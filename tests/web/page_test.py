#!/usr/bin/env python3
"""The whole system in the browser, compared pixel for pixel with the headless back end.

The road of one lesson is first driven through the native programs, headless, with snapshots
along the way: the welcome panel, menu page 頁二 after ROLL UP, a drill question with a wrong
and then a right answer, the result pages, and the menu again after RETURN, with the drill
writing its statistics file; then the rest of the road: the last menu page, the practice time and
file name prompts (SHIFT and CTRL held, the name edited with BS, the text cursor shown), a kana
drill with the kana lock turned by the カタカナ/ひらがな key and by F12, HELP, both result pages,
the menu again, and the romaji program from the ローマ字 item, through its results back to the
menu. The same keys are then typed into the page in headless Chromium,
as real key events by KeyboardEvent.code, with the page's clock standing at the same time and
moved on where the key script waits; at each snapshot the canvas, at ?scale=1, must hold the
snapshot's pixels exactly, and the keyboard picture under it the headless keyboard picture of the
same (JIS) keyboard, with the key of the question lit. The statistics file must then survive a
reload of the page, download byte for byte as the native drill wrote it (and as UTF-8), and load
back from its UTF-8 copy.
A drill left in the middle, by leaving the page, keeps its record as the native drill ended from
outside (SIGTERM, as closing its window) does.

Usage: page_test.py WEB_DIR BIN_DIR. Exits 77 (skipped) with a line starting "SKIP:" when no
chromium or no page was built. With RUDATYPE_WEB_SCREENSHOT=PATH it also writes a picture of the
whole page, at menu page 頁二, to PATH (the README's docs/web.png)."""

import os
import signal
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from browser_page import SKIPPED, page_testable  # noqa: E402
from chromium import Chromium, PageServer, find_chromium  # noqa: E402
from headless_session import CLOCK, Session, cells, fail, snapshot_png, to_typed  # noqa: E402
from jis_keys import kana_key_for, key_for  # noqa: E402

WEB_DIR, BIN_DIR = sys.argv[1], sys.argv[2]
HOME = "/home/web_user/"
RECORD = "record.txt"
# The headless runs write the keyboard picture of the page's keyboard with every snapshot.
KEYBOARD_PICTURE = {"RUDATYPE_KEYBOARD_PICTURE": "on", "RUDATYPE_KEYBOARD": "jis"}


def road_settings(folder):
    """The settings of the native roads: one history for both, as the page keeps one."""
    return dict(KEYBOARD_PICTURE, RUDATYPE_HISTORY=os.path.join(folder, "history.sqlite3"))

# Key script names and the host keys that type them in the page.
SCRIPT_KEYS = {"ESC": "Escape", "RETURN": "Enter", "ROLLUP": "PageDown", "ROLLDOWN": "PageUp", "DOWN": "ArrowDown",
               "UP": "ArrowUp", "LEFT": "ArrowLeft", "RIGHT": "ArrowRight", "HELP": "End", "BS": "Backspace",
               "KANA": "KanaMode", "F1": "F1"}
MODIFIERS = {"shift": "ShiftLeft", "ctrl": "ControlLeft"}


class Road:
    """The steps of the road, taken in the headless program and noted for the page."""

    def __init__(self, session):
        self.session = session
        self.steps = []

    def snap(self, name, cursor=None):
        """A snapshot to compare the canvas with; cursor is the (row, column) where the page must
        show the text cursor, which the headless pictures leave out."""
        self.steps.append(("compare", name, cursor))
        return self.session.snap(name)

    def key(self, name, held=(), code=None):
        """One key, with SHIFT and CTRL held as held names them ("shift", "ctrl"); code is the
        page's key where it is another than the usual one (F12 for the kana lock, say)."""
        self.session.send("key " + "".join(modifier + "+" for modifier in held) + name)
        self.steps.append(("key", code or SCRIPT_KEYS[name], tuple(MODIFIERS[modifier] for modifier in held)))
        if name == "KANA":
            self.kana = not self.kana

    kana = False

    def type(self, text):
        for character in text:
            code, shifted = (kana_key_for if self.kana else key_for)(character)
            self.session.send("type " + character)
            self.steps.append(("key", code, ("ShiftLeft",) if shifted else ()))

    def wait(self, seconds):
        self.session.send("wait %d" % seconds)
        self.steps.append(("clock", seconds))


def wrong_answer_for(question):
    """A character that the drill does not ask for here."""
    for candidate in "qwertasdfgzxcvb12345":
        if candidate not in question:
            return candidate
    fail("no wrong answer for %r" % question)


def native_road(folder):
    """Drives the native programs headless; gives the steps and the statistics file they wrote."""
    s = Session(os.path.join(BIN_DIR, "rudo"), [], folder, cwd=folder, settings=road_settings(folder))
    road = Road(s)
    road.snap("welcome")
    road.wait(8)
    road.snap("page0")
    road.key("ROLLUP")
    page = road.snap("page1")
    if "メニュー頁二" not in page[1]:
        fail("ROLL UP did not bring menu page 頁二:\n" + "\n".join(page))
    # CTRL asks for the statistics file's name; the lesson is the page's first, letters of the
    # left hand.
    road.key("RETURN", ("ctrl",))
    road.type(RECORD)
    road.key("RETURN")
    question = road.snap("question")[1].strip()
    if len(question) != 1:
        fail("no one-character question on row 2: %r" % question)
    road.type(wrong_answer_for(to_typed(question)))
    road.snap("wrong")
    road.type(to_typed(question))
    road.snap("right")
    road.wait(95)
    road.key("ESC")
    road.snap("results")
    road.key("RETURN")
    back = road.snap("menu-again")
    if "メニュー頁二" not in back[1]:
        fail("RETURN on the results did not bring the menu back on the lesson's page:\n" + "\n".join(back))
    road.key("ESC")
    status, printed = s.finish()
    if status != 0:
        fail("the native menu ended with status %s: %s" % (status, printed))
    with open(os.path.join(folder, RECORD), "rb") as f:
        return road.steps, f.read()


# A name in kana, typed with the kana lock: the same characters in the native file system (UTF-8,
# as the shell shows them) and in the page's.
KANA_RECORD = "ｶﾅ.txt"


def wrong_kana_for(question):
    """A kana that the drill does not ask for here."""
    for candidate in "ｱｲｳｴｵｶｷｸｹｺ":
        if candidate not in question:
            return candidate
    fail("no wrong kana for %r" % question)


def native_kana_road(folder):
    """The rest of the road, driven headless like the first: the whole kana keyboard from the
    last menu page with SHIFT and CTRL held (the practice time and file name prompts, edited),
    the kana lock turned on by the カタカナ/ひらがな key and by F12, HELP, both result pages,
    RETURN to the menu, then the romaji program from the ローマ字 item and back, and the history
    program rireki by F1 and back."""
    kana = os.path.join(folder, "kana")
    os.mkdir(kana)
    # The page keeps the runs of both roads in its history, as the native one does here.
    s = Session(os.path.join(BIN_DIR, "rudo"), [], kana, snapshots=folder, cwd=kana,
                settings=road_settings(folder))
    road = Road(s)
    road.wait(8)
    road.key("ROLLDOWN")
    road.snap("last-page")
    road.key("DOWN")
    road.key("DOWN")
    road.key("RETURN", ("shift", "ctrl"))
    # The practice time edited: 1 and 3 typed (the second clamped to 1), back to the first hour
    # digit and down to 0, right past the colon, up twice: 01:20.
    road.type("13")
    road.key("LEFT")
    road.key("LEFT")
    road.key("DOWN")
    road.key("RIGHT")
    road.key("RIGHT")
    road.key("UP")
    road.key("UP")
    road.snap("time-prompt")
    road.key("RETURN")
    road.key("KANA")
    road.type("ｶﾙ")
    road.key("BS")
    road.type("ﾅ")
    road.key("KANA")
    road.type(".txt")
    road.snap("file-prompt", cursor=(10, 1 + len(KANA_RECORD)))
    road.key("RETURN")
    question = to_typed(road.snap("kana-question")[1].strip())
    road.key("KANA")
    road.type(wrong_kana_for(question))
    road.snap("kana-wrong")
    road.type(question)
    road.key("HELP")
    road.snap("kana-help")
    road.key("RETURN")
    # F12 turns the lock off and on again, as the カタカナ/ひらがな key does.
    road.key("KANA", code="F12")
    road.snap("kana-off")
    road.key("KANA", code="F12")
    road.type(to_typed(road.snap("kana-again")[1].strip()))
    road.wait(40)
    road.key("ESC")
    road.snap("kana-results")
    road.key("ROLLUP")
    road.snap("kana-results-2")
    road.key("RETURN")
    road.key("KANA")
    # The menu is back on the last page with 仮名 lit: ローマ字 is the item above it.
    road.key("UP")
    road.key("RETURN")
    road.snap("romaji-courses")
    road.key("RETURN")
    road.snap("romaji-word")
    road.wait(20)
    road.key("ESC")
    road.snap("romaji-results")
    road.key("RETURN")
    back = road.snap("menu-after-romaji")
    if "メニュー頁十六" not in back[1]:
        fail("RETURN on the romaji results did not bring the menu back:\n" + "\n".join(back))
    # f·1: the history program, its summary of the runs of both roads, and RETURN back.
    road.key("F1")
    history = road.snap("history")
    if "学習の記録" not in history[1]:
        fail("F1 in the menu did not start rireki:\n" + "\n".join(history))
    road.key("RETURN")
    back = road.snap("menu-after-history")
    if "メニュー頁十六" not in back[1]:
        fail("RETURN in rireki did not bring the menu back:\n" + "\n".join(back))
    road.key("ESC")
    status, printed = s.finish()
    if status != 0:
        fail("the native menu ended with status %s after the kana road: %s" % (status, printed))
    with open(os.path.join(kana, KANA_RECORD), "rb") as f:
        return road.steps, f.read()


def differences(expected, got):
    """How many pixels differ, and the first one, for the failure message."""
    if len(expected) != len(got):
        return "%d bytes where the snapshot has %d" % (len(got), len(expected))
    wrong = [i // 3 for i in range(0, len(expected), 3) if expected[i:i + 3] != got[i:i + 3]]
    if not wrong:
        return None
    first = wrong[0]
    return "%d pixels differ, the first at %d,%d: %s where the snapshot has %s" % (
        len(wrong), first % 640, first // 640, got[3 * first:3 * first + 3].hex(), expected[3 * first:3 * first + 3].hex())


COLOURS = [bytes((255 * (c >> 2 & 1), 255 * (c >> 1 & 1), 255 * (c & 1))) for c in range(8)]
ATTRIBUTES = "0123456789ABCDEFGHIJKLMNOPQRSTUV"


def with_cursor(snapshots, name, cursor):
    """The snapshot's pixels with the text cursor the window and the page draw (in its visible
    phase): the bottom two pixel rows of its cell, in the colour of the cell's text."""
    pixels = bytearray(snapshot_png(snapshots, name))
    if cursor is None:
        return bytes(pixels)
    row, column = cursor
    with open(os.path.join(snapshots, name + ".attr")) as f:
        attribute = ATTRIBUTES.index(f.read().split("\n")[row - 1][column - 1])
    for y in (16 * row - 2, 16 * row - 1):
        for x in range(8 * (column - 1), 8 * column):
            pixels[3 * (640 * y + x):3 * (640 * y + x) + 3] = COLOURS[attribute % 8]
    return bytes(pixels)


def page_steps(browser, steps, snapshots):
    for step in steps:
        if step[0] == "compare":
            browser.wait_idle("the screen of snapshot " + step[1])
            problem = differences(with_cursor(snapshots, step[1], step[2]), browser.canvas_rgb())
            if problem:
                fail("the canvas is not snapshot %s: %s" % (step[1], problem))
            problem = differences(snapshot_png(snapshots, step[1] + "-keyboard"), browser.canvas_rgb("keyboard"))
            if problem:
                fail("the keyboard under the canvas is not %s-keyboard: %s" % (step[1], problem))
            if step[1] == "page1" and os.environ.get("RUDATYPE_WEB_SCREENSHOT"):
                browser.screenshot(os.environ["RUDATYPE_WEB_SCREENSHOT"])
        elif step[0] == "key":
            browser.wait_idle("the program to wait for " + step[1])
            browser.key(step[1], step[2], wait=False)
        else:
            browser.wait_idle("the program to wait before the clock moves")
            browser.evaluate("rudatype.advanceClock(%d)" % step[1])


def page_road(browser, url, steps, snapshots):
    browser.open(url)
    page_steps(browser, steps, snapshots)
    browser.wait_for("rudatype.ended() && rudatype.ended().name === 'rudo' && rudatype.ended().status === 0",
                     "the menu to end with status 0 after ESC")


def started_again(browser, snapshots):
    """Once the menu has ended, the screen says so and offers to start it again; keys typed
    meanwhile (CTRL+W, which would hold the welcome panel) reach no program. The menu started
    again by the button shows the welcome panel, then the menu as it first was."""
    said = browser.evaluate("document.getElementById('screen-message').hidden ? '' : document.getElementById('screen-message').textContent")
    if "rudo ended (exit status 0)" not in said or "Enter" not in said:
        fail("the page does not say over the screen that the menu ended and how to start it again: %r" % said)
    browser.key("KeyW", ("ControlLeft",), wait=False)
    browser.evaluate("document.getElementById('restart').click()")
    browser.wait_idle("the welcome panel again")
    if not browser.evaluate("document.getElementById('screen-message').hidden"):
        fail("the message of the ended menu stays over the welcome panel")
    browser.evaluate("rudatype.advanceClock(8)")
    browser.wait_idle("the menu after the welcome panel")
    problem = differences(snapshot_png(snapshots, "page0"), browser.canvas_rgb())
    if problem:
        fail("the menu started again is not the first menu page (a key typed while no program ran held the "
             "welcome panel?): " + problem)


def choose_file(browser, name):
    browser.wait_for("rudatype.files().includes(%r) && rudatype.filesSettled()" % (HOME + name),
                     name + " in the page's files, kept")
    browser.evaluate("document.getElementById('file-list').value = %r" % (HOME + name))


def layout_chosen(browser, url):
    """The keyboard chosen on the page is drawn under the screen at once, not at the next key."""
    browser.open(url)
    browser.wait_idle("the welcome panel")
    browser.evaluate("rudatype.advanceClock(8)")
    browser.wait_idle("the menu")
    jis = browser.canvas_rgb("keyboard")
    browser.evaluate("(() => { const s = document.getElementById('layout'); s.value = 'us';"
                     " s.dispatchEvent(new Event('change')); })()")
    until = time.time() + browser.deadline
    while browser.canvas_rgb("keyboard") == jis:
        if time.time() > until:
            fail("the keyboard picture still shows the JIS keyboard after the US one was chosen")
        time.sleep(0.05)


# The kana lock's keys as the browsers report them (code, key): the JIS keyboard's カタカナ/ひらがな
# key, the separate カタカナ and ひらがな keys of some keyboards (Chromium names them Lang3 and
# Lang4, Firefox gives them no code at all), and F12.
KANA_LOCK_KEYS = [("KanaMode", "HiraganaKatakana"), ("Lang3", "Katakana"), ("Lang4", "Hiragana"), ("", "Katakana"),
                  ("", "Hiragana"), ("F12", "F12")]


# A Mac's JIS keyboard has no kana lock: its かな key (Lang1) switches kana on, its 英数 key
# (Lang2) off. Each press and the lock as it must stand after it.
MAC_KANA_KEYS = [(("Lang1", "KanaMode"), True), (("Lang1", "KanaMode"), True), (("Lang2", "Eisu"), False),
                 (("Lang2", "Eisu"), False), (("Lang1", "KanaMode"), True)]


def kana_lock_keys(browser, url):
    """Each of the kana lock's keys turns the lock over; a Mac's かな and 英数 keys set it."""
    browser.open(url)
    browser.wait_idle("the welcome panel")
    lock = "document.getElementById('kana').textContent"
    for code, key in KANA_LOCK_KEYS:
        before = browser.evaluate(lock)
        browser.press(code, key)
        browser.wait_for("%s !== %r" % (lock, before), "the kana lock to turn over on the key %r %r" % (code, key))
    for (code, key), on in MAC_KANA_KEYS:
        browser.press(code, key)
        browser.wait_for("%s === %r" % (lock, "カナ" if on else ""), "the kana lock %s after %s" % ("on" if on else "off", code))


def layout_learned(browser, url):
    """In a browser that cannot tell the keyboard's layout (Firefox has no getLayoutMap), nor
    was told it, the first key whose character shows it (@ right of P) sets the layout."""
    script = browser.call("Page.addScriptToEvaluateOnNewDocument",
                          source="if (window.Keyboard) delete Keyboard.prototype.getLayoutMap;")["identifier"]
    try:
        browser.open(url)
        browser.evaluate("localStorage.removeItem('rudatype.keyboard')")
        browser.open(url.replace("keyboard=jis&", ""))
        browser.wait_idle("the welcome panel")
        if browser.evaluate("document.getElementById('layout').value") != "us":
            fail("an English browser that cannot tell its layout should start with the US keyboard")
        browser.press("BracketLeft", "@")
        browser.wait_for("document.getElementById('layout').value === 'jis'", "the JIS keyboard to be taken")
    finally:
        browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)


def controls_leave_keys(browser, url):
    """A control under the screen that has the focus (a list chosen from, a button clicked)
    keeps the keys it works with and leaves the others to the program: F12 there still turns
    the kana lock, and the screen has the focus again."""
    browser.open(url)
    browser.wait_idle("the welcome panel")
    for control in ("file-list", "layout", "download-utf8"):
        before = browser.evaluate("document.getElementById('kana').textContent")
        browser.evaluate("document.getElementById(%r).focus()" % control)
        browser.press("F12", "F12")
        browser.wait_for("document.getElementById('kana').textContent !== %r" % before,
                         "F12 to turn the kana lock over while %s has the focus" % control)
        if browser.evaluate("document.activeElement.id") != "screen":
            fail("the screen did not take the focus back from %s" % control)


# Windows (CSS pixels), the scale the screen must have in each, where the controls stand and
# whether the whole page is in view: a laptop's short window (the controls beside the screen), a
# tall one (under it), a large one (beside it, where it gets twice the pixels), and one too short
# for the screen and the keyboard picture at all (beside them, where the least is out of view).
ARRANGEMENTS = [((1366, 650), 1, "beside", True), ((1000, 900), 1, "under", True), ((2560, 1300), 2, "beside", True),
                ((1600, 1500), 2, "under", True), ((1366, 600), 1, "beside", False)]


def arrangement(browser, url):
    """The page is one screen: the screen and the keyboard picture at the largest whole scale at
    which they fit with the legend and the controls, which stand under them or beside them."""
    try:
        for (width, height), scale, where, in_view in ARRANGEMENTS:
            browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                         mobile=False)
            browser.open(url.replace("scale=1&", ""))
            browser.wait_idle("the welcome panel")
            shown = browser.evaluate("""(() => {
                const box = (id) => document.getElementById(id).getBoundingClientRect();
                const root = document.documentElement;
                return [box('screen').width, box('keyboard').bottom <= box('below').top ? 'under' : 'beside',
                        root.scrollWidth <= innerWidth && root.scrollHeight <= innerHeight];
            })()""")
            if shown != [640 * scale, where, in_view]:
                fail("in a window of %dx%d the screen should be %d pixels wide with the controls %s it, all in "
                     "view: %s; it is %s wide, the controls %s it, all in view: %s" % (
                         width, height, 640 * scale, where, in_view, shown[0], shown[1], shown[2]))
    finally:
        browser.call("Emulation.clearDeviceMetricsOverride")


def browser_shortcuts(browser, url):
    """CTRL with a letter, a digit or a zoom key (+, -, 0 on either keyboard) is left to the
    browser (reload, new tab, larger or smaller text); the same keys alone are the program's."""
    browser.open(url)
    browser.wait_idle("the welcome panel")
    browser.evaluate("window.addEventListener('keydown', (e) => { window.lastKeyLeft = !e.defaultPrevented; })")
    for code, ctrl, left in (("KeyR", True, True), ("Digit0", True, True), ("Minus", True, True), ("Equal", True, True),
                             ("Semicolon", True, True), ("NumpadAdd", True, True), ("NumpadSubtract", True, True),
                             ("Minus", False, False), ("Semicolon", False, False), ("End", True, False)):
        browser.call("Input.dispatchKeyEvent", type="rawKeyDown", code=code, key=code, modifiers=2 if ctrl else 0)
        browser.call("Input.dispatchKeyEvent", type="keyUp", code=code, key=code, modifiers=2 if ctrl else 0)
        if browser.evaluate("window.lastKeyLeft") != left:
            fail("%s%s should %sbe left to the browser" % ("CTRL+" if ctrl else "", code, "" if left else "not "))


def menu_arguments(browser, url):
    """?args= gives the menu its command line, as `rudo -101` does natively: the whole keyboard's
    lesson then has the 101-key keyboard's characters, which HELP shows."""
    with tempfile.TemporaryDirectory() as folder:
        s = Session(os.path.join(BIN_DIR, "rudo"), ["-101"], folder, cwd=folder, settings=KEYBOARD_PICTURE)
        road = Road(s)
        road.wait(8)
        road.key("ROLLDOWN")
        road.key("RETURN")
        road.key("HELP")
        road.snap("help-101")
        road.key("RETURN")
        road.key("ESC")
        road.key("ESC")
        s.finish()
        browser.open(url + "&args=-101")
        page_steps(browser, road.steps, folder)


def record_kept(browser, url, native_record, folder):
    """The record after a reload: as the native drill wrote it, as UTF-8, and loaded back."""
    browser.open(url)
    choose_file(browser, RECORD)
    if browser.download("download", RECORD) != native_record:
        fail("the record downloaded after a reload is not the native drill's")
    utf8 = browser.download("download-utf8", RECORD + ".utf-8.txt")
    if utf8 != native_record.decode("cp932").encode("utf-8"):
        fail("the UTF-8 copy of the record is not the native record in UTF-8:\n" + utf8.decode(errors="replace"))
    # The copy loaded back as downloaded, and as an editor that marks UTF-8 (Notepad) saves it.
    for name, mark in (("copy.txt", b""), ("edited.txt", b"\xef\xbb\xbf")):
        copy = os.path.join(folder, name + ".utf-8.txt")
        with open(copy, "wb") as f:
            f.write(mark + utf8)
        browser.load_file("load-file", copy)
        choose_file(browser, name)
        if browser.download("download", name) != native_record:
            fail("the UTF-8 copy loaded back as %s is not the record in Shift-JIS" % name)


LEFT = "left.txt"


def native_drill_ended_by_signal(folder):
    """A drill ended from outside in the middle (SIGTERM, as closing its window): its steps and
    the record it wrote."""
    left = os.path.join(folder, "left")
    os.mkdir(left)
    s = Session(os.path.join(BIN_DIR, "rudo"), [], left, snapshots=folder, cwd=left, settings=KEYBOARD_PICTURE)
    road = Road(s)
    road.wait(8)
    road.key("ROLLUP")
    road.key("RETURN", ("ctrl",))
    road.type(LEFT)
    road.key("RETURN")
    question = road.snap("left-question")[1].strip()
    road.type(to_typed(question))
    road.wait(7)
    road.snap("left-before")
    s.process.send_signal(signal.SIGTERM)
    s.finish()
    with open(os.path.join(left, LEFT), "rb") as f:
        return road.steps, f.read()


def page_left_during_drill(browser, url, steps, snapshots, native_record):
    """The same drill left in the page (the tab closed or another page opened): its record is
    kept, byte for byte the native one, when the page opens again."""
    browser.open(url)
    page_steps(browser, steps, snapshots)
    browser.navigate("about:blank")
    browser.open(url)
    choose_file(browser, LEFT)
    kept = browser.download("download", LEFT)
    if kept != native_record:
        fail("the record of the drill left in the page is not the native one:\n%r\nagainst the native\n%r"
             % (kept, native_record))


def legend_host_keys_first(browser, url):
    """The legend names the keys of this keyboard first, the PC-98 keys they give after them."""
    rows = browser.evaluate("Array.from(document.querySelectorAll('#legend tr')).slice(1).map("
                            "r => [r.cells[0].querySelectorAll('kbd').length, r.cells[1].tagName])")
    if not rows or any(kbds == 0 or second != "TH" for kbds, second in rows):
        fail("every legend row should name a host key first and its PC-98 key second: %r" % rows)


def check_page(start_browser, codes=None, more=()):
    """Both roads, the record kept and the drill left, typed into the page in the browser that
    start_browser starts; codes turns a key into another one that the browser's test client can
    send. more are further checks, each called with the browser and the page's address."""
    with tempfile.TemporaryDirectory() as folder:
        roads = [native_road(folder), native_kana_road(folder), native_drill_ended_by_signal(folder)]
        if codes:
            roads = [([(step[0], codes.get(step[1], step[1]), step[2]) if step[0] == "key" else step for step in steps],
                      record) for steps, record in roads]
        (steps, native_record), (kana_steps, kana_record), (left_steps, left_record) = roads
        server = PageServer(WEB_DIR)
        browser = None
        try:
            browser = start_browser()
            url = server.url + "?scale=1&keyboard=jis&clock=%d" % CLOCK
            page_road(browser, url, steps, folder)
            started_again(browser, folder)
            page_road(browser, url, kana_steps, folder)
            choose_file(browser, KANA_RECORD)
            kept = browser.download("download", KANA_RECORD)
            if kept != kana_record:
                fail("the record of the kana drill is not the native one:\n%r\nagainst the native\n%r"
                     % (kept, kana_record))
            record_kept(browser, url, native_record, folder)
            layout_chosen(browser, url)
            page_left_during_drill(browser, url, left_steps, folder, left_record)
            for check in more:
                check(browser, url)
        finally:
            if browser:
                browser.close()
            server.close()


def main():
    if not page_testable(WEB_DIR, find_chromium(), "chromium", "chromium"):
        return SKIPPED
    more = [kana_lock_keys, layout_learned, controls_leave_keys, arrangement, browser_shortcuts, menu_arguments,
            legend_host_keys_first]
    check_page(lambda: Chromium(window=(1000, 900)), more=more)
    print("the page matched the headless snapshots; its record survived a reload")
    return 0


if __name__ == "__main__":
    sys.exit(main())
