"""The menu and the drill in a real terminal (tmux): pages turn on Page Down, the drill starts with
the terminal still raw, and the terminal comes back cooked after the end and after SIGTERM.
Skipped when tmux is not installed."""
import os
import shutil
import subprocess
import sys
import time

BIN = sys.argv[1]
SESSION = "rudatype_terminal_test_%d" % os.getpid()


def tmux(*args):
    return subprocess.run(["tmux", *args], capture_output=True, text=True, check=False)


def screen():
    return tmux("capture-pane", "-p", "-t", SESSION).stdout


def wait_until(shows, what="", seconds=15):
    deadline = time.time() + seconds
    while time.time() < deadline:
        shown = screen()
        if shows(shown):
            return shown
        time.sleep(0.1)
    raise AssertionError("never shown: %s\n--- screen ---\n%s" % (what, screen()))


def wait_for(text, seconds=15):
    return wait_until(lambda shown: text in shown, repr(text), seconds)


def start(command):
    # After the program, the shell reports its status and the terminal settings, then waits.
    script = "%s; echo STATUS=$?; stty -a | tr ' ' '\\n' | grep -x -e echo -e icanon -e -echo -e -icanon; sleep 60" % command
    tmux("new-session", "-d", "-s", SESSION, "-x", "80", "-y", "26",
         "env", "RUDATYPE_DISPLAY=terminal", "LANG=C.UTF-8", "sh", "-c", script)


def check_cooked(shown):
    deadline = time.time() + 10
    while "icanon" not in shown and time.time() < deadline:
        time.sleep(0.1)
        shown = screen()
    assert "echo" in shown.split() and "icanon" in shown.split(), shown
    assert "-echo" not in shown.split() and "-icanon" not in shown.split(), shown


def main():
    if not shutil.which("tmux"):
        print("tmux is not installed: skipped")
        return 0
    rudo = os.path.join(BIN, "rudo")
    try:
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
        tmux("kill-session", "-t", SESSION)

        start(rudo + " Do_Not_Display_Welcome_Panel")
        wait_for("メニュー頁一")
        pid = subprocess.run(["pgrep", "-n", "-f", rudo + " Do_Not"], capture_output=True, text=True).stdout.split()
        assert pid, "rudo is not running"
        os.kill(int(pid[0]), 15)
        shown = wait_for("STATUS=143")
        check_cooked(shown)
    finally:
        tmux("kill-session", "-t", SESSION)
    print("terminal: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
