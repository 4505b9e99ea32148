#!/usr/bin/env python3
"""The road of one lesson, end to end in the headless back end: the menu with its welcome panel,
six pages on, "左手→右手" chosen with SHIFT, ten minutes set, the drill typed from its snapshot,
the time running out, the results, and the menu back on page 0 without its welcome panel.
Also: a menu whose drill program is missing ends with status 255 and says why.

Usage: menu_road_test.py BIN_DIR (the folder of ruda and rudo)."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata

BIN_DIR = sys.argv[1] if len(sys.argv) > 1 else "."
TIMEOUT = 30


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def headless_env(keys, snapshots):
    env = dict(os.environ)
    env.update(RUDATYPE_DISPLAY="headless", RUDATYPE_KEYS=keys, RUDATYPE_SNAPSHOTS=snapshots,
               RUDATYPE_CLOCK="741880980", TZ="UTC")
    return env


# Full-width forms on the screen back to the half-width kana the keyboard types.
HALF_WIDTH = {unicodedata.normalize("NFKC", chr(c)): chr(c) for c in range(0xFF61, 0xFFA0)}
HALF_WIDTH.update({"゛": "ﾞ", "゜": "ﾟ", "ー": "ｰ", "。": "｡", "「": "｢", "」": "｣", "、": "､", "・": "･"})


def to_typed(full_width):
    out = ""
    for ch in full_width:
        if ch in HALF_WIDTH:
            out += HALF_WIDTH[ch]
        else:
            out += unicodedata.normalize("NFKC", ch)
    return out


class Session:
    def __init__(self, folder):
        self.folder = folder
        self.fifo = os.path.join(folder, "keys")
        os.mkfifo(self.fifo)
        self.process = subprocess.Popen([os.path.join(BIN_DIR, "rudo")], env=headless_env(self.fifo, folder),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.pipe = open(self.fifo, "w", encoding="utf-8")

    def send(self, *lines):
        for line in lines:
            self.pipe.write(line + "\n")
        self.pipe.flush()

    def snap(self, name):
        """Asks for a snapshot and gives its text plane once it is written."""
        self.send("snap " + name)
        deadline = time.time() + TIMEOUT
        paths = [os.path.join(self.folder, name + ext) for ext in (".txt", ".attr", ".plane", ".png")]
        def written():
            return [os.path.getsize(p) if os.path.exists(p) else 0 for p in paths]
        # Complete once every file is there, the plane at its full size, and nothing grows.
        sizes = None
        while True:
            now = written()
            if all(now) and now[2] == 640 * 400 and now == sizes:
                break
            sizes = now
            if self.process.poll() is not None:
                fail("the program ended (status %s) before snapshot %s: %s" %
                     (self.process.returncode, name, self.process.stderr.read().decode(errors="replace")))
            if time.time() > deadline:
                fail("no snapshot " + name)
            time.sleep(0.05)
        with open(paths[0], encoding="utf-8") as f:
            return f.read().split("\n")

    def plane(self, name):
        with open(os.path.join(self.folder, name + ".plane"), "rb") as f:
            return f.read()

    def finish(self):
        self.pipe.close()
        try:
            self.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("the program did not end")
        return self.process.returncode, self.process.stderr.read().decode(errors="replace")


def road_of_one_lesson():
    with tempfile.TemporaryDirectory() as folder:
        s = Session(folder)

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
        s.send("type 0010", "key RETURN")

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
        if "メニュー頁一" not in back[1] or "左手の仮名" not in "".join(back):
            fail("the menu did not come back on page 0:\n" + "\n".join(back))

        s.send("key ESC")
        status, errors = s.finish()
        if status != 0:
            fail("ESC ended the menu with status %d: %s" % (status, errors))


def missing_drill_program():
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(os.path.join(BIN_DIR, "rudo"), folder)
        keys = os.path.join(folder, "keys")
        with open(keys, "w") as f:
            f.write("wait 8\nkey RETURN\n")
        env = headless_env(keys, folder)
        env["PATH"] = folder
        env.pop("RUDATYPE_CLOCK")
        result = subprocess.run([os.path.join(folder, "rudo"), "Do_Not_Display_Welcome_Panel"], env=env,
                                capture_output=True, timeout=TIMEOUT)
        if result.returncode != 255:
            fail("a missing drill program gave status %d" % result.returncode)
        if b"cannot start ruda" not in result.stderr:
            fail("no message names the drill program: %r" % result.stderr)


road_of_one_lesson()
missing_drill_program()
print("ok")
