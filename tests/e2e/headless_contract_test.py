#!/usr/bin/env python3
"""The headless back end's contract, as a test outside the program sees it: a bad key script,
the four snapshot files and their formats, a question read from the screen and typed, the virtual
clock, and the key script carrying on across program replacement.

Usage: headless_contract_test.py BIN_DIR
"""
import os, shutil, subprocess, sys, tempfile

from headless_session import (PLANE_SIZE, Session, ascii_key, cells, copy_program, fail, headless_env, kana_key,
                              read_png_rgb)

PALETTE = [(0, 0, 0), (0, 0, 255), (0, 255, 0), (0, 255, 255), (255, 0, 0), (255, 0, 255), (255, 255, 0),
           (255, 255, 255)]
PRAISE = ("おめでとう", "当たり！！", "その通り！")
ATTRIBUTE_CHARACTERS = set("0123456789ABCDEFGHIJKLMNOPQRSTUV")
# The keys behind the signs the drill shows for the keys that print nothing.
SIGN_KEYS = {"■": "key SPACE", "※": "key RETURN", "◎": "key BS", "★": "key TAB"}
FIRST_EMPTY_ROW_PX = 16 * 18  # text rows 19 to 25 are empty on the first question screen


def key_for(shown):
    """The key script line that types a character shown on the screen, or None."""
    typed = ascii_key(shown) or kana_key(shown)
    return SIGN_KEYS.get(shown) or (typed and "type " + typed)


def bad_script(ruda, work):
    """A line that does not parse: status 2 and a message naming its line number and the line."""
    script = os.path.join(work, "bad.keys")
    with open(script, "w") as f:
        f.write("# a comment\n\nkey a\nno such command\n")
    p = subprocess.run([ruda, "lhj"], env=headless_env(script, os.path.join(work, "bad-snaps")), cwd=work,
                       capture_output=True, text=True, errors="replace", timeout=30)
    if p.returncode != 2 or "4" not in p.stderr or "no such command" not in p.stderr:
        fail("a bad line 4 should give status 2 and a message naming line 4 and the line; got %s: %r" %
             (p.returncode, p.stderr[-200:]))


def snapshot_files(drill, snapshots):
    """The four files of a snapshot: the text in UTF-8, the attributes, the plane and its PNG."""
    lines = drill.snap("first")
    if len(lines) != 26 or lines[-1] != "":
        fail("first.txt should be 25 lines, each ending with LF")
    with open(os.path.join(snapshots, "first.attr")) as f:
        attributes = f.read().split("\n")
    if len(attributes) != 26 or any(len(a) != 80 or not set(a) <= ATTRIBUTE_CHARACTERS for a in attributes[:25]):
        fail("first.attr should be 25 lines of exactly 80 attribute characters")
    plane = drill.plane("first")
    if len(plane) != PLANE_SIZE or max(plane) > 7:
        fail("first.plane should hold 640 x 400 colours from 0 to 7")
    rgb = read_png_rgb(os.path.join(snapshots, "first.png"))
    for at in range(FIRST_EMPTY_ROW_PX * 640, PLANE_SIZE):
        if tuple(rgb[3 * at:3 * at + 3]) != PALETTE[plane[at]]:
            fail("first.png pixel (%d, %d) is %r, but the plane holds colour %d" %
                 (at % 640, at // 640, tuple(rgb[3 * at:3 * at + 3]), plane[at]))
    return lines


def drill_road(ruda, work):
    """A question typed as read from the screen, then 125 virtual seconds and the summary."""
    snapshots = os.path.join(work, "snaps")
    drill = Session(ruda, ["lhj"], os.path.join(work, "road"), snapshots=snapshots, cwd=work, deadline=20)
    lines = snapshot_files(drill, snapshots)
    shown = cells(lines[1], 40, 2)
    if not shown or not key_for(shown[0]):
        fail("no one-character question at row 2, column 40: %r" % lines[1])
    drill.send(key_for(shown[0]))
    row12 = drill.snap("judged")[11]
    if cells(row12, 36, 10) not in PRAISE:
        fail("typing the question shown should bring a praise word on row 12: %r" % row12)
    drill.send("wait 125", "key ESC")
    row2 = drill.snap("summary")[1]
    if "2 分 5 秒" not in row2:
        fail('after "wait 125" the drill should have lasted 2 minutes 5 seconds: %r' % row2)
    drill.send("key ESC")
    status, printed = drill.finish()
    if status != 0:
        fail("ESC on the result pages should end with status 0, not %s: %s" % (status, printed[-300:]))


def replacement(bin_dir, work):
    """The key script carries on across program replacement: "rudo" here is a copy of ruda, whose
    launch guard refuses under that name and waits for a key from the same script."""
    own_bin = os.path.join(work, "bin")
    ruda = copy_program(bin_dir, "ruda", own_bin)
    shutil.copy(ruda, os.path.join(own_bin, "rudo"))
    drill = Session(ruda, ["lhj"], os.path.join(work, "replaced"), cwd=work, deadline=20)
    drill.snap("question")
    drill.send("key ESC")
    drill.snap("results")
    drill.send("key RETURN")
    if not any("このプログラムは直接に実行不可能" in line for line in drill.snap("replaced")):
        fail("after RETURN the started program should read the next line of the same key script")
    drill.send("key a")
    status, printed = drill.finish()
    if status != 0:
        fail("the started program should end with status 0 after its key, not %s: %s" % (status, printed[-300:]))


def main(work):
    bin_dir = os.path.abspath(sys.argv[1])
    ruda = os.path.join(bin_dir, "ruda")
    for folder in ("road", "replaced"):
        os.mkdir(os.path.join(work, folder))
    bad_script(ruda, work)
    drill_road(ruda, work)
    replacement(bin_dir, work)
    print("headless contract: all checks hold")


# The folder goes with everything in it, whether the checks pass or fail.
with tempfile.TemporaryDirectory(prefix="headless-contract-") as folder:
    main(folder)
