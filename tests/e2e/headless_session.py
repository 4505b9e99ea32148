"""Driving rudo and ruda through the headless back end: the environment that selects it, a
running program fed its keys through a named pipe and asked for snapshots, the snapshots read
back (text and PNG), and the characters on the screen turned back into the keys that type them.

Shared by the end-to-end tests so that each of them starts, feeds and reads a headless program
the same way, and waits for a snapshot by the same rule (all four files written in full), instead
of each test guessing when a snapshot is complete. Imported from the tests' own folder, which
Python puts on sys.path when it runs a script from there."""

import errno, json, os, re, shutil, subprocess, sys, time, unicodedata, zlib

CLOCK = 741880980  # 1993-07-05 14:03:00 UTC, a Monday
SNAPSHOT_FILES = (".txt", ".attr", ".plane", ".png")
PLANE_SIZE = 640 * 400


def fail(message):
    """Ends the test as failed with the reason."""
    print("FAIL: " + message)
    sys.exit(1)


def headless_env(keys, snapshots, clock=CLOCK, zone="UTC"):
    """The environment of a headless run: its key script, its snapshot folder and a fixed clock,
    so that the drill's questions and times are known. zone None keeps the host's time zone (for
    runs compared with a window run, which has it). A window handed over by an outer session
    never reaches a headless run."""
    env = dict(os.environ, RUDATYPE_DISPLAY="headless", RUDATYPE_KEYS=keys, RUDATYPE_SNAPSHOTS=snapshots,
               RUDATYPE_CLOCK=str(clock))
    if zone is not None:
        env["TZ"] = zone
    return without_hand_over(env)


def without_hand_over(env):
    """env without anything an outer session of the programs handed over (its back end, its clock,
    its window), which would otherwise reach the program the test starts."""
    return {name: value for name, value in env.items() if not name.startswith("RUDATYPE_HANDOVER_")}


WEEKDAYS = ["日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"]


def statistics_headings(start, seconds):
    """The heading lines a statistics record can have when it is written in UTC by a clock that
    started at start and has run for at most seconds since."""
    headings = set()
    for t in range(start, start + int(seconds) + 2):
        tm = time.gmtime(t)
        headings.add("%d年%d月%d日%s%d時%d分" % (tm.tm_year, tm.tm_mon, tm.tm_mday, WEEKDAYS[(tm.tm_wday + 1) % 7],
                                              tm.tm_hour, tm.tm_min))
    return headings


def copy_program(bin_dir, name, folder):
    """A copy of the built program in a folder of the test's own (made if missing), so that what
    the program finds beside itself (or fails to find) is up to the test."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    shutil.copy(os.path.join(bin_dir, name), path)
    return path


def stand_in_menu(folder):
    """A stand-in for the menu program rudo in folder, beside a copied program: it writes the words
    it was started with, one a line, to the file whose path it gives back, and ends with 0."""
    path = os.path.join(folder, "rudo")
    with open(path, "w") as f:
        f.write('#!/bin/sh\nprintf "%s\\n" "$@" > "$(dirname "$0")/rudo-args"\n')
    os.chmod(path, 0o755)
    return os.path.join(folder, "rudo-args")


def wait_for_exit(process, timeout):
    """The status the process ends with, or None (after killing it) when it does not end, so that
    no test leaves its program running."""
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None


class Session:
    """A program reading its keys from a named pipe, so that each key can follow a look at the
    screen. The keys file is the pipe in folder; snapshots go to snapshots (folder by default);
    the program's output goes to a file in folder, to be shown when it fails. Every wait ends
    after deadline seconds with the test failed. settings are further environment variables."""

    def __init__(self, program, args, folder, snapshots=None, cwd=None, deadline=30, settings=None):
        self.name = os.path.basename(program)
        self.deadline = deadline
        self.fifo = os.path.join(folder, "keys")
        os.mkfifo(self.fifo)
        self.snapshots = snapshots or folder
        self.output = open(os.path.join(folder, "output"), "w+", errors="replace")
        env = dict(headless_env(self.fifo, self.snapshots), **(settings or {}))
        self.process = subprocess.Popen([program] + list(args), cwd=cwd, env=env,
                                        stdin=subprocess.DEVNULL, stdout=self.output, stderr=self.output)
        self.fd = None

    def printed(self):
        """What the program wrote to standard output and standard error so far."""
        self.output.flush()
        self.output.seek(0)
        return self.output.read()

    def send(self, *lines):
        """Sends key script lines; the pipe is opened once the program reads it, and the test fails
        when the program ends first or never opens it."""
        data = "".join(line + "\n" for line in lines).encode()
        end = time.time() + self.deadline
        while self.fd is None:
            try:
                self.fd = os.open(self.fifo, os.O_WRONLY | os.O_NONBLOCK)
                os.set_blocking(self.fd, True)
            except OSError as e:
                if e.errno != errno.ENXIO:
                    raise
                if self.process.poll() is not None:
                    fail("%s ended (status %s) before reading its keys: %s" %
                         (self.name, self.process.returncode, self.printed()))
                if time.time() >= end:
                    fail("%s never opened its key script" % self.name)
                time.sleep(0.01)
        os.write(self.fd, data)

    def snap(self, name):
        """Asks for a snapshot and gives the lines of its text plane once it is written: every one
        of its files there, the plane at its full size, and no file still growing."""
        self.send("snap " + name)
        paths = [os.path.join(self.snapshots, name + ext) for ext in SNAPSHOT_FILES]
        end = time.time() + self.deadline
        sizes = None
        while True:
            now = [os.path.getsize(p) if os.path.exists(p) else 0 for p in paths]
            if all(now) and now[2] == PLANE_SIZE and now == sizes:
                break
            sizes = now
            if self.process.poll() is not None:
                fail("%s ended (status %s) before snapshot %s: %s" %
                     (self.name, self.process.returncode, name, self.printed()))
            if time.time() > end:
                fail("snapshot %s was not written" % name)
            time.sleep(0.05)
        with open(paths[0], encoding="utf-8") as f:
            return f.read().split("\n")

    def plane(self, name):
        """The snapshot's pixels, one palette index a byte."""
        with open(os.path.join(self.snapshots, name + ".plane"), "rb") as f:
            return f.read()

    def finish(self):
        """Closes the key script and waits for the program to end; gives its status and output."""
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None
        status = wait_for_exit(self.process, self.deadline)
        if status is None:
            fail("the program did not end")
        printed = self.printed()
        self.output.close()
        return status, printed


def cells(line, column, n):
    """n columns of a snapshot line from column (1-based); full-width characters take two."""
    out, pos = "", 1
    for ch in line:
        w = 1 if ord(ch) < 0x80 or 0xFF61 <= ord(ch) <= 0xFF9F else 2
        if column <= pos < column + n:
            out += ch
        pos += w
    return out


# The screen shows every character in its full-width form; the keyboard types ASCII and
# half-width kana. These give, for a character on the screen, the key that types it.
ASCII_KEYS = {chr(0xFF00 + c - 0x20): chr(c) for c in range(0x21, 0x7F)}
ASCII_KEYS.update({"”": '"', "’": "'", "￥": "\\", "＾": "^", "‘": "`", "￣": "~", "－": "-"})
KANA_KEYS = {unicodedata.normalize("NFKC", chr(c)): chr(c) for c in range(0xFF61, 0xFFA0)}
KANA_KEYS.update({"゛": "ﾞ", "゜": "ﾟ", "ー": "ｰ", "。": "｡", "「": "｢", "」": "｣", "、": "､", "・": "･"})


def ascii_key(shown):
    """The ASCII key that types a full-width character on the screen, or None."""
    return ASCII_KEYS.get(shown)


def kana_key(shown):
    """The half-width kana that types a full-width kana on the screen, or None."""
    return KANA_KEYS.get(shown)


def to_typed(shown):
    """What to type for a text on the screen: kana half-width, the rest by its compatibility form."""
    return "".join(kana_key(ch) or unicodedata.normalize("NFKC", ch) for ch in shown)


def read_png_rgb(path):
    """The pixels of an 8-bit RGB PNG (the headless snapshot) as bytes, row by row."""
    data = open(path, "rb").read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            assert body[8] == 8 and body[9] == 2, "expected 8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, out = zlib.decompress(idat), width * 3, bytearray()
    prev = bytearray(stride)
    for y in range(height):
        filt, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = prev[i], prev[i - 3] if i >= 3 else 0
            if filt == 1: line[i] = (line[i] + a) & 255
            elif filt == 2: line[i] = (line[i] + b) & 255
            elif filt == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return bytes(out)


def history_probe(*args):
    """What the system's own readers (tests/tools/history_probe) make of a statistics file or a
    history, as parsed JSON."""
    probe = os.environ.get("RUDATYPE_HISTORY_PROBE") or os.path.join(
        os.path.dirname(os.path.abspath(sys.argv[1])), "tests", "history_probe")
    run = subprocess.run([probe] + list(args), capture_output=True, timeout=60)
    if run.returncode != 0:
        fail("history_probe %s: %s" % (" ".join(args), run.stderr.decode(errors="replace")))
    return json.loads(run.stdout.decode())


def statistics_records(path):
    """The records of a statistics file, each as the questions asked of each character; fails the
    test when the file holds anything but whole records."""
    read = history_probe("statistics", path)
    if not read["exact"]:
        fail("%s holds a broken record: %d whole records read, %d damaged skipped" % (path, len(read["records"]),
                                                                                read["skipped"]))
    return read["records"]


def history_runs(path):
    """The runs of a history, as rireki --json gives them."""
    return history_probe("runs", path)


def write_png_rgb(path, width, height, rgb):
    """Writes RGB bytes, row by row, as an 8-bit RGB PNG."""
    def chunk(kind, body):
        return len(body).to_bytes(4, "big") + kind + body + zlib.crc32(kind + body).to_bytes(4, "big")
    stride = width * 3
    raw = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(height))
    header = width.to_bytes(4, "big") + height.to_bytes(4, "big") + bytes([8, 2, 0, 0, 0])
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) +
                chunk(b"IEND", b""))


def snapshot_png(folder, name):
    """A snapshot's pixels as RGB bytes, or empty when the run wrote none by that name."""
    path = os.path.join(folder, name + ".png")
    return read_png_rgb(path) if os.path.exists(path) else b""
