"""The menu and the drill in a real terminal (tmux): pages turn on Page Down, the drill starts with
the terminal still raw, and the terminal comes back as it was (cooked, main screen, cursor shown)
however the program ends: ESC, SIGTERM, CTRL-C (the drill's record saved first), a crash. Messages
for the shell stay on the main screen. Strings and reports a terminal sends (OSC, DCS, mouse) are
not taken as keys. RUDATYPE_CLOCK sets the clock of the statistics record. Skipped when tmux is
not installed."""
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from headless_session import CLOCK, statistics_headings, statistics_records

BIN = os.path.abspath(sys.argv[1])
SESSION = "rudatype"
# The test's own folder: the tmux sockets and the pid file, removed when the test ends.
WORK = tempfile.mkdtemp(prefix="rudatype-terminal-")
# Where the shell writes the pid of the program it runs, so that the signal goes to this test's
# program and never to one that another test started from the same binary.
PID_FILE = os.path.join(WORK, "pid")
# Each session gets a tmux server of its own, on a socket of its own: a new session on a server
# whose last session was just killed may meet that server still shutting down ("server exited
# unexpectedly"). The server of the running session is the last one.
sockets = []
# Generous: a sanitizer build on a loaded machine is many times slower; waits end as soon as the
# screen shows what they wait for.
DEADLINE = 60


def tmux(*args, socket=None):
    return subprocess.run(["tmux", "-f", "/dev/null", "-S", socket or sockets[-1], *args],
                          capture_output=True, text=True, check=False)


def screen(colours=False):
    return tmux("capture-pane", "-p", *(["-e"] if colours else []), "-t", SESSION).stdout


def settled_screen(shows, what):
    """The screen with its colours (the menu's choice shows only in them) once it shows what is
    waited for and has stopped changing: a capture may catch a frame half drawn."""
    deadline = time.time() + DEADLINE
    while time.time() < deadline:
        shown = screen(colours=True)
        if shows(shown):
            time.sleep(0.3)
            if screen(colours=True) == shown:
                return shown
        time.sleep(0.1)
    raise AssertionError("never settled: %s\n--- screen ---\n%s" % (what, screen()))


def wait_until(shows, what="", seconds=DEADLINE):
    deadline = time.time() + seconds
    while time.time() < deadline:
        shown = screen()
        if shows(shown):
            return shown
        time.sleep(0.1)
    raise AssertionError("never shown: %s\n--- screen ---\n%s" % (what, screen()))


def wait_for(text, seconds=DEADLINE):
    return wait_until(lambda shown: text in shown, repr(text), seconds)


def start(command, cwd=None, env=(), size=(80, 26)):
    # After the program, the shell reports its status and the terminal settings, then waits.
    # The inner shell writes its pid and becomes the program, whose status the outer shell reports.
    if os.path.exists(PID_FILE):
        os.remove(PID_FILE)
    run = "echo $$ > %s; exec %s" % (shlex.quote(PID_FILE), command)
    # CTRL-C reaches the outer shell too, which must live on to report.
    script = "trap true INT; sh -c %s; echo STATUS=$?; stty -a | tr ' ' '\\n' | grep -x -e echo -e icanon -e -echo -e -icanon; sleep 600" % shlex.quote(run)
    sockets.append(os.path.join(WORK, "tmux%d" % len(sockets)))
    started = tmux("new-session", "-d", "-s", SESSION, "-x", str(size[0]), "-y", str(size[1]), "-c", cwd or WORK,
                   "env", "RUDATYPE_DISPLAY=terminal", "LANG=C.UTF-8", *env, "sh", "-c", script)
    if started.returncode != 0:
        raise AssertionError("tmux new-session failed with status %d: %s" % (started.returncode, started.stderr))


def end_sessions():
    for socket in sockets:
        tmux("kill-server", socket=socket)


def program_pid(name):
    """The pid of the program started by start(), once the shell has become it."""
    deadline = time.time() + DEADLINE
    while time.time() < deadline:
        try:
            pid = int(open(PID_FILE).read().strip())
            if os.path.basename(os.readlink("/proc/%d/exe" % pid)) == name:
                return pid
        except (OSError, ValueError):
            pass
        time.sleep(0.05)
    return None


def check_cooked(shown):
    # stty names icanon before echo: wait for both lines, each one way or the other.
    def both_shown(words):
        return ({"echo", "-echo"} & set(words)) and ({"icanon", "-icanon"} & set(words))

    deadline = time.time() + DEADLINE
    while not both_shown(shown.split()) and time.time() < deadline:
        time.sleep(0.1)
        shown = screen()
    assert "echo" in shown.split() and "icanon" in shown.split(), shown
    assert "-echo" not in shown.split() and "-icanon" not in shown.split(), shown


def clock_test(ruda):
    """RUDATYPE_CLOCK sets the terminal's clock: it starts there and runs on in real time, so the
    drill's statistics record names a minute of that clock, not of the system's."""
    # The file name is short, as the drill's names are: the drill runs in the folder that holds it.
    folder = os.path.join(WORK, "clock")
    os.mkdir(folder)
    started = time.time()
    start("sh -c %s" % shlex.quote("cd %s && exec env RUDATYPE_CLOCK=%d TZ=UTC %s -file S.KBD lhj"
                                   % (shlex.quote(folder), CLOCK, shlex.quote(ruda))))
    wait_for("kana lock")
    tmux("send-keys", "-t", SESSION, "Escape")
    wait_for("正答率")
    tmux("send-keys", "-t", SESSION, "Escape")
    wait_for("STATUS=0")
    # Every minute the clock can have reached by now: it started at CLOCK when the drill did.
    possible = statistics_headings(CLOCK, time.time() - started)
    record = open(os.path.join(folder, "S.KBD"), encoding="cp932", newline="").read().split("\r\n")
    assert len(record) > 2 and record[2] in possible, "heading %r, expected one of %r" % (record[:3], possible)


def check_restored(shown):
    """Cooked, and back on the main screen with the cursor shown."""
    check_cooked(shown)
    state = tmux("display-message", "-p", "-t", SESSION, "#{alternate_on} #{cursor_flag}").stdout.split()
    assert state == ["0", "1"], "alternate screen on, cursor shown: %r" % state


def send_bytes(data):
    """Bytes as the terminal would send them to the program."""
    tmux("send-keys", "-t", SESSION, "-H", *["%02x" % b for b in data])


def drill_ended_by(how, status):
    """A drill of two answers ended by how (a signal or keys): its record is in the file, the
    shell sees the status, the terminal is restored."""
    stats = os.path.join(WORK, "drill.kbd")
    if os.path.exists(stats):
        os.remove(stats)
    start(os.path.join(BIN, "ruda") + " c -file drill.kbd")
    # Each answer, right or wrong, changes the screen once the drill has judged it.
    before = wait_until(lambda s: "kana lock" in s and any(digit in s for digit in "０１２３４５６７８９"))
    for answer in "12":
        tmux("send-keys", "-t", SESSION, answer)
        before = wait_until(lambda s: s != before, "answer %s judged" % answer)
    if isinstance(how, int):
        os.kill(program_pid("ruda"), how)
    else:
        tmux("send-keys", "-t", SESSION, how)
    check_restored(wait_for("STATUS=%d" % status))
    records = statistics_records(stats)
    assert len(records) == 1 and sum(records[0]) == 2, "one record of two questions: %r" % records


# A sanitizer build would take the crash signals itself and report them, ending with status 1:
# the program's own handling of them is what is tested.
CRASHES_UNTAKEN = ("ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0",
                   "UBSAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0")


def menu_crashes(signal_number):
    start(os.path.join(BIN, "rudo") + " Do_Not_Display_Welcome_Panel", env=CRASHES_UNTAKEN)
    wait_for("メニュー頁一")
    os.kill(program_pid("rudo"), signal_number)
    # Killed by the signal; in a sanitizer build its report ends the program with status 1 instead.
    statuses = ["STATUS=%d\n" % (128 + signal_number)]
    if signal_number in (signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE):
        statuses.append("STATUS=1\n")
    shown = wait_until(lambda s: any(status in s for status in statuses), " or ".join(statuses))
    check_restored(shown)


def keyboard_and_sizes_test(rudo):
    """At 120 x 40 the screen stands in the middle with the keyboard under it, the key of the
    drill's question lit in red; at 80 x 25, with no row for the status, the kana lock shows in
    the screen's last cells."""
    start(rudo + " Do_Not_Display_Welcome_Panel", size=(120, 40))
    shown = wait_for("kana lock (F12)").split("\n")
    menu_row = next(i for i, line in enumerate(shown) if "メニュー頁一" in line)
    assert shown[menu_row].startswith(" " * 20) and not shown[menu_row].startswith(" " * 21), shown[menu_row]
    assert any("Tab" in line and "Q" in line for line in shown[26:]), "\n".join(shown)
    tmux("send-keys", "-t", SESSION, "Enter")
    # The drill's question lights its key: a red background (SGR 41) among the keyboard's rows.
    wait_until(lambda s: "メニュー頁一" not in s, "the drill")
    wait_until(lambda s: any("[41m" in line for line in screen(colours=True).split("\n")[27:]),
               "a key lit in red under the screen")
    tmux("send-keys", "-t", SESSION, "Escape")
    wait_for("正答率")
    tmux("send-keys", "-t", SESSION, "Escape")
    check_restored(wait_for("STATUS=0"))

    start(rudo + " Do_Not_Display_Welcome_Panel", size=(80, 25))
    wait_for("メニュー頁一")
    last_line = lambda s: s.rstrip("\n").split("\n")[-1]
    tmux("send-keys", "-t", SESSION, "F12")
    wait_until(lambda s: last_line(s).endswith("カ"), "the kana lock in the last cells")
    tmux("send-keys", "-t", SESSION, "F12")
    wait_until(lambda s: not last_line(s).endswith("カ"), "the last cells once the lock is off")
    tmux("send-keys", "-t", SESSION, "Escape")
    check_restored(wait_for("STATUS=0"))


def main():
    rudo = os.path.join(BIN, "rudo")
    try:
        if not shutil.which("tmux"):
            print("tmux is not installed: skipped")
            return 0
        start(rudo)
        wait_for("メニュー頁一")
        tmux("send-keys", "-t", SESSION, "NPage")
        wait_for("メニュー頁二")
        tmux("send-keys", "-t", SESSION, "PPage")
        wait_for("メニュー頁一")
        # The drill takes over the raw terminal, and the kana lock with it; ESC ends the drill and
        # RETURN brings the menu back.
        tmux("send-keys", "-t", SESSION, "F12")
        wait_for("kana lock (F12): ON")
        tmux("send-keys", "-t", SESSION, "Enter")
        shown = wait_until(lambda s: "メニュー頁一" not in s and "kana lock" in s)
        assert "kana lock (F12): ON" in shown, shown
        tmux("send-keys", "-t", SESSION, "Escape")
        wait_for("正答率")
        tmux("send-keys", "-t", SESSION, "Enter")
        wait_for("メニュー頁一")
        tmux("send-keys", "-t", SESSION, "Escape")
        check_cooked(wait_for("STATUS=0"))

        start(rudo + " Do_Not_Display_Welcome_Panel")
        wait_for("メニュー頁一")
        pid = program_pid("rudo")
        assert pid, "rudo is not running"
        os.kill(pid, 15)
        shown = wait_for("STATUS=143")
        check_restored(shown)

        drill_ended_by(signal.SIGTERM, 143)
        drill_ended_by(signal.SIGHUP, 129)
        drill_ended_by("C-c", 130)
        for crash in (signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE):
            menu_crashes(crash)

        # What the terminal sends of its own is not typed: a title report (OSC), a DCS reply, an
        # APC and a PM string, a CSI of 5000 digits, mouse reports. ESC among them would end the
        # menu, any key would move it.
        start(rudo + " Do_Not_Display_Welcome_Panel")
        page0 = settled_screen(lambda s: "メニュー頁一" in s and "kana lock" in s, "menu page 1")
        send_bytes(b"\x1b]0;title\x07\x1bP1$r0m\x1b\\\x1b_apc\x1b\\\x1b^pm\x1b\\" + b"\x1b[" + b"1" * 5000 + b"~" +
                   b"\x1b[M !!\x1b[<0;10;5M\x1b[<0;10;5m\x1b[0;10;5M")
        tmux("send-keys", "-t", SESSION, "NPage")
        shown = wait_for("メニュー頁二")
        assert "1111" not in shown, shown
        tmux("send-keys", "-t", SESSION, "PPage")
        wait_until(lambda s: screen(colours=True) == page0, "menu page 1 as before the junk, the same item chosen")
        tmux("send-keys", "-t", SESSION, "Escape")
        check_restored(wait_for("STATUS=0"))

        # A menu whose drill cannot be found says so on the main screen, after the terminal is
        # back.
        alone = os.path.join(WORK, "alone")
        os.mkdir(alone)
        shutil.copy(rudo, alone)
        start(os.path.join(alone, "rudo") + " Do_Not_Display_Welcome_Panel", env=("PATH=/usr/bin:/bin",))
        wait_for("メニュー頁一")
        tmux("send-keys", "-t", SESSION, "Enter")
        shown = wait_for("STATUS=255")
        check_restored(shown)
        assert "rudo: cannot start ruda" in shown, shown

        # Romaji's kana-lock notice names the terminal's keys.
        start(os.path.join(BIN, "romaji"))
        wait_for("ローマ字入力練習")
        tmux("send-keys", "-t", SESSION, "Enter")
        wait_for("HELP")
        tmux("send-keys", "-t", SESSION, "F12")
        tmux("send-keys", "-t", SESSION, "a")
        wait_for("「カナ」ロック中：F12 か Ctrl-K を押してください")
        tmux("send-keys", "-t", SESSION, "Escape")
        wait_for("平均速度")
        tmux("send-keys", "-t", SESSION, "Escape")
        check_restored(wait_for("STATUS=0"))

        clock_test(os.path.abspath(os.path.join(BIN, "ruda")))
        keyboard_and_sizes_test(rudo)
    finally:
        end_sessions()
        shutil.rmtree(WORK, ignore_errors=True)
    print("terminal: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
