#!/usr/bin/env python3
"""The road of one lesson, end to end in the headless back end: the menu with its welcome panel,
six pages on, "左手→右手" chosen with SHIFT, ten minutes set, the drill typed from its snapshot,
the time running out, the results, and the menu back on page 6 without its welcome panel.
Also: a menu whose drill program is missing ends with status 255 and says why, and the longest
lines the prompts accept really start the drill program.

Usage: menu_road_test.py BIN_DIR (the folder of ruda and rudo)."""

import os
import subprocess
import sys
import tempfile

from headless_session import Session, copy_program, fail, headless_env, to_typed

BIN_DIR = sys.argv[1] if len(sys.argv) > 1 else "."
TIMEOUT = 30


def road_of_one_lesson():
    with tempfile.TemporaryDirectory() as folder:
        s = Session(os.path.join(BIN_DIR, "rudo"), [], folder, deadline=TIMEOUT)

        welcome = s.snap("welcome")
        if not any("Rudatype." in line for line in welcome):
            fail("the welcome panel shows no title")
        plane = s.plane("welcome")
        if plane.count(5) < 5000 or plane.count(1) < 20000:
            fail("the logo is missing: %d magenta and %d blue pixels" % (plane.count(5), plane.count(1)))
        # The wait keeps the panel's key window from taking the menu's keys.
        s.send("wait 8")

        page0 = s.snap("page0")
        if "メニュー頁一" not in page0[1] or "左手の仮名" not in "".join(page0):
            fail("page 0 is not on the screen:\n" + "\n".join(page0))

        s.send(*["key ROLLUP"] * 6)
        page6 = s.snap("page6")
        text = "\n".join(page6)
        if "仮名文字列" not in text or "左手→右手" not in text or "メニュー頁七" not in page6[1]:
            fail("page 6 is not on the screen:\n" + text)

        s.send("key DOWN", "key DOWN", "key shift+RETURN")
        prompt = s.snap("time")
        if not any("-time 00:00" in line for line in prompt):
            fail("no practice time prompt:\n" + "\n".join(prompt))
        # A time of nothing would end the drill at its first key: RETURN on it is refused in words,
        # which go again at the next key.
        s.send("key RETURN")
        refused = s.snap("refused")
        if refused[14].strip() != "「00:00」：練習時間文法誤り。" or not any("-time 00:00" in line for line in refused):
            fail("RETURN on 00:00 should be refused under the prompt:\n" + "\n".join(refused))
        s.send("type 0")
        if s.snap("digit")[14].strip():
            fail("the refusal stays after the next key")
        s.send("type 010", "key RETURN")

        # The drill: two-character questions, a left-hand kana then a right-hand one.
        question_screen = s.snap("question")
        question = question_screen[1].strip()
        if len(question) != 2:
            fail("no two-character question on row 2:\n" + "\n".join(question_screen))
        s.send("type " + to_typed(question))
        judged = "\n".join(s.snap("judged"))
        if not any(word in judged for word in ("おめでとう", "当たり！！", "その通り！")):
            fail("the right answer %r was not praised:\n%s" % (question, judged))

        # Past the ten minutes (the limit is over once the clock reads later than it), the first key
        # ends the run.
        s.send("wait 601", "key a")
        results = s.snap("results")
        if results == question_screen:
            fail("the run did not end after the practice time")

        s.send("key RETURN")
        back = s.snap("back")
        if any("Rudatype." in line for line in back):
            fail("the welcome panel came back after the drill")
        if "メニュー頁七" not in back[1] or "左手→右手" not in "".join(back):
            fail("the menu did not come back on page 6, where the lesson was chosen:\n" + "\n".join(back))

        s.send("key ESC")
        status, errors = s.finish()
        if status != 0:
            fail("ESC ended the menu with status %d: %s" % (status, errors))


def missing_drill_program():
    with tempfile.TemporaryDirectory() as folder:
        rudo = copy_program(BIN_DIR, "rudo", folder)
        keys = os.path.join(folder, "keys")
        with open(keys, "w") as f:
            f.write("wait 8\nkey RETURN\n")
        env = headless_env(keys, folder)
        env["PATH"] = folder
        env.pop("RUDATYPE_CLOCK")
        result = subprocess.run([rudo, "Do_Not_Display_Welcome_Panel"], env=env,
                                capture_output=True, timeout=TIMEOUT)
        if result.returncode != 255:
            fail("a missing drill program gave status %d" % result.returncode)
        if b"cannot start ruda" not in result.stderr:
            fail("no message names the drill program: %r" % result.stderr)


def longest_accepted_lines_start_the_drill():
    """With the 101-key layout: the longest lesson with a practice time and a statistics file name
    typed far too long, and a free option line typed far too long. Each prompt keeps what the
    DOS command tail can carry, and the drill program starts with the whole line."""
    free_line = "k" + " + k" * 29 + " " * 80  # 30 sections, then blanks the prompt cuts off
    cases = [
        ("the longest lesson", ["key ROLLDOWN", "key ROLLDOWN", "key shift+ctrl+RETURN", "type 0010", "key RETURN",
                                "type " + "f" * 40, "key RETURN"], 8, "f" * 15),
        ("a free option line", ["key ROLLDOWN", "key DOWN", "key DOWN", "key DOWN", "key RETURN",
                                "type " + free_line, "key RETURN"], 30, None),
    ]
    for name, keys, sections, statistics_file in cases:
        with tempfile.TemporaryDirectory() as folder:
            script = os.path.join(folder, "keys")
            with open(script, "w") as f:
                f.write("\n".join(keys + ["snap drill", "key ESC", "key ESC"]) + "\n")
            result = subprocess.run([os.path.abspath(os.path.join(BIN_DIR, "rudo")), "Do_Not_Display_Welcome_Panel", "-101"],
                                    cwd=folder, env=headless_env(script, folder), capture_output=True,
                                    timeout=TIMEOUT)
            if result.returncode != 0:
                fail("%s: status %d: %r" % (name, result.returncode, result.stderr))
            with open(os.path.join(folder, "drill.txt"), encoding="utf-8") as f:
                question = f.read().split("\n")[1].strip()
            if len(question) != sections:
                fail("%s: the drill should ask %d characters, not %r" % (name, sections, question))
            if statistics_file and not os.path.exists(os.path.join(folder, statistics_file)):
                fail("%s: no statistics file %s: %s" % (name, statistics_file, os.listdir(folder)))


road_of_one_lesson()
missing_drill_program()
longest_accepted_lines_start_the_drill()
print("ok")
