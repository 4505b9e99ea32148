#!/usr/bin/env python3
"""The window back end under Xvfb: one window for the whole session across program replacement,
the same pixels as the headless snapshots (scaled), real key events, closing the window.

Usage: window_session_test.py BIN_DIR. Skips (exit 0 with a message) when Xvfb or xdotool is
missing or the programs were built without the window back end."""

import ctypes, os, pty, select, shutil, subprocess, sys, tempfile, time, zlib

BIN = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin")
SCALE = 2
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def skip(why):
    print("SKIP: " + why)
    sys.exit(0)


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


def start_xvfb():
    """An X server of our own; Xvfb picks a free display number itself and tells it."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while select.select([read_end], [], [], 10)[0]:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
        if number.endswith(b"\n"):
            break
    os.close(read_end)
    if not number.strip():
        server.kill()
        skip("Xvfb did not start")
    return server, ":" + number.decode().strip()


def x(env, *args):
    return subprocess.run(list(args), env=env, capture_output=True, text=True).stdout.strip()


def find_window(env, timeout=5):
    end = time.time() + timeout
    while time.time() < end:
        ids = x(env, "xdotool", "search", "--name", "^Rudatype")
        if ids:
            return ids.split()[0]
        time.sleep(0.05)
    return None


def screenshot(env, window):
    """The window's pixels scaled down to 640 x 400 (every SCALE-th pixel) as RGB bytes."""
    raw = subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"], env=env,
                         capture_output=True).stdout
    if len(raw) != 640 * SCALE * 400 * SCALE * 3:
        return b""
    out = bytearray()
    row = 640 * SCALE * 3
    for y in range(0, 400 * SCALE, SCALE):
        line = raw[y * row:(y + 1) * row]
        for px in range(0, len(line), 3 * SCALE):
            out += line[px:px + 3]
    return bytes(out)


def differing_pixels(a, b):
    if len(a) != len(b):
        return 640 * 400
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


def wait_for_picture(env, window, expected, timeout=4):
    """Waits for the window to show the expected picture (blinking text shows it every other
    half second); gives the differing pixels of the last try."""
    end, diff = time.time() + timeout, None
    while time.time() < end:
        diff = differing_pixels(screenshot(env, window), expected)
        if diff == 0:
            return 0
        time.sleep(0.1)
    return diff


def wait_for_change(env, window, before, timeout=4):
    end = time.time() + timeout
    while time.time() < end:
        shot = screenshot(env, window)
        if shot and differing_pixels(shot, before) > 0:
            return True
        time.sleep(0.05)
    return False


def headless_snapshots(work, script):
    """Runs the menu headless with the key script; gives the snapshot folder."""
    folder = os.path.join(work, "snaps")
    keys = os.path.join(work, "keys.txt")
    open(keys, "w").write(script)
    env = dict(os.environ, RUDATYPE_DISPLAY="headless", RUDATYPE_KEYS=keys, RUDATYPE_SNAPSHOTS=folder,
               RUDATYPE_CLOCK="741880980")
    subprocess.run([os.path.join(BIN, "rudo"), "Do_Not_Display_Welcome_Panel"], env=env, cwd=work,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    return folder


def close_window(env, window):
    """Asks the window to close, as a window manager's close button does."""
    os.environ["DISPLAY"] = env["DISPLAY"]
    X = ctypes.cdll.LoadLibrary("libX11.so.6")
    X.XOpenDisplay.restype = ctypes.c_void_p
    X.XOpenDisplay.argtypes = [ctypes.c_char_p]
    X.XInternAtom.restype = ctypes.c_ulong
    X.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    X.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    X.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class XEvent(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    d = X.XOpenDisplay(env["DISPLAY"].encode())
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(window)
    event.xclient.message_type = X.XInternAtom(d, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = X.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    X.XSendEvent(d, int(window), 0, 0, ctypes.byref(event))
    X.XCloseDisplay(d)


def start_menu(env, work):
    return subprocess.Popen([os.path.join(BIN, "rudo"), "Do_Not_Display_Welcome_Panel"], env=env, cwd=work,
                            stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)


def session_test(env, work, snaps):
    """Menu, drill, menu again: one window throughout, the same pixels as headless."""
    menu = start_menu(env, work)
    window = find_window(env)
    check(window is not None, "the menu opens a window named Rudatype")
    if window is None:
        menu.kill()
        return
    display_pid = x(env, "xdotool", "getwindowpid", window)
    x(env, "xdotool", "windowfocus", "--sync", window)
    first_page = read_png_rgb(os.path.join(snaps, "page0.png"))
    check(wait_for_picture(env, window, first_page) == 0, "menu page 0 shows the headless snapshot's pixels")

    x(env, "xdotool", "key", "Right")
    check(wait_for_picture(env, window, read_png_rgb(os.path.join(snaps, "moved.png"))) == 0,
          "after a real RIGHT key the window shows the headless snapshot of the same keys")

    before = screenshot(env, window)
    x(env, "xdotool", "key", "Return")
    check(wait_for_change(env, window, before), "RETURN starts the drill in the window")
    check(x(env, "xdotool", "search", "--name", "^Rudatype").split() == [window],
          "the drill shows in the same window (same X window id)")
    check(x(env, "xdotool", "getwindowpid", window) == display_pid, "the same display process owns it")

    # ESC ends the drill, RETURN on the result pages starts the menu again.
    question = screenshot(env, window)
    x(env, "xdotool", "key", "Escape")
    check(wait_for_change(env, window, question), "ESC ends the drill: the result pages show")
    x(env, "xdotool", "key", "Return")
    check(wait_for_picture(env, window, first_page) == 0,
          "the menu started again by the drill shows page 0 in the same window")
    check(x(env, "xdotool", "search", "--name", "^Rudatype").split() == [window], "still one window, the same")

    x(env, "xdotool", "key", "Escape")
    try:
        status = menu.wait(timeout=10)
    except subprocess.TimeoutExpired:
        menu.kill()
        status = None
    check(status == 0, "ESC in the menu ends the session with status 0 (got %r)" % status)
    time.sleep(0.3)
    check(x(env, "xdotool", "search", "--name", "^Rudatype") == "", "the window closes with the last program")


def close_test(env, work):
    """Closing the window ends the running program at once with status 0, even the drill
    started by the menu, blocked waiting for a key."""
    menu = start_menu(env, work)
    window = find_window(env)
    if window is None:
        menu.kill()
        check(False, "the menu opens a window for the close test")
        return
    x(env, "xdotool", "windowfocus", "--sync", window)
    time.sleep(0.5)
    x(env, "xdotool", "key", "Return")
    time.sleep(0.5)
    close_window(env, window)
    try:
        status = menu.wait(timeout=5)
    except subprocess.TimeoutExpired:
        menu.kill()
        status = None
    check(status == 0, "closing the window ends the drill with status 0 (got %r)" % status)
    time.sleep(0.3)
    check(x(env, "xdotool", "search", "--name", "^Rudatype") == "", "the window is gone")


def shift_and_kana_test(env, work, prompt):
    """SHIFT held with RETURN reaches the menu through read_shift_state; F12 is the kana lock and
    the window title tells its state."""
    menu = start_menu(env, work)
    window = find_window(env)
    if window is None:
        menu.kill()
        check(False, "the menu opens a window for the shift test")
        return
    x(env, "xdotool", "windowfocus", "--sync", window)
    x(env, "xdotool", "key", "F12")
    time.sleep(0.2)
    check(x(env, "xdotool", "getwindowname", window) == "Rudatype カナ", "F12 locks kana: the title says カナ")
    x(env, "xdotool", "key", "F12")
    time.sleep(0.2)
    check(x(env, "xdotool", "getwindowname", window) == "Rudatype", "F12 again unlocks kana")
    x(env, "xdotool", "keydown", "Shift_L")
    x(env, "xdotool", "key", "Return")
    time.sleep(0.2)
    x(env, "xdotool", "keyup", "Shift_L")
    check(wait_for_picture(env, window, prompt) == 0,
          "SHIFT+RETURN shows the practice time prompt as the headless run does")
    close_window(env, window)
    try:
        menu.wait(timeout=5)
    except subprocess.TimeoutExpired:
        menu.kill()


def jis_host_test(env, work, typed):
    """A JIS host keyboard (RUDATYPE_KEYBOARD=jis) types by key position as the PC-98 keyboard
    does: the key right of P gives @ and the key right of ; gives :. The X keymap stays the US
    one (Xvfb keeps its keymap), so the same keys would give [ and ' on a US host."""
    jis = dict(env, RUDATYPE_KEYBOARD="jis")
    menu = start_menu(jis, work)
    window = find_window(jis)
    if window is None:
        menu.kill()
        check(False, "the menu opens a window for the JIS host check")
        return
    x(jis, "xdotool", "windowfocus", "--sync", window)
    x(jis, "xdotool", "keydown", "Control_L")
    x(jis, "xdotool", "key", "Return")
    time.sleep(0.2)
    x(jis, "xdotool", "keyup", "Control_L")
    time.sleep(0.2)
    x(jis, "xdotool", "key", "a", "bracketleft", "apostrophe", "b")
    check(wait_for_picture(jis, window, typed) == 0, "a JIS host types a@:b by key position")
    close_window(jis, window)
    try:
        menu.wait(timeout=5)
    except subprocess.TimeoutExpired:
        menu.kill()


def settings_test(env, work):
    """Settings and displays that cannot work: a clear reason on standard error, then the
    terminal when standard input is one, else status 2."""
    rudo = os.path.join(BIN, "rudo")
    bad = dict(env, RUDATYPE_SCALE="zero")
    run = subprocess.run([rudo], env=bad, cwd=work, capture_output=True, timeout=10, stdin=subprocess.DEVNULL)
    check(run.returncode == 2 and b"RUDATYPE_SCALE" in run.stderr, "a bad RUDATYPE_SCALE is refused with status 2")
    no_display = {k: v for k, v in env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    for name, setting in (("no DISPLAY", no_display), ("a DISPLAY with no server", dict(no_display, DISPLAY=":399"))):
        run = subprocess.run([rudo], env=setting, cwd=work, capture_output=True, timeout=10, stdin=subprocess.DEVNULL)
        check(run.returncode == 2 and b"window:" in run.stderr,
              "with %s and no terminal the window back end says why and ends with status 2" % name)

    pid, fd = pty.fork()
    if pid == 0:
        os.execve(rudo, [rudo, "Do_Not_Display_Welcome_Panel"], dict(no_display, TERM="xterm"))
    out, end = b"", time.time() + 5
    while time.time() < end and b"\x1b[" not in out:
        if select.select([fd], [], [], 0.1)[0]:
            try:
                out += os.read(fd, 65536)
            except OSError:
                break
    os.write(fd, b"\x1b")
    time.sleep(0.5)
    done = os.waitpid(pid, os.WNOHANG)[0] == pid
    if not done:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    os.close(fd)
    check(b"using the terminal instead" in out and b"\x1b[" in out,
          "with no display but a terminal the menu falls back to the terminal")


def main():
    for tool in ("Xvfb", "xdotool", "import"):
        if not shutil.which(tool):
            skip(tool + " is missing")
    if not os.path.exists(os.path.join(BIN, "rudo")):
        skip("no rudo in " + BIN)
    work = tempfile.mkdtemp(prefix="rudatype-window-")
    snaps = headless_snapshots(work, "snap page0\nkey RIGHT\nsnap moved\nkey ESC\n")
    if not os.path.exists(os.path.join(snaps, "moved.png")):
        skip("the headless back end wrote no snapshots")
    shutil.move(os.path.join(snaps, "page0.png"), os.path.join(work, "page0.png"))
    shutil.move(os.path.join(snaps, "moved.png"), os.path.join(work, "moved.png"))
    shutil.rmtree(snaps)
    prompt_snaps = headless_snapshots(work, "key shift+RETURN\nsnap prompt\n")
    prompt = read_png_rgb(os.path.join(prompt_snaps, "prompt.png"))
    typed_snaps = headless_snapshots(work, "key ctrl+RETURN\ntype a@:b\nsnap typed\n")
    typed = read_png_rgb(os.path.join(typed_snaps, "typed.png"))
    snaps = work
    server, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, RUDATYPE_DISPLAY="window", RUDATYPE_SCALE=str(SCALE),
               RUDATYPE_KEYBOARD="us")
    for name in ("RUDATYPE_KEYS", "RUDATYPE_SNAPSHOTS", "RUDATYPE_CLOCK", "RUDATYPE_HANDOVER_WINDOW"):
        env.pop(name, None)
    try:
        session_test(env, work, snaps)
        close_test(env, work)
        shift_and_kana_test(env, work, prompt)
        jis_host_test(env, work, typed)
        settings_test(env, work)
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("all window session checks passed")


main()
