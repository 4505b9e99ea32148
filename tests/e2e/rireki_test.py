#!/usr/bin/env python3
"""The history program rireki, end to end in the headless back end: f·1 in the menu opens it and
RETURN comes back to the menu, on the page it was left at; with no history yet it says so in a
friendly screen; with a made-up history its pages turn, the arrow keys pick a key and RETURN
shows the key's trend, RETURN the weak drill; a history turned off or one that cannot be read is said too; a drill's
statistics file imported reaches the summary, and the exports hold every run; a word it does not
know ends it with status 2 before any screen.

Usage: rireki_test.py BIN_DIR"""

import json, os, subprocess, sys, tempfile

from headless_session import CLOCK, Session, fail, headless_env

BIN_DIR = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
MAKE_HISTORY = os.path.join(os.path.dirname(BIN_DIR), "tests", "make-history")
TIMEOUT = 30


def text(lines):
    return "\n".join(lines)


def from_the_menu_and_back(folder):
    history = os.path.join(folder, "none.sqlite3")
    s = Session(os.path.join(BIN_DIR, "rudo"), ["Do_Not_Display_Welcome_Panel"], folder, deadline=TIMEOUT,
                settings={"RUDATYPE_HISTORY": history})
    s.send("key ROLLUP", "key F1")
    empty = text(s.snap("empty"))
    if "学習の記録" not in empty or "まだ記録がありません" not in empty:
        fail("f1 in the menu should open rireki's screen for no history:\n" + empty)
    s.send("key RETURN")
    menu = s.snap("menu")
    if "メニュー頁二" not in menu[1]:
        fail("RETURN in rireki should bring the menu back on the page f1 was pressed on:\n" + text(menu))
    s.send("key ESC")
    status, printed = s.finish()
    if status != 0:
        fail("the menu should end with 0 after ESC, not %s: %s" % (status, printed))


def pages_of_a_history(folder):
    history = os.path.join(folder, "history.sqlite3")
    made = subprocess.run([MAKE_HISTORY, history, "60", str(CLOCK)], capture_output=True, text=True, timeout=60)
    if made.returncode != 0:
        fail("make-history failed: %s" % made.stderr)
    s = Session(os.path.join(BIN_DIR, "rireki"), [], folder, deadline=TIMEOUT, settings={"RUDATYPE_HISTORY": history})
    summary = text(s.snap("summary"))
    for words in ("まとめ", "1/4", "練習した回数          60 回", "今の連続日数"):
        if words not in summary:
            fail("the summary should show %r:\n%s" % (words, summary))
    pages = []
    for n in range(2, 5):
        s.send("key ROLLUP")
        pages.append(s.snap("page%d" % n))
    for n, page in zip(range(2, 5), pages):
        if "記録" not in page[1] or "%d/4" % n not in page[1]:
            fail("page %d should have a title with 記録 and its place:\n%s" % (n, text(page)))
    if "速さ" not in pages[0][1] or "仮名" not in pages[1][1] or "英字" not in pages[2][1]:
        fail("the pages should be the speed, the kana keys and the Latin keys")
    # ROLL UP on the last page stays there.
    s.send("key ROLLUP")
    if "4/4" not in s.snap("still4")[1]:
        fail("ROLL UP on the last page should stay on it")

    s.send("key ROLLDOWN")
    kana = s.snap("kana")
    chosen = [line for line in kana if "選んだキー" in line]
    s.send("key RIGHT")
    moved = [line for line in s.snap("moved") if "選んだキー" in line]
    if not chosen or not moved or chosen == moved:
        fail("→ should move the chosen key: %r then %r" % (chosen, moved))
    s.send("key SPACE")
    trend = s.snap("trend")
    if "キーの推移" not in trend[1] or "正答率" not in text(trend):
        fail("SPACE on a keyboard page should show the key's trend:\n" + text(trend))
    s.send("key RETURN")
    if "仮名" not in s.snap("back")[1]:
        fail("RETURN on the trend should go back to the keyboard page")
    s.send("key HELP")
    if "頁をめくる" not in text(s.snap("help")):
        fail("HELP should list the keys")
    s.send("key SPACE", "key ESC")
    status, printed = s.finish()
    if status != 0:
        fail("rireki should end with 0 after ESC, not %s: %s" % (status, printed))


def weak_drill_from_a_keyboard_page(folder):
    """RETURN on the kana keys page starts ruda nigate, whose run comes back into the history."""
    history = os.path.join(folder, "weak.sqlite3")
    made = subprocess.run([MAKE_HISTORY, history, "60", str(CLOCK)], capture_output=True, text=True, timeout=60)
    if made.returncode != 0:
        fail("make-history failed: %s" % made.stderr)
    s = Session(os.path.join(BIN_DIR, "rireki"), [], folder, deadline=TIMEOUT, settings={"RUDATYPE_HISTORY": history})
    s.send("key ROLLUP", "key ROLLUP", "key RETURN")
    drill = s.snap("weak-drill")
    if "学習の記録" in text(drill) or not any(0x30A1 <= ord(ch) <= 0x30FA for ch in drill[0] + drill[1] + drill[2]):
        fail("RETURN on the kana keys page should start the kana weak drill:\n" + text(drill))
    s.send("key ESC", "key ESC")
    s.finish()
    csv = subprocess.run([os.path.join(BIN_DIR, "rireki"), "--csv"], capture_output=True, text=True, timeout=60,
                         env=dict(os.environ, RUDATYPE_HISTORY=history))
    if ",ruda,nigate," not in csv.stdout:
        fail("the weak drill's run should be in the history:\n" + csv.stdout[-500:])


def history_turned_off(folder):
    s = Session(os.path.join(BIN_DIR, "rireki"), [], folder, deadline=TIMEOUT, settings={"RUDATYPE_HISTORY": "off"})
    off = text(s.snap("off"))
    if "記録を取らない設定" not in off:
        fail("a history turned off should be said:\n" + off)
    s.send("key ESC")
    s.finish()


def history_not_a_database(folder):
    history = os.path.join(folder, "history.sqlite3")
    with open(history, "w") as f:
        f.write("not a database at all\n")
    s = Session(os.path.join(BIN_DIR, "rireki"), [], folder, deadline=TIMEOUT, settings={"RUDATYPE_HISTORY": history})
    screen = text(s.snap("unreadable"))
    if "記録が読めません" not in screen or "history.sqlite3" not in screen:
        fail("a history that cannot be read should be said, with why:\n" + screen)
    s.send("key ESC")
    status, printed = s.finish()
    if status != 0 or "rireki: " not in printed or "history.sqlite3" not in printed:
        fail("the shell should be told too: %s %r" % (status, printed))
    with open(history) as f:
        if f.read() != "not a database at all\n":
            fail("reading the history changed the file")


def import_and_exports(folder):
    """A statistics file written by a drill, imported, reaches the summary; the exports give every
    run of a made-up history, the CSV one row per run and character."""
    stats = os.path.join(folder, "stats.kbd")
    keys = os.path.join(folder, "drill.keys")
    with open(keys, "w") as f:
        f.write("type ab\nwait 30\nkey ESC\nkey ESC\n")
    drill = subprocess.run([os.path.join(BIN_DIR, "ruda"), "a", "-file", stats], cwd=folder, capture_output=True,
                           timeout=60, env=headless_env(keys, folder) | {"RUDATYPE_HISTORY": "off"})
    if drill.returncode != 0 or not os.path.exists(stats):
        fail("the drill should have written its statistics record: %s %r" % (drill.returncode, drill.stderr))
    history = os.path.join(folder, "imported.sqlite3")
    env = dict(os.environ, RUDATYPE_HISTORY=history)
    imported = subprocess.run([os.path.join(BIN_DIR, "rireki"), "--import", stats], env=env, capture_output=True,
                              text=True, timeout=60)
    if imported.returncode != 0:
        fail("rireki --import should take the drill's record: %s %r" % (imported.returncode, imported.stderr))
    s = Session(os.path.join(BIN_DIR, "rireki"), [], folder, deadline=TIMEOUT, settings={"RUDATYPE_HISTORY": history})
    summary = text(s.snap("imported"))
    if "練習した回数           1 回" not in summary:
        fail("the imported run should be on the summary:\n" + summary)
    s.send("key ESC")
    s.finish()

    made = os.path.join(folder, "made.sqlite3")
    subprocess.run([MAKE_HISTORY, made, "5", str(CLOCK)], check=True, timeout=60)
    env = dict(os.environ, RUDATYPE_HISTORY=made)
    csv = subprocess.run([os.path.join(BIN_DIR, "rireki"), "--csv"], env=env, capture_output=True, text=True, timeout=60)
    rows = csv.stdout.splitlines()
    if csv.returncode != 0 or rows[0] != "started,program,lesson,layout,character,asked,right,right_ms,seconds,keys":
        fail("rireki --csv should write its header first: %s %r" % (csv.returncode, rows[:1]))
    runs = json.loads(subprocess.run([os.path.join(BIN_DIR, "rireki"), "--json"], env=env, capture_output=True,
                                     text=True, timeout=60, check=True).stdout)
    if len(runs) != 5 or len(rows) - 1 != sum(len(run["characters"]) for run in runs):
        fail("the exports should hold the five runs, a CSV row for each character: %d runs, %d rows" %
             (len(runs), len(rows) - 1))


def unknown_word(folder):
    p = subprocess.run([os.path.join(BIN_DIR, "rireki"), "--bogus"], cwd=folder, capture_output=True, text=True,
                       timeout=30, env=dict(os.environ, RUDATYPE_DISPLAY="headless"))
    if p.returncode != 2 or "--bogus" not in p.stderr or p.stdout:
        fail("an unknown option should end rireki with 2 and say so: %s %r %r" % (p.returncode, p.stdout, p.stderr))


for check in (from_the_menu_and_back, pages_of_a_history, weak_drill_from_a_keyboard_page, history_turned_off,
              history_not_a_database,
              import_and_exports, unknown_word):
    with tempfile.TemporaryDirectory(prefix="rireki-") as folder:
        check(folder)
print("rireki: the menu's f1, the pages, the trend, the weak drill, no history, a history off or unreadable, import, exports")
