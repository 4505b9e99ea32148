#!/usr/bin/env python3
"""The romaji program end to end in the headless back end, from the menu's ローマ字 item: page 15
reached with ROLL DOWN, the item chosen with SHIFT and ten minutes set, the た-row course, words
typed in Kunrei spelling from the screen (one key missed on purpose), ESC, the results, RETURN
back to the menu on page 15 without its welcome panel, and the record in STATISTC.KBD byte for byte in the
drill's format. Also: ESC on the course screen starts the menu program found beside romaji, with
the one word Do_Not_Display_Welcome_Panel, and writes no record; a bad practice time gets the
drill's message; --help and -h print the usage, --version the version, and exit 0 without
opening a screen.

Usage: romaji_session_test.py BIN_DIR (the folder of rudo, ruda and romaji)."""

import os
import subprocess
import sys
import tempfile

from headless_session import Session, copy_program, fail, headless_env, stand_in_menu

BIN_DIR = sys.argv[1] if len(sys.argv) > 1 else "."
TIMEOUT = 30
WORDS_TYPED = 3
PRACTICE_SECONDS = 125
PRAISE = ("おめでとう", "当たり！！", "その通り！")

# Kunrei spellings of the plain kana of the rows あ to た, the kana of the course.
KUNREI = dict(zip("あいうえおかきくけこさしすせそたちつてと",
                  "a i u e o ka ki ku ke ko sa si su se so ta ti tu te to".split()))
WEEKDAYS = ["日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"]


def hiragana(kana):
    return chr(ord(kana) - 0x60) if "ァ" <= kana <= "ヶ" else kana


def kunrei(reading):
    return "".join(KUNREI[hiragana(k)] for k in reading)


def expected_record(when, pool, elapsed, kana_typed):
    """The drill's record: two line ends, the date, a line a kana in Shift-JIS order, the time and
    the speed; every line end CR LF. A kana of the last word that was neither typed nor missed
    was not asked, and is not listed."""
    year, month, day, weekday, hour, minute = when
    lines = ["", "", "%d年%d月%d日%s%d時%d分" % (year, month, day, WEEKDAYS[weekday], hour, minute)]
    for kana in sorted(pool, key=lambda k: k.encode("cp932")):
        correct, wrong = pool[kana]
        asked = correct + wrong
        if not asked:
            continue
        rate = "%3d %%" % (100 * correct // asked)
        lines.append("文字　：　%s　　　質問回数　：　%5d　　　正答率　：　%s" % (kana, asked, rate))
    minutes, seconds = divmod(elapsed, 60)
    lines += ["", "訓練分間：%d 分 %d 秒" % (minutes, seconds), "平均速度：%d 字／分" % (kana_typed * 60 // elapsed)]
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


def romaji_from_the_menu():
    with tempfile.TemporaryDirectory() as folder:
        s = Session(os.path.join(BIN_DIR, "rudo"), [], folder, cwd=folder, deadline=TIMEOUT)
        s.snap("welcome")
        s.send("wait 8", "key ROLLDOWN")
        page15 = "\n".join(s.snap("page15"))
        if "ローマ字" not in page15:
            fail("page 15 shows no romaji item:\n" + page15)
        s.send("key DOWN", "key shift+RETURN")
        if not any("-time 00:00" in line for line in s.snap("time")):
            fail("no practice time prompt")
        s.send("type 0010", "key RETURN")

        courses = s.snap("courses")
        text = "\n".join(courses)
        if "ローマ字入力練習" not in text or "練習時間：10 分" not in text or "EDICT" not in text:
            fail("romaji did not start with the practice time:\n" + text)
        s.send("key DOWN", "key DOWN", "key DOWN", "key RETURN")

        pool, kana_typed = {}, 0
        for n in range(WORDS_TYPED + 1):
            screen = s.snap("word%d" % n)
            reading, gloss, guide = screen[3].strip(), screen[5].strip(), screen[8].strip()
            if not reading or not gloss or not guide.isascii():
                fail("no word on the screen:\n" + "\n".join(screen))
            for k in reading:
                pool.setdefault(k, [0, 0])
            if n > 0 and "si" in kunrei(reading) and "shi" in guide:
                fail("the guide kept 'shi' after し was typed as 'si': " + guide)
            if n == WORDS_TYPED:
                break
            if n == 1:
                s.send("type v")  # no spelling of these kana begins with v
                pool[reading[0]][1] += 1
                if "ｖ" not in s.snap("miss")[11]:
                    fail("the missed key is not shown in the reproach")
            s.send("type " + kunrei(reading))
            for k in reading:
                pool[k][0] += 1
            kana_typed += len(reading)
            row12 = s.snap("typed%d" % n)[11]
            if not any(word in row12 for word in PRAISE):
                fail("%s typed as %s was not praised: %r" % (reading, kunrei(reading), row12))

        s.send("wait %d" % PRACTICE_SECONDS, "key ESC")
        results = s.snap("results")
        text = "\n".join(results)
        for expected in ("訓練分間：2 分 5 秒", "平均速度：%d 字／分" % (kana_typed * 60 // PRACTICE_SECONDS), "打／分",
                         "正確さ", "間違いの多い仮名", "×1（ｖ）", "文字", "質問回数", "正答率"):
            if expected not in text:
                fail("the results lack %r:\n%s" % (expected, text))

        s.send("key RETURN")
        back = s.snap("back")
        if any("Rudatype." in line for line in back) or "メニュー頁十六" not in back[1]:
            fail("the menu did not come back on page 15 without its welcome panel:\n" + "\n".join(back))
        s.send("key ESC")
        status, output = s.finish()
        if status != 0:
            fail("the menu ended with status %d: %s" % (status, output))

        # 14:03:00 on the virtual clock, the welcome panel's eight seconds, then the run.
        when = (1993, 7, 5, 1, 14, 5)
        with open(os.path.join(folder, "STATISTC.KBD"), "rb") as f:
            record = f.read()
        expected = expected_record(when, pool, PRACTICE_SECONDS, kana_typed)
        if record != expected:
            fail("the record differs:\n%r\nexpected:\n%r" % (record.decode("cp932", "replace"),
                                                           expected.decode("cp932")))


def esc_back_to_the_menu():
    with tempfile.TemporaryDirectory() as folder:
        own_bin = os.path.join(folder, "bin")
        romaji = copy_program(BIN_DIR, "romaji", own_bin)
        args_file = stand_in_menu(own_bin)
        keys = os.path.join(folder, "keys")
        with open(keys, "w") as f:
            f.write("key DOWN\nkey ESC\n")
        env = headless_env(keys, folder)
        env["PATH"] = "/usr/bin:/bin"
        result = subprocess.run([romaji], cwd=folder, env=env, capture_output=True, timeout=TIMEOUT)
        if result.returncode != 0:
            fail("ESC on the course screen: status %d, %r" % (result.returncode, result.stderr))
        with open(args_file) as f:
            if f.read() != "Do_Not_Display_Welcome_Panel\n":
                fail("the menu program was not started with Do_Not_Display_Welcome_Panel alone")
        if os.path.exists(os.path.join(folder, "STATISTC.KBD")):
            fail("a record was written without a run")


def bad_practice_time():
    with tempfile.TemporaryDirectory() as folder:
        keys = os.path.join(folder, "keys")
        with open(keys, "w") as f:
            f.write("snap message\nkey RETURN\n")
        result = subprocess.run([os.path.join(BIN_DIR, "romaji"), "-time", "1h30"], cwd=folder,
                                env=headless_env(keys, folder), capture_output=True, timeout=TIMEOUT)
        with open(os.path.join(folder, "message.txt"), encoding="utf-8") as f:
            message = f.read()
        if result.returncode != 0 or "「1h30」：練習時間文法誤り。" not in message or "どれかキーを押して" not in message:
            fail("a malformed practice time: status %d, screen %r" % (result.returncode, message))


def statistics_file_refused():
    """A STATISTC.KBD that cannot take a record (a named pipe nobody reads, a folder) is said as
    the drill says it, with its reason on the screen and on standard error, once the course is
    chosen and before any word is asked, and the program ends with status 1 without blocking and
    without touching it."""
    for make in (os.mkfifo, os.mkdir):
        with tempfile.TemporaryDirectory() as folder:
            make(os.path.join(folder, "STATISTC.KBD"))
            keys = os.path.join(folder, "keys")
            with open(keys, "w") as f:
                f.write("key RETURN\nsnap message\nkey RETURN\n")
            result = subprocess.run([os.path.join(BIN_DIR, "romaji")], cwd=folder, env=headless_env(keys, folder),
                                    capture_output=True, timeout=TIMEOUT)
            with open(os.path.join(folder, "message.txt"), encoding="utf-8") as f:
                message = f.read()
            reason = message.split("\n")[1]
            said = "romaji: the statistics file STATISTC.KBD cannot take records: " + reason
            if (result.returncode != 1 or "このファイル「STATISTC.KBD」はオプン出来ません。" not in message
                    or "どれかキーを押して" not in message or not reason or said not in result.stderr.decode()):
                fail("%s as STATISTC.KBD: status %d, screen %r, %r"
                     % (make.__name__, result.returncode, message, result.stderr))


def usage():
    for word, expected in (("--help", b"Usage: romaji"), ("-h", b"Usage: romaji"), ("--version", b"romaji (Rudatype) ")):
        result = subprocess.run([os.path.join(BIN_DIR, "romaji"), word], capture_output=True, timeout=TIMEOUT,
                                env=dict(os.environ, RUDATYPE_DISPLAY="headless"), stdin=subprocess.DEVNULL)
        if result.returncode != 0 or expected not in result.stdout or result.stderr:
            fail("romaji %s: status %d, %r %r" % (word, result.returncode, result.stdout, result.stderr))


romaji_from_the_menu()
esc_back_to_the_menu()
bad_practice_time()
statistics_file_refused()
usage()
print("ok")
