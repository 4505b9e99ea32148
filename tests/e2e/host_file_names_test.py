#!/usr/bin/env python3
"""Statistics file names between the screen and the host, end to end in the headless back end. A
name typed on the screen in kana (Shift-JIS) is the same name in the shell (UTF-8), from the
statistics-file prompt and from the free option line; the record in it stays Shift-JIS. A name
given on the command line is used as given, and a message naming it shows it rightly on the
screen.

Usage: host_file_names_test.py BIN_DIR"""

import os
import subprocess
import sys
import tempfile

from headless_session import fail, headless_env

BIN_DIR = sys.argv[1] if len(sys.argv) > 1 else "."
TIMEOUT = 30


def run(program, args, keys, folder):
    script = os.path.join(folder, "keys")
    with open(script, "w") as f:
        f.write("\n".join(keys) + "\n")
    snaps = os.path.join(folder, "snaps")
    os.makedirs(snaps, exist_ok=True)
    p = subprocess.run([os.path.abspath(os.path.join(BIN_DIR, program))] + args, cwd=folder,
                       env=headless_env(script, snaps), capture_output=True, timeout=TIMEOUT)
    return p.returncode, p.stderr.decode(errors="replace"), snaps


def check_record(folder, name, how):
    files = sorted(f for f in os.listdir(folder) if f not in ("keys", "snaps"))
    if files != [name]:
        fail("%s: the folder should hold %r alone, as the shell names it; it holds %r" % (how, name, files))
    record = open(os.path.join(folder, name), "rb").read().decode("cp932")
    if "訓練秒間" not in record:
        fail("%s: the record is not Shift-JIS text: %r" % (how, record[:80]))


typed_names = [
    ("the statistics-file prompt", ["key ctrl+RETURN", "type ｶﾅ.txt", "key RETURN"], "ｶﾅ.txt"),
    ("the free option line", ["key ROLLDOWN", "key DOWN", "key DOWN", "key DOWN", "key RETURN",
                              "type lhj -file ﾃｽﾄﾉ ｷﾛｸ", "key RETURN"], "ﾃｽﾄﾉ"),
]
for how, keys, name in typed_names:
    with tempfile.TemporaryDirectory() as folder:
        status, err, _ = run("rudo", ["Do_Not_Display_Welcome_Panel"], keys + ["wait 2", "key ESC", "key ESC"], folder)
        if status != 0:
            fail("%s: status %d: %r" % (how, status, err))
        check_record(folder, name, how)

# From the shell the name is already the host's.
with tempfile.TemporaryDirectory() as folder:
    status, err, _ = run("ruda", ["lhj", "-file", "ｶﾅ.txt"], ["wait 2", "key ESC", "key ESC"], folder)
    if status != 0:
        fail("ruda -file ｶﾅ.txt: status %d: %r" % (status, err))
    check_record(folder, "ｶﾅ.txt", "the command line")

    # A name refused is shown on the screen as it is named.
    status, err, snaps = run("ruda", ["lhj", "-file", "ｶﾅ/記録.txt"], ["snap refused", "key a"], folder)
    with open(os.path.join(snaps, "refused.txt"), encoding="utf-8") as f:
        first = f.read().split("\n")[0]
    if first != "このファイル「ｶﾅ/記録.txt」はオプン出来ません。":
        fail("the refusal should name ｶﾅ/記録.txt on the screen; got %r" % first)
    if status != 1 or "ruda: the statistics file ｶﾅ/記録.txt cannot take records" not in err:
        fail("the refusal should name ｶﾅ/記録.txt on standard error, in UTF-8; got %s %r" % (status, err))

print("ok")
