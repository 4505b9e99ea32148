"""The menu and the drill in a real terminal (tmux): pages turn on Page Down, the drill starts with
the terminal still raw, the terminal comes back cooked after the end and after SIGTERM, and
RUDATYPE_CLOCK sets the clock of the statistics record. Skipped when tmux is not installed."""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

BIN = sys.argv[1]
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


def screen():
    return tmux("capture-pane", "-p", "-t", SESSION).stdout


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


def start(command):
    # After the program, the shell reports its status and the terminal settings, then waits.
    # The inner shell writes its pid and becomes the program, whose status the outer shell reports.
    if os.path.exists(PID_FILE):
        os.remove(PID_FILE)
    run = "echo $$ > %s; exec %s" % (shlex.quote(PID_FILE), command)
    script = "sh -c %s; echo STATUS=$?; stty -a | tr ' ' '\\n' | grep -x -e echo -e icanon -e -echo -e -icanon; sleep 600" % shlex.quote(run)
    sockets.append(os.path.join(WORK, "tmux%d" % len(sockets)))
    started = tmux("new-session", "-d", "-s", SESSION, "-x", "80", "-y", "26",
                   "env", "RUDATYPE_DISPLAY=terminal", "LANG=C.UTF-8", "sh", "-c", script)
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


# 1993-07-05 14:03:00 UTC, a Monday.
CLOCK = 741880980
WEEKDAYS = ["日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"]


def heading(t):
    """The heading line of a statistics record written at t, in UTC."""
    tm = time.gmtime(t)
    return "%d年%d月%d日%s%d時%d分" % (tm.tm_year, tm.tm_mon, tm.tm_mday, WEEKDAYS[(tm.tm_wday + 1) % 7],
                                      tm.tm_hour, tm.tm_min)


def clock_test(ruda):
    """RUDATYPE_CLOCK sets the terminal's clock: it starts there and runs on in real time, so the
    drill's statistics record names a minute of that clock, not of the system's."""
    folder = tempfile.mkdtemp(prefix="rudatype-terminal-clock-")
    try:
        started = time.time()
        start("sh -c %s" % shlex.quote("cd %s && exec env RUDATYPE_CLOCK=%d TZ=UTC %s -file S.KBD lhj"
                                       % (shlex.quote(folder), CLOCK, shlex.quote(ruda))))
        wait_for("kana lock")
        tmux("send-keys", "-t", SESSION, "Escape")
        wait_for("正答率")
        tmux("send-keys", "-t", SESSION, "Escape")
        wait_for("STATUS=0")
        # Every minute the clock can have reached by now: it started at CLOCK when the drill did.
        possible = {heading(t) for t in range(CLOCK, CLOCK + int(time.time() - started) + 2)}
        record = open(os.path.join(folder, "S.KBD"), encoding="cp932", newline="").read().split("\r\n")
        assert len(record) > 2 and record[2] in possible, "heading %r, expected one of %r" % (record[:3], possible)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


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
        check_cooked(shown)
        # Kept, under another name: a server whose last session ended may still be shutting down
        # when the next session is started on it.
        tmux("rename-session", "-t", SESSION, SESSION + "_ended")

        clock_test(os.path.abspath(os.path.join(BIN, "ruda")))
    finally:
        end_sessions()
        shutil.rmtree(WORK, ignore_errors=True)
    print("terminal: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
