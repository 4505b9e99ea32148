"""The terminal shows the text plane exactly as the headless text dump writes it, cell by cell:
through all 16 menu pages, and through a drill with HELP and both result pages. Once in tmux,
which draws East Asian ambiguous signs (→ ★ ■ …) one column wide, and once in a small terminal
of this test's own, run in a pseudo-terminal, that draws them two columns wide. Blank cells may
show the picture of the graphics (block and box-drawing characters), nothing else.

The drill's questions come from the clock, so the terminal runs of the drill stand on a clock
frozen at the headless run's start (libfaketime); without faketime that part is skipped."""
import os
import pty
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from headless_session import CLOCK, fail, headless_env, without_hand_over  # noqa: E402

BIN = os.path.abspath(sys.argv[1])
WORK = tempfile.mkdtemp(prefix="rudatype-terminal-text-")
DEADLINE = 60  # generous, for sanitizer builds on a loaded machine
FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
CONTINUED = ""  # the right half of a two-column character

MENU_PAGES = 16
MENU = ("rudo Do_Not_Display_Welcome_Panel",
        ["ROLLUP"] * (MENU_PAGES - 1) + ["ESC"])
# A lesson of 52 characters: two result pages.
DRILL = ("ruda a as", ["type a", "type b", "HELP", "SPACE", "ESC", "ROLLUP", "ROLLDOWN", "ESC"])
# What each key of the scripts is in tmux and as bytes from a terminal.
TMUX_KEYS = {"ROLLUP": "NPage", "ROLLDOWN": "PPage", "ESC": "Escape", "HELP": "End", "SPACE": "Space"}
TERMINAL_BYTES = {"ROLLUP": b"\x1b[6~", "ROLLDOWN": b"\x1b[5~", "ESC": b"\x1b", "HELP": b"\x1b[F", "SPACE": b" "}


def headless_dumps(command, keys):
    """The text dump before each key, run headless."""
    folder = os.path.join(WORK, "snaps")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    script = os.path.join(WORK, "keys")
    with open(script, "w") as f:
        for i, key in enumerate(keys):
            f.write("snap s%d\n" % i)
            f.write((key if key.startswith("type ") else "key " + key) + "\n")
    words = command.split()
    subprocess.run([os.path.join(BIN, words[0])] + words[1:], env=headless_env(script, folder), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=DEADLINE)
    return [open(os.path.join(folder, "s%d.txt" % i), encoding="utf-8").read().split("\n")[:25]
            for i in range(len(keys))]


def dump_cells(line):
    """A line of the text dump as 80 cells: a character of a double-byte code takes two."""
    cells = []
    for ch in line:
        cells.append(ch)
        if ord(ch) >= 0x80 and not 0xFF61 <= ord(ch) <= 0xFF9F:
            cells.append(CONTINUED)
    return (cells + [" "] * 80)[:80]


def is_picture(ch):
    return ch == " " or (ch != CONTINUED and (0x2500 <= ord(ch) <= 0x259F or ord(ch) >= 0x1FB00))


def differences(expected_lines, shown_rows):
    """Where the cells shown differ from the dump, one line each; empty when they agree."""
    wrong = []
    for r, line in enumerate(expected_lines):
        want, shown = dump_cells(line), shown_rows[r]
        for c in range(80):
            if want[c] == " ":
                ok = is_picture(shown[c])
            elif want[c] == CONTINUED:
                ok = shown[c] in (CONTINUED, " ")  # a sign drawn one column wide leaves a blank
            else:
                ok = shown[c] == want[c]
            if not ok:
                wrong.append("row %d column %d: want %r, shown %r" % (r + 1, c + 1, want[c], shown[c]))
    return wrong


def frozen_clock_env(env):
    """env with the clock frozen at the headless run's start; the monotonic clock, which times
    the escape key, keeps running."""
    # A time without "@" before it is frozen there.
    env = dict(env, FAKETIME=time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(CLOCK)), TZ="UTC",
               FAKETIME_DONT_FAKE_MONOTONIC="1", LD_PRELOAD=FAKETIME_LIBRARY)
    # A sanitizer build wants its own library first; faketime's coming first is harmless here.
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0").lstrip(":")
    return env


def program_env(frozen):
    env = without_hand_over(dict(os.environ, RUDATYPE_DISPLAY="terminal", LANG="C.UTF-8"))
    env.pop("RUDATYPE_CLOCK", None)
    return frozen_clock_env(env) if frozen else env


# --- tmux: ambiguous signs one column wide ---------------------------------------------------

class Tmux:
    def __init__(self, command, frozen):
        self.socket = os.path.join(WORK, "tmux")
        env = program_env(frozen)
        words = command.split()
        assignments = ["%s=%s" % (k, v) for k, v in env.items() if k.startswith(("RUDATYPE_", "FAKETIME", "LD_",
                                                                                 "ASAN", "UBSAN", "TZ", "LANG"))]
        run = "env %s %s; sleep 600" % (" ".join(shlex.quote(a) for a in assignments),
                                        " ".join(shlex.quote(w) for w in [os.path.join(BIN, words[0])] + words[1:]))
        started = self.tmux("new-session", "-d", "-s", "text", "-x", "80", "-y", "26", "sh", "-c", run)
        if started.returncode != 0:
            fail("tmux new-session: %s" % started.stderr)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-f", "/dev/null", "-S", self.socket, *args], capture_output=True, text=True)

    def rows(self):
        lines = self.tmux("capture-pane", "-p", "-t", "text").stdout.split("\n")
        rows = []
        for line in (lines + [""] * 25)[:25]:
            cells = []
            for ch in line:
                cells.append(ch)
                if unicodedata.east_asian_width(ch) in "WF":
                    cells.append(CONTINUED)
            rows.append((cells + [" "] * 80)[:80])
        return rows

    def press(self, key):
        if key.startswith("type "):
            self.tmux("send-keys", "-t", "text", "-l", key[5:])
        else:
            self.tmux("send-keys", "-t", "text", TMUX_KEYS.get(key, key))

    def end(self):
        self.tmux("kill-server")


# --- a terminal of our own: ambiguous signs two columns wide -----------------------------------

class WideTerminal:
    """Just enough of a terminal for the frame: cursor moves, colours ignored, clearing,
    scrolling, and the answers to the questions the back end asks at start, with ambiguous
    signs taking two columns."""

    def __init__(self, command, frozen):
        words = command.split()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(os.path.join(BIN, words[0]), [words[0]] + words[1:], program_env(frozen))
        import fcntl, struct, termios
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 26, 80, 0, 0))
        self.grid = [[" "] * 80 for _ in range(26)]
        self.row = self.column = 0
        self.pending = b""

    @staticmethod
    def width(ch):
        if unicodedata.east_asian_width(ch) in "WFA":
            return 2
        return 1

    def put(self, ch):
        n = self.width(ch)
        c = min(self.column, 80 - n)
        line = self.grid[self.row]
        for i in (c, c + n - 1):  # writing over half of a pair blanks its other half
            if line[i] == CONTINUED and i > 0:
                line[i - 1] = " "
            if i + 1 < 80 and line[i + 1] == CONTINUED and line[i] != CONTINUED:
                line[i + 1] = " "
        line[c] = ch
        if n == 2:
            line[c + 1] = CONTINUED
        self.column = min(c + n, 79)

    def control(self, parameters, final):
        numbers = [int(p) if p.isdigit() else 0 for p in parameters.lstrip("?>").split(";")] if parameters else []
        first = numbers[0] if numbers and numbers[0] else 1
        if final == "H":
            self.row = first - 1
            self.column = (numbers[1] if len(numbers) > 1 and numbers[1] else 1) - 1
        elif final == "G":
            self.column = first - 1
        elif final == "C":
            self.column += first
        elif final == "J":
            self.grid = [[" "] * 80 for _ in range(26)]
        elif final == "S":
            self.grid = self.grid[1:] + [[" "] * 80]
        elif final == "T":
            self.grid = [[" "] * 80] + self.grid[:-1]
        elif final == "n" and parameters == "6":
            os.write(self.fd, b"\x1b[%d;%dR" % (self.row + 1, self.column + 1))
        elif final == "c" and not parameters:
            os.write(self.fd, b"\x1b[?62;22c")
        self.row, self.column = min(self.row, 25), min(self.column, 79)

    def feed(self, data):
        data = self.pending + data
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1B:
                if i + 1 >= len(data):
                    break
                kind = data[i + 1:i + 2]
                if kind == b"[":
                    end = i + 2
                    while end < len(data) and not 0x40 <= data[end] <= 0x7E:
                        end += 1
                    if end >= len(data):
                        break
                    self.control(data[i + 2:end].decode(), chr(data[end]))
                    i = end + 1
                elif kind in (b"]", b"_"):
                    ends = [e for e in (data.find(b"\x07", i), data.find(b"\x1b\\", i)) if e >= 0]
                    if not ends:
                        break
                    end = min(ends)
                    i = end + (1 if data[end] == 7 else 2)
                else:
                    i += 2
            elif b == 0x0D:
                self.column, i = 0, i + 1
            elif b == 0x0A:
                self.row, i = min(self.row + 1, 25), i + 1
            elif b < 0x20:
                i += 1
            else:
                n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                if i + n > len(data):
                    break
                self.put(data[i:i + n].decode("utf-8", "replace"))
                i += n
        self.pending = data[i:]

    def rows(self):
        while True:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if not ready:
                return [row[:] for row in self.grid[:25]]
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return [row[:] for row in self.grid[:25]]
            if not data:
                return [row[:] for row in self.grid[:25]]
            self.feed(data)

    def press(self, key):
        os.write(self.fd, key[5:].encode() if key.startswith("type ") else TERMINAL_BYTES[key])

    def end(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
            os.waitpid(self.pid, 0)
        except OSError:
            pass
        os.close(self.fd)


def walk(terminal_class, what, scenario, frozen):
    command, keys = scenario
    dumps = headless_dumps(command, keys)
    terminal = terminal_class(command, frozen)
    try:
        for i, key in enumerate(keys):
            deadline = time.time() + DEADLINE
            while True:
                wrong = differences(dumps[i], terminal.rows())
                if not wrong:
                    break
                if time.time() > deadline:
                    fail("%s, %s, before key %d (%s):\n%s\n--- expected ---\n%s" % (
                        what, command, i + 1, key, "\n".join(wrong[:20]), "\n".join(dumps[i])))
                time.sleep(0.1)
            terminal.press(key)
    finally:
        terminal.end()


def main():
    try:
        have_tmux = shutil.which("tmux") is not None
        have_faketime = os.path.exists(FAKETIME_LIBRARY)
        for terminal_class, what, needed in ((Tmux, "tmux (ambiguous signs narrow)", have_tmux),
                                             (WideTerminal, "a terminal drawing ambiguous signs wide", True)):
            if not needed:
                print("%s: tmux is not installed, skipped" % what)
                continue
            walk(terminal_class, what, MENU, frozen=False)
            if have_faketime:
                walk(terminal_class, what, DRILL, frozen=True)
            else:
                print("%s: faketime is not installed, the drill skipped" % what)
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
    print("terminal text: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
