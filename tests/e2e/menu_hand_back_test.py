#!/usr/bin/env python3
"""The menu's place and layout come back with the return of the programs it starts, while every
command line stays as written: "rudo -101", a lesson on page 2 drilled and RETURN on its results
bring the menu back on page 2 with that lesson lit, and its next drill is on the 101-key layout
again; romaji's course screen left with ESC brings it back on page 16's ローマ字, still on that
layout. The menu there looks exactly as it did when the learner left it. A place handed in from
outside that the menu cannot use is ignored: the menu opens on page 1.

Usage: menu_hand_back_test.py BIN_DIR (the folder of rudo, ruda and romaji)."""

import os
import subprocess
import sys
import tempfile

from headless_session import Session, fail, headless_env

BIN_DIR = sys.argv[1] if len(sys.argv) > 1 else "."
TIMEOUT = 30
PLACE = "RUDATYPE_HANDOVER_MENU_PLACE"


def check_101_drill(s, name):
    """In a drill of 右手 (rh): HELP shows the right hand's keys of the 101-key keyboard (' and =,
    no @ or :), then the drill is ended and its results left with ESC or RETURN by the caller."""
    s.send("key HELP")
    shown = "".join(s.snap(name)[14:17])
    if "’" not in shown or "＝" not in shown or "＠" in shown or "：" in shown:
        fail("%s: the drill is not on the 101-key layout: %r" % (name, shown))
    s.send("key SPACE", "key ESC")


def screen(s, name):
    """A snapshot's text lines and pixels."""
    return s.snap(name), s.plane(name)


def same_screen(s, left, back, what):
    """The menu came back as it was left: the same text, the same pixels."""
    text, plane = screen(s, back)
    if text != left[0]:
        fail("%s: the text differs from the menu as it was left:\n%s" % (what, "\n".join(text)))
    if plane != left[1]:
        differing = sum(a != b for a, b in zip(plane, left[1]))
        fail("%s: %d pixels differ from the menu as it was left" % (what, differing))


def drill_and_romaji_hand_back():
    with tempfile.TemporaryDirectory() as folder:
        s = Session(os.path.join(BIN_DIR, "rudo"), ["Do_Not_Display_Welcome_Panel", "-101"], folder,
                    cwd=folder, deadline=TIMEOUT)
        s.send("key ROLLUP", "key RIGHT", "key RIGHT", "key RIGHT")
        left = screen(s, "left")
        if "メニュー頁二" not in left[0][1]:
            fail("page 2 is not on the screen:\n" + "\n".join(left[0]))
        s.send("key RETURN")
        check_101_drill(s, "first")
        s.send("key RETURN")
        same_screen(s, left, "back", "after the drill")

        # Back on 右手: RETURN drills it again, on the layout handed back.
        s.send("key RETURN")
        check_101_drill(s, "second")
        s.send("key RETURN")

        # To ローマ字 on page 16, then back with ESC from romaji's course screen.
        s.send("key ROLLDOWN", "key ROLLDOWN", "key DOWN")
        left16 = screen(s, "left16")
        s.send("key RETURN")
        if not any("ローマ字入力練習" in line for line in s.snap("courses")):
            fail("romaji did not start")
        s.send("key ESC")
        same_screen(s, left16, "back16", "after romaji")

        # The layout came through romaji too.
        s.send("key ROLLUP", "key ROLLUP", "key RIGHT", "key RIGHT", "key RIGHT", "key RETURN")
        check_101_drill(s, "after-romaji")
        s.send("key ESC", "key ESC")
        status, output = s.finish()
        if status != 0:
            fail("the menu ended with status %d: %s" % (status, output))


def opening_with(folder, name, value):
    """The text and pixels of the menu opened with the variable set to value (None: unset)."""
    keys = os.path.join(folder, name + ".keys")
    with open(keys, "w") as f:
        f.write("snap %s\nkey ESC\n" % name)
    env = headless_env(keys, folder)
    if value is not None:
        env[PLACE] = value
    result = subprocess.run([os.path.join(BIN_DIR, "rudo"), "Do_Not_Display_Welcome_Panel"], cwd=folder, env=env,
                            capture_output=True, timeout=TIMEOUT)
    if result.returncode != 0:
        fail("%s=%r: the menu ended with status %d: %r" % (PLACE, value, result.returncode, result.stderr))
    with open(os.path.join(folder, name + ".txt"), encoding="utf-8") as f, \
            open(os.path.join(folder, name + ".plane"), "rb") as g:
        return f.read(), g.read()


def places_from_outside():
    with tempfile.TemporaryDirectory() as folder:
        first = opening_with(folder, "unset", None)
        handed = opening_with(folder, "handed", "4 8 jis")
        if "メニュー頁五" not in handed[0] or handed == first:
            fail("the menu did not open on page 5 as handed:\n" + handed[0])
        bad = ["", "x", "4 8", "4 8 us", "4 8 101 ", "4  8 jis", "-4 8 jis", "16 0 101", "15 4 101", "4 12 jis",
               "9" * 5000 + " 0 jis", "4 8 jis\n5 0 jis"]
        for n, value in enumerate(bad):
            if opening_with(folder, "bad%d" % n, value) != first:
                fail("%s=%r was taken: the menu should open on page 1 as without it" % (PLACE, value[:40]))


drill_and_romaji_hand_back()
places_from_outside()
print("ok")
