#!/usr/bin/env python3
"""The window back end under Xvfb: one window for the whole session across program replacement,
the same pixels as the headless snapshots (scaled), real key events, closing the window, a
display that takes nothing more.

Usage: window_session_test.py BIN_DIR. Skips (exit 0 with a message) when Xvfb or xdotool is
missing or the programs were built without the window back end."""

import os, pty, select, shutil, signal, subprocess, sys, tempfile, time

from headless_session import CLOCK, headless_env, kana_key, snapshot_png as snapshot, wait_for_exit, write_png_rgb
from x_display import (DEADLINE, POLL, check, close_window, end_checks, find_window, focus, placed_picture, poll_until,
                       skip, start_xvfb, wait_for_title, window_env, window_gone, window_pixels, xdotool)

BIN = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin")
# Kept after the test, for pictures that did not match: beside the build's programs.
OUTPUT = os.path.join(os.path.dirname(BIN), "test-output", "window_session")
SCALE = 2
def running_program(process):
    """The name of the program the process runs now (program replacement keeps the pid)."""
    try:
        return os.path.basename(os.readlink("/proc/%d/exe" % process.pid))
    except OSError:
        return ""


def screenshot(env, window):
    """The window's pixels scaled down to 640 x 400 (every SCALE-th pixel) as RGB bytes; empty
    when they cannot be read or the window is not at its size."""
    pixels = window_pixels(env["DISPLAY"], window)
    if pixels is None or pixels[:2] != (640 * SCALE, 400 * SCALE):
        return b""
    raw, row, out = pixels[2], 640 * SCALE * 3, bytearray(640 * 400 * 3)
    for y in range(400):
        line = raw[y * SCALE * row:(y * SCALE + 1) * row]
        part = out[y * 640 * 3:(y + 1) * 640 * 3]
        for colour in range(3):
            part[colour::3] = line[colour::3 * SCALE]
        out[y * 640 * 3:(y + 1) * 640 * 3] = part
    return bytes(out)


def keep_pictures(name, expected, actual):
    """Keeps the picture the window should have shown (NAME.png) and the one it showed
    (NAME-ACTUAL.png) in the test's output folder, to be looked at after a failure."""
    os.makedirs(OUTPUT, exist_ok=True)
    for path, picture in ((name + ".png", expected), (name + "-ACTUAL.png", actual)):
        if len(picture) == 640 * 400 * 3:
            write_png_rgb(os.path.join(OUTPUT, path), 640, 400, picture)
    print("     pictures kept in %s: %s.png and %s-ACTUAL.png" % (OUTPUT, name, name))


def differing_pixels(a, b):
    if a == b:
        return 0
    if len(a) != len(b):
        return 640 * 400
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


def wait_for_picture(env, window, expected, timeout=DEADLINE):
    """Waits for the window to show the expected picture (blinking text shows it every other
    half second); gives the differing pixels of the last try and the last picture."""
    end, diff, shot = time.time() + timeout, None, b""
    while time.time() < end:
        shot = screenshot(env, window)
        diff = differing_pixels(shot, expected)
        if diff == 0:
            return 0, shot
        time.sleep(POLL)
    return diff, shot


def shows_picture(env, window, expected, name):
    """True once the window shows the expected picture; else both pictures are kept."""
    diff, shot = wait_for_picture(env, window, expected)
    if diff != 0:
        print("     %s: %s pixels differ" % (name, diff))
        keep_pictures(name, expected, shot)
    return diff == 0


def wait_for_change(env, window, before, timeout=DEADLINE):
    end = time.time() + timeout
    while time.time() < end:
        shot = screenshot(env, window)
        if shot and differing_pixels(shot, before) > 0:
            return True
        time.sleep(0.05)
    return False


def headless_snapshots(work, script, args=("Do_Not_Display_Welcome_Panel",), clock=CLOCK):
    """Runs the menu headless with the key script; gives the snapshot folder, new for each run."""
    folder = tempfile.mkdtemp(prefix="snaps-", dir=work)
    keys = os.path.join(folder, "keys.txt")
    open(keys, "w").write(script)
    # The host's time zone, as the window's run has it.
    env = headless_env(keys, folder, clock=clock, zone=None)
    subprocess.run([os.path.join(BIN, "rudo"), *args], env=env, cwd=folder,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    return folder


def wait_for_one_of(env, window, pictures, timeout=DEADLINE):
    """Waits for the window to show one of the pictures; gives its index, or None."""
    end = time.time() + timeout
    while time.time() < end:
        shot = screenshot(env, window)
        for i, picture in enumerate(pictures):
            if picture and shot == picture:
                return i
        time.sleep(POLL)
    return None


# The kana of the JIS keyboard by the US key at the same place (xdotool key names), for a US host
# under the kana lock: the backslash key stands for the JIS ] key, grave for the ロ key.
KANA_KEYS = dict(zip("ﾇﾌｱｳｴｵﾔﾕﾖﾜﾎﾍ", "1 2 3 4 5 6 7 8 9 0 minus equal".split()))
KANA_KEYS.update(zip("ﾀﾃｲｽｶﾝﾅﾆﾗｾﾞﾟ", "q w e r t y u i o p bracketleft bracketright".split()))
KANA_KEYS.update(zip("ﾁﾄｼﾊｷｸﾏﾉﾘﾚｹﾑ", "a s d f g h j k l semicolon apostrophe backslash".split()))
KANA_KEYS.update(zip("ﾂｻｿﾋｺﾐﾓﾈﾙﾒﾛ", "z x c v b n m comma period slash grave".split()))
KANA_KEYS.update({"ｦ": "shift+0", "ｰ": "shift+grave"})


def question_kana(folder):
    """The kana asked on the drill's question row of a snapshot, half-width (the screen shows
    the full-width forms)."""
    row = open(os.path.join(folder, "question.txt"), encoding="utf-8").read().split("\n")[1].strip()
    return "".join(kana_key(c) if kana_key(c) in KANA_KEYS else "?" for c in row)


def drill_pictures_test(env, work, window, menu_keys):
    """A kana drill in the window, picture by picture as headless: the question, a wrong answer
    and its reproach, the right answer and its praise, the two result pages. The drill seeds its
    questions from the clock and shows its time, so the headless runs try the seconds that the
    window's run can have had."""
    seconds_before = int(time.time())
    before = screenshot(env, window)
    xdotool(env, "key", "Return")
    check(wait_for_change(env, window, before), "RETURN starts the drill in the window")
    # The drill may have started any second from RETURN on (a slow machine takes longer to start
    # it): the seconds tried grow with the time waited.
    seeds, runs, found = [], [], None
    end = time.time() + DEADLINE
    while found is None:
        for second in range(seeds[-1] + 1 if seeds else seconds_before, int(time.time()) + 1):
            seeds.append(second)
            runs.append(headless_snapshots(work, menu_keys + "key RETURN\nsnap question\n", clock=second))
        found = wait_for_one_of(env, window, [snapshot(run, "question") for run in runs], timeout=1)
        if time.time() >= end:
            break
    check(found is not None, "the drill's question shows the headless snapshot's pixels for its second")
    if found is None:
        return
    seed, asked = seeds[found], question_kana(runs[found])
    if "?" in asked:
        check(False, "the question %r is kana that a US host can type" % asked)
        return
    wrong = "".join("ﾇ" if k != "ﾇ" else "ﾌ" for k in asked)
    script = menu_keys + "key RETURN\ntype %s\nsnap reproach\ntype %s\nsnap praise\n" % (wrong, asked)
    typed = headless_snapshots(work, script, clock=seed)

    xdotool(env, "key", "F12", *[KANA_KEYS[k] for k in wrong])
    check(shows_picture(env, window, snapshot(typed, "reproach"), "reproach"),
          "a wrong kana answer shows the reproach as headless")
    xdotool(env, "key", *[KANA_KEYS[k] for k in asked])
    check(shows_picture(env, window, snapshot(typed, "praise"), "praise"),
          "the right kana answer shows the praise as headless")

    # The drill's time runs from its start, in the second it was seeded (or the one before), to
    # the moment it takes ESC, some time after the key is pressed: the times tried grow with the
    # time waited.
    ended = time.time()
    xdotool(env, "key", "Escape")
    elapsed, runs, found = [], [], None
    end = time.time() + DEADLINE
    while found is None:
        for e in range(elapsed[-1] + 1 if elapsed else max(0, int(ended) - seed - 1), int(time.time()) - seed + 2):
            elapsed.append(e)
            runs.append(headless_snapshots(work, script + "wait %d\nkey ESC\nsnap first\nkey ROLLUP\nsnap last\n" % e,
                                           clock=seed))
        found = wait_for_one_of(env, window, [snapshot(run, "first") for run in runs], timeout=1)
        if time.time() >= end:
            break
    check(found is not None, "ESC shows the first result page as headless for the drill's time")
    if found is None:
        return
    xdotool(env, "key", "Next")
    check(shows_picture(env, window, snapshot(runs[found], "last"), "last"),
          "Page Down (ROLL UP) turns to the last result page as headless")
    xdotool(env, "key", "F12")


def give_up_on(menu):
    """Ends a menu that never showed its window and says what it printed, to tell why."""
    menu.kill()
    _, err = menu.communicate()
    err = err or b""
    print("     the menu's standard error: %r" % err.decode(errors="replace")[-600:])


def start_menu(env, work, args=("Do_Not_Display_Welcome_Panel",)):
    return subprocess.Popen([os.path.join(BIN, "rudo"), *args], env=env, cwd=work,
                            stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)


def open_menu(env, work, purpose, args=("Do_Not_Display_Welcome_Panel",)):
    """Starts the menu and finds its window; when none shows, records the failure for purpose
    and gives (None, None)."""
    menu = start_menu(env, work, args)
    window = find_window(env, process=menu)
    if window is None:
        give_up_on(menu)
        check(False, "the menu opens a window for " + purpose)
        return None, None
    return menu, window


MENU_MOVES = "key RIGHT\nkey DOWN\nkey DOWN\n"


def session_test(env, work, pictures):
    """Menu, drill, menu again: one window throughout, the same pixels as headless."""
    menu = start_menu(env, work)
    window = find_window(env, process=menu)
    check(window is not None, "the menu opens a window named Rudatype")
    if window is None:
        give_up_on(menu)
        return
    display_pid = poll_until(lambda: xdotool(env, "getwindowpid", window))
    focus(env, window)
    check(shows_picture(env, window, pictures["page0"], "page0"), "menu page 0 shows the headless snapshot's pixels")

    xdotool(env, "key", "Right", "Down", "Down")
    check(shows_picture(env, window, pictures["moved"], "moved"),
          "after real RIGHT, DOWN, DOWN keys the window shows the headless snapshot of the same keys")

    drill_pictures_test(env, work, window, MENU_MOVES)
    check(xdotool(env, "search", "--name", "^Rudatype").split() == [window],
          "the drill shows in the same window (same X window id)")
    check(xdotool(env, "getwindowpid", window) == display_pid, "the same display process owns it")
    check(xdotool(env, "getwindowfocus") == window, "the window keeps the focus through the drill")

    # RETURN on the result pages starts the menu again, on the lesson it was left at.
    xdotool(env, "key", "Return")
    check(shows_picture(env, window, pictures["moved"], "moved-again"),
          "the menu started again by the drill shows page 0 with the lesson lit, in the same window")
    check(xdotool(env, "search", "--name", "^Rudatype").split() == [window], "still one window, the same")
    check(xdotool(env, "getwindowfocus") == window, "and still focused")

    xdotool(env, "key", "Escape")
    status = wait_for_exit(menu, DEADLINE * 2)
    check(status == 0, "ESC in the menu ends the session with status 0 (got %r)" % status)
    check(window_gone(env), "the window closes with the last program")


def welcome_test(env, work, welcome):
    """The welcome panel, shown when the menu starts without its argument; closing the window
    ends it at once."""
    menu, window = open_menu(env, work, "the welcome panel", args=())
    if window is None:
        return
    check(shows_picture(env, window, welcome, "welcome"), "the welcome panel shows the headless snapshot's pixels")
    close_window(env["DISPLAY"], window)
    status = wait_for_exit(menu, DEADLINE * 2)
    check(status == 0, "closing the window during the welcome panel ends the menu with status 0 (got %r)" % status)


# The system call a program blocked in sending waits in, by machine, and the kernel functions
# such a wait sleeps in: either tells that a send is under way.
SENDTO_CALLS = {"x86_64": 44, "aarch64": 206}
SENDING_WAITS = ("sock_alloc_send_pskb", "unix_wait_for_peer")


def sending(pid):
    try:
        call = open("/proc/%d/syscall" % pid).read().split()
        wait = open("/proc/%d/wchan" % pid).read().strip()
    except OSError:
        return False
    return wait in SENDING_WAITS or (call and call[0] == str(SENDTO_CALLS.get(os.uname().machine)))


def stuck_display_test(env, work):
    """A display that takes nothing more (stopped here; an X server that hangs does the same):
    the menu, whose screen after the welcome panel no longer fits in the connection, waits to
    send it, and SIGTERM still ends it at once."""
    menu, window = open_menu(env, work, "the stuck display test", args=())
    if window is None:
        return
    display_pid = int(poll_until(lambda: xdotool(env, "getwindowpid", window)) or 0)
    if not display_pid:
        menu.kill()
        menu.wait()
        check(False, "the window tells its display process")
        return
    os.kill(display_pid, signal.SIGSTOP)
    try:
        if not poll_until(lambda: sending(menu.pid)):
            print("     (this system does not tell that the menu waits in a send; not checked)")
            menu.kill()
            menu.wait()
            return
        menu.send_signal(signal.SIGTERM)
        status = wait_for_exit(menu, DEADLINE)
        check(status == -signal.SIGTERM,
              "SIGTERM ends the menu waiting to send to a stopped display (got %r)" % status)
    finally:
        os.kill(display_pid, signal.SIGCONT)
    check(window_gone(env), "the display, going on, sees the menu gone and closes the window")


def close_test(env, work, page0):
    """Closing the window ends the running program at once with status 0, even the drill
    started by the menu, blocked waiting for a key."""
    menu, window = open_menu(env, work, "the close test")
    if window is None:
        return
    focus(env, window)
    wait_for_picture(env, window, page0)
    xdotool(env, "key", "Return")
    # The menu has become the drill (same process), and the drill has drawn its question.
    poll_until(lambda: running_program(menu) == "ruda")
    wait_for_change(env, window, page0)
    close_window(env["DISPLAY"], window)
    status = wait_for_exit(menu, DEADLINE * 2)
    check(status == 0, "closing the window ends the drill with status 0 (got %r)" % status)
    check(window_gone(env), "the window is gone")


def resize_test(env, work, page0):
    """A window made larger or smaller (as a window manager may) shows the screen at the largest
    whole scale that fits, in its middle, black around it."""
    menu, window = open_menu(env, work, "the resize test")
    if window is None:
        return
    wait_for_picture(env, window, page0)
    for width, height, scale in ((700, 450, 1), (1400, 900, 2)):
        xdotool(env, "windowsize", window, str(width), str(height))
        expected = placed_picture(page0, 640, scale, width, height)
        shown = poll_until(lambda: (window_pixels(env["DISPLAY"], window) or (0, 0, b""))[2] == expected)
        check(shown, "a window of %d x %d shows the screen at scale %d in its middle" % (width, height, scale))
    close_window(env["DISPLAY"], window)
    wait_for_exit(menu, DEADLINE * 2)


def cursor_cells(env, window, expected, timeout=DEADLINE / 3):
    """The text cells (row, column from 1) where the window differs from the headless snapshot,
    which has no cursor, in the underline rows only; None when anything else differs."""
    end = time.time() + timeout
    while time.time() < end:
        shot = screenshot(env, window)
        if shot and shot != expected:
            cells = set()
            for i in range(0, len(shot), 3):
                if shot[i:i + 3] != expected[i:i + 3]:
                    y, px = divmod(i // 3, 640)
                    if y % 16 < 14:
                        return None
                    cells.add((y // 16 + 1, px // 8 + 1))
            return sorted(cells)
        time.sleep(POLL)
    return []


def shift_and_kana_test(env, work, prompt):
    """SHIFT held with RETURN reaches the menu through read_shift_state; F12 is the kana lock and
    the window title tells its state."""
    menu, window = open_menu(env, work, "the shift test")
    if window is None:
        return
    focus(env, window)
    xdotool(env, "key", "F12")
    check(wait_for_title(env, window, "Rudatype カナ"), "F12 locks kana: the title says カナ")
    xdotool(env, "key", "F12")
    check(wait_for_title(env, window, "Rudatype"), "F12 again unlocks kana")
    # SHIFT stays down until the menu has answered RETURN, however long it takes to ask for it.
    xdotool(env, "keydown", "Shift_L")
    xdotool(env, "key", "Return")
    shown = shows_picture(env, window, prompt, "prompt")
    xdotool(env, "keyup", "Shift_L")
    check(shown, "SHIFT+RETURN shows the practice time prompt as the headless run does")
    close_window(env["DISPLAY"], window)
    wait_for_exit(menu, DEADLINE * 2)


def jis_host_test(env, work, typed, typed_end, page0):
    """A JIS host keyboard (RUDATYPE_KEYBOARD=jis) types by key position as the PC-98 keyboard
    does: the key right of P gives @ and the key right of ; gives :. The X keymap stays the US
    one (Xvfb keeps its keymap), so the same keys would give [ and ' on a US host."""
    jis = dict(env, RUDATYPE_KEYBOARD="jis")
    menu, window = open_menu(jis, work, "the JIS host check")
    if window is None:
        return
    focus(jis, window)
    wait_for_picture(jis, window, page0)
    # CTRL stays down until the menu has answered RETURN by opening the option line.
    xdotool(jis, "keydown", "Control_L")
    xdotool(jis, "key", "Return")
    wait_for_change(jis, window, page0)
    xdotool(jis, "keyup", "Control_L")
    xdotool(jis, "key", "a", "bracketleft", "apostrophe", "b")
    check(shows_picture(jis, window, typed, "typed"), "a JIS host types a@:b by key position")
    cursor = cursor_cells(jis, window, typed)
    check(cursor == [typed_end], "the option line's text cursor blinks as an underline right after the typed "
          "text, at %r (got %r)" % (typed_end, cursor))
    close_window(jis["DISPLAY"], window)
    wait_for_exit(menu, DEADLINE * 2)


def settings_test(env, work):
    """Settings and displays that cannot work: a clear reason on standard error, then the
    terminal when standard input is one, else status 2."""
    rudo = os.path.join(BIN, "rudo")
    bad = dict(env, RUDATYPE_SCALE="zero")
    run = subprocess.run([rudo], env=bad, cwd=work, capture_output=True, timeout=DEADLINE * 2,
                         stdin=subprocess.DEVNULL)
    check(run.returncode == 2 and b"RUDATYPE_SCALE" in run.stderr, "a bad RUDATYPE_SCALE is refused with status 2")
    no_display = {k: v for k, v in env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    for name, setting in (("no DISPLAY", no_display), ("a DISPLAY with no server", dict(no_display, DISPLAY=":399"))):
        run = subprocess.run([rudo], env=setting, cwd=work, capture_output=True, timeout=DEADLINE * 2,
                         stdin=subprocess.DEVNULL)
        check(run.returncode == 2 and b"window:" in run.stderr,
              "with %s and no terminal the window back end says why and ends with status 2" % name)

    # The programs without their display program beside them (nor on the PATH).
    alone = tempfile.mkdtemp(prefix="alone-", dir=work)
    for program in ("rudo", "ruda"):
        shutil.copy(os.path.join(BIN, program), alone)
    run = subprocess.run([os.path.join(alone, "rudo")], env=dict(env, PATH="/usr/bin:/bin"), cwd=work,
                         capture_output=True, timeout=DEADLINE * 2, stdin=subprocess.DEVNULL)
    check(run.returncode == 2 and b"window: the display program rudatype-window is not beside the programs"
          in run.stderr, "without the display program the window back end says so and ends with status 2 (got %r %r)"
          % (run.returncode, run.stderr[-300:]))

    # A display that cannot be reached, a terminal at hand: the menu says why once and uses the
    # terminal, and the drill it starts goes to the terminal at once, saying nothing over it.
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(rudo, [rudo, "Do_Not_Display_Welcome_Panel"],
                  dict(no_display, DISPLAY=":399", TERM="xterm", LANG="C.UTF-8"))
    out = b""

    def read_until(text, timeout=DEADLINE):
        nonlocal out
        end = time.time() + timeout
        while time.time() < end and text not in out:
            if select.select([fd], [], [], 0.1)[0]:
                try:
                    out += os.read(fd, 65536)
                except OSError:
                    return False
        return text in out

    menu_shown = read_until("メニュー頁一".encode())
    os.write(fd, b"\r")
    # ESC only once the drill has taken the terminal (its own start on the alternate screen after
    # the menu's): ESC read by the menu would end the menu instead.
    enter_screen = b"\x1b[?1049h"
    after_menu = out.find(enter_screen) + len(enter_screen)
    end = time.time() + DEADLINE
    while time.time() < end and out.find(enter_screen, after_menu) < 0:
        read_until(b"never", 0.1)
    os.write(fd, b"\x1b")
    results_shown = read_until("正答率".encode())
    os.write(fd, b"\x1b")
    done = False
    end = time.time() + DEADLINE * 2
    while time.time() < end and not done:
        read_until(b"never", 0.1)
        done = os.waitpid(pid, os.WNOHANG)[0] == pid
    if not done:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    os.close(fd)
    check(menu_shown and b"using the terminal instead" in out,
          "with a display that cannot be reached but a terminal the menu falls back to the terminal")
    check(results_shown and out.count(b"window:") == 2,
          "the drill started from there goes to the terminal without trying the display again")


def main():
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            skip(tool + " is missing")
    if not os.path.exists(os.path.join(BIN, "rudo")):
        skip("no rudo in " + BIN)
    probe = subprocess.run([os.path.join(BIN, "rudo")], capture_output=True, stdin=subprocess.DEVNULL, timeout=DEADLINE * 2,
                           env={k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
                           | {"RUDATYPE_DISPLAY": "window"})
    if b"no window back end" in probe.stderr:
        skip("built without the window back end")
    work = tempfile.mkdtemp(prefix="rudatype-window-")
    server = None
    try:
        moves = headless_snapshots(work, "snap page0\n" + MENU_MOVES + "snap moved\nkey ESC\n")
        pictures = {"page0": snapshot(moves, "page0"), "moved": snapshot(moves, "moved")}
        if not pictures["moved"]:
            skip("the headless back end wrote no snapshots")
        welcome = snapshot(headless_snapshots(work, "snap welcome\n", args=()), "welcome")
        prompt = snapshot(headless_snapshots(work, "key shift+RETURN\nsnap prompt\n"), "prompt")
        typed_run = headless_snapshots(work, "key ctrl+RETURN\ntype a@:b\nsnap typed\n")
        typed = snapshot(typed_run, "typed")
        lines = open(os.path.join(typed_run, "typed.txt"), encoding="utf-8").read().split("\n")
        typed_end = next(((row + 1, line.index("a@:b") + 5) for row, line in enumerate(lines) if "a@:b" in line),
                         None)
        server, display = start_xvfb()
        env = window_env(display, RUDATYPE_SCALE=str(SCALE))
        session_test(env, work, pictures)
        welcome_test(env, work, welcome)
        close_test(env, work, pictures["page0"])
        stuck_display_test(env, work)
        resize_test(env, work, pictures["page0"])
        shift_and_kana_test(env, work, prompt)
        jis_host_test(env, work, typed, typed_end, pictures["page0"])
        settings_test(env, work)
    finally:
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)
    end_checks("window session")


main()
