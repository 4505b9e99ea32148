#!/usr/bin/env python3
"""The keyboard picture in the window, under Xvfb: under the 640 x 400 screen at the same scale,
the key of the question lit (with F12, the US keyboard's kana lock, while the lock is off); F12
lights the カナ LED; typing the lit key answers the question, and two questions light two
different keys. With RUDATYPE_KEYBOARD_PICTURE=off the window is 640 x 400 x scale. On a
1920 x 1080 display, where both do not fit at scale 2, the screen stays at 2 and the picture is
drawn at 1, centred under it on black, the window within the display. On a display of 16 bits a
pixel, whose window SDL draws through its own surface, the window shows the screen and the
picture as the headless snapshots have them, after F12, a resize and an uncovering too. Talking
to the display program as a program does, the key of the awaited character lights only once the
frame sent after it is whole.

Usage: window_keyboard_test.py BIN_DIR. Skips (exit 0 with a message) when Xvfb or xdotool is
missing or the programs were built without the window back end. With
RUDATYPE_WINDOW_SCREENSHOT=PATH it also writes the window, once F12 has turned the kana lock on,
to PATH (the README's docs/window.png)."""

import os, select, shutil, socket, struct, subprocess, sys, tempfile, time

from headless_session import headless_env, snapshot_png, wait_for_exit, write_png_rgb
from x_display import (DEADLINE, as_565, check, end_checks, find_window, focus, placed_picture, poll_until, skip,
                       start_xvfb, window_env, window_pixels, xdotool)

BIN = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin")
SCALE = 2
SCREEN_ROWS, KEYBOARD_ROWS = 400, 212
LIT = bytes((0xE0, 0x30, 0x2A))
LED_ON = bytes((0x3D, 0xFF, 0x6E))
CASE = bytes((0x26, 0x28, 0x2E))
PRAISE_GREEN = bytes((0, 255, 0))

# The US keyboard as the picture draws it, at scale 1: keys of 40 pixels from x = 20, rows of 36
# from y = 6, each row of character keys after its left-hand key (`, Tab, Caps, Shift). Only the
# left hand's keys, which type the kana of the lesson lhj, with the xdotool names of their keys.
LEFT_HAND_ROWS = [(60, "12345"), (80, "qwert"), (90, "asdfg"), (110, "zxcvb")]
KEYS = {(20 + left + 40 * i, 6 + 36 * row): name for row, (left, names) in enumerate(LEFT_HAND_ROWS)
        for i, name in enumerate(names)}
KEYS[(20, 6 + 36)] = "Tab"
F12_KEY = (432, 189)
KANA_LED = (517 + 3, 200)


class Placement:
    """Where the window shows the keyboard picture: its left and top pixel and its scale."""
    def __init__(self, left, top, scale):
        self.left, self.top, self.scale = left, top, scale


# Both at scale 2, the picture right under the screen.
SAME_SCALE = Placement(0, SCREEN_ROWS * SCALE, SCALE)


def pixel(shot, x, y, at=SAME_SCALE):
    """The window pixel of the picture's pixel (x, y) at scale 1."""
    width, _, rgb = shot
    offset = ((at.top + y * at.scale) * width + at.left + x * at.scale) * 3
    return rgb[offset:offset + 3]


def lit_keys(shot, at=SAME_SCALE):
    """The keys of the left hand whose fill is lit, by their xdotool names, and F12."""
    lit = {name for (x, y), name in KEYS.items() if pixel(shot, x + 3, y + 18, at) == LIT}
    if pixel(shot, F12_KEY[0] + 3, F12_KEY[1] + 11, at) == LIT:
        lit.add("F12")
    return lit


def praised(shot):
    """Whether the praise box (green) stands on the screen's row 12."""
    width, _, rgb = shot
    band = rgb[11 * 16 * SCALE * width * 3:13 * 16 * SCALE * width * 3]
    return any(band[i:i + 3] == PRAISE_GREEN for i in range(0, len(band), 3 * SCALE))


def start_drill(env):
    drill = subprocess.Popen([os.path.join(BIN, "ruda"), "lhj"], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    window = find_window(env, process=drill)
    if window is None:
        drill.kill()
        drill.wait()
        check(False, "the drill opened its window: %s" % drill.stderr.read().decode(errors="replace")[-400:])
        return drill, None
    focus(env, window)
    return drill, window


def end_drill(env, drill):
    # The first ends the run and shows the results, the second ends the drill.
    xdotool(env, "key", "Escape")
    xdotool(env, "key", "Escape")
    status = wait_for_exit(drill, DEADLINE * 2)
    check(status == 0, "the drill ends with status 0 after ESC twice (got %r)" % status)


def shot_where(env, window, condition, timeout=DEADLINE):
    """The window's pixels once condition holds of them, or None."""
    def taken():
        shot = window_pixels(env["DISPLAY"], window)
        return shot if shot and condition(shot) else None
    return poll_until(taken, timeout)


def keyboard_test(env, at=SAME_SCALE, check_shown=lambda env, window, shot: None):
    """The drill's keys lit in the picture where at says it lies; check_shown looks further at
    the first picture of the window."""
    env = dict(env)
    env.pop("RUDATYPE_KEYBOARD_PICTURE")
    drill, window = start_drill(env)
    if window is None:
        return
    size = (640 * SCALE, SCREEN_ROWS * SCALE + KEYBOARD_ROWS * at.scale)
    shot = shot_where(env, window, lambda s: s[:2] == size and lit_keys(s, at))
    check(shot is not None, "the window is %d x %d with the keyboard picture at scale %d, a key lit"
          % (size + (at.scale,)))
    if shot is None:
        drill.kill()
        drill.wait()
        return
    check(pixel(shot, 2, 2, at) == CASE, "the keyboard picture lies under the screen")
    check_shown(env, window, shot)
    first = lit_keys(shot, at)
    check(first == {"Tab"} or (len(first) == 2 and "F12" in first),
          "the kana lock is off: the question's key is lit, and F12 with it for a kana (%r)" % first)
    check(pixel(shot, *KANA_LED, at) != LED_ON, "the カナ LED is dark")

    xdotool(env, "key", "F12")
    shot = shot_where(env, window, lambda s: pixel(s, *KANA_LED, at) == LED_ON and "F12" not in lit_keys(s, at))
    check(shot is not None, "F12 lights the カナ LED")
    if shot is None:
        drill.kill()
        drill.wait()
        return
    first = lit_keys(shot, at)
    check(len(first) == 1 and "F12" not in first, "with the lock on the question's key alone is lit (%r)" % first)
    if os.environ.get("RUDATYPE_WINDOW_SCREENSHOT") and at is SAME_SCALE:
        write_png_rgb(os.environ["RUDATYPE_WINDOW_SCREENSHOT"], *shot)

    # Typing the lit key answers the question; the same question may come again, so the lit key
    # is typed until another one is lit.
    key = min(first)
    seen, answers = {key}, 0
    while len(seen) == 1 and answers < 20:
        xdotool(env, "key", key)
        answers += 1
        shot = shot_where(env, window, lambda s: len(lit_keys(s, at)) == 1 and lit_keys(s, at) != {key}, timeout=3) \
            or shot_where(env, window, lambda s: True)
        if answers == 1:
            check(shot is not None and praised(shot), "typing the lit key answers the question right (praise shown)")
        now = lit_keys(shot, at) if shot else set()
        if len(now) == 1:
            seen |= now
            key = min(now)
    check(len(seen) == 2, "two questions light two different keys (%r)" % sorted(seen))
    end_drill(env, drill)


def picture_off_test(env):
    drill, window = start_drill(env)
    if window is None:
        return
    size = poll_until(lambda: (window_pixels(env["DISPLAY"], window) or (0, 0))[:2] == (640 * SCALE, 400 * SCALE))
    check(size, "with RUDATYPE_KEYBOARD_PICTURE=off the window is 640 x 400 x scale")
    end_drill(env, drill)


# On a 1920 x 1080 display (less a title bar) the screen fits at scale 2 with the picture at 1
# under it, not at 2: the picture is centred under the screen, 320 pixels of black each side.
FULL_HD = Placement((640 * SCALE - 640) // 2, SCREEN_ROWS * SCALE, 1)


def window_geometry(env, window):
    """The window's left, top, width and height on the display, as xdotool tells them."""
    words = xdotool(env, "getwindowgeometry", "--shell", window).split()
    values = dict(w.split("=", 1) for w in words if "=" in w)
    return tuple(int(values.get(k, -1)) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def full_hd_shown(env, window, shot):
    width, height, rgb = shot
    x, y, w, h = window_geometry(env, window)
    check(x >= 0 and y >= 0 and x + w <= 1920 and y + h <= 1080,
          "the window (%d, %d, %d x %d) lies within the 1920 x 1080 display" % (x, y, w, h))
    screen = rgb[:SCREEN_ROWS * SCALE * width * 3]
    doubled = all(screen[r * width * 3:(r + 1) * width * 3] == screen[(r + 1) * width * 3:(r + 2) * width * 3]
                  for r in range(0, SCREEN_ROWS * SCALE, 2)) and \
        all(screen[c::6] == screen[c + 3::6] for c in range(3))
    check(doubled and screen.strip(b"\0"), "the screen is shown at scale 2")
    beside = b"".join(rgb[(r * width + left) * 3:(r * width + left + FULL_HD.left) * 3]
                      for r in range(FULL_HD.top, height) for left in (0, FULL_HD.left + 640))
    check(len(beside) == (height - FULL_HD.top) * 2 * FULL_HD.left * 3 and not beside.strip(b"\0"),
          "black on both sides of the picture")
    check(pixel(shot, 637, 209, FULL_HD) == CASE and pixel(shot, 640, 0, FULL_HD) == bytes(3),
          "the picture is 640 pixels wide, at scale 1")


# The messages between a program and the display program, as the programs send them: type first,
# then the fields, little-endian (window_protocol.h).
GRAPHICS_ROWS, PRESENT, QUERY_SHIFT, EXPECTED_CHARACTER, HELLO = 1, 4, 5, 6, 7
READY, SHIFT = 16, 19
PROTOCOL_VERSION = 4


def answer_of(link, wanted):
    """Reads the display's messages until one of the type wanted comes; False at the deadline."""
    end = time.time() + DEADLINE
    while time.time() < end:
        if select.select([link], [], [], 0.1)[0]:
            message = link.recv(512)
            if not message:
                return False
            if message[0] == wanted:
                return True
    return False


def awaited_key_test(env):
    """The display program, sent the awaited character and part of a frame, lights the
    character's key only when the frame's present message comes, as the frame shows."""
    link, display_end = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    shown = subprocess.Popen([os.path.join(BIN, "rudatype-window"), "--connection=%d" % display_end.fileno(),
                              "--scale=1", "--keyboard=us"], env=env, pass_fds=(display_end.fileno(),),
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    display_end.close()
    try:
        link.send(struct.pack("<BH", HELLO, PROTOCOL_VERSION))
        if not answer_of(link, READY):
            check(False, "the display program opens its window: %r" % shown.stderr.read(300))
            return
        window = find_window(env)
        at = Placement(0, SCREEN_ROWS, 1)
        link.send(struct.pack("<Bh", EXPECTED_CHARACTER, ord("a")))
        link.send(struct.pack("<BHH", GRAPHICS_ROWS, 0, 1) + bytes(640))
        # Each answer comes after the display has taken everything sent before the question, and
        # the second after it has shown what it would show of it.
        for _ in range(2):
            link.send(bytes([QUERY_SHIFT]))
            answered = answer_of(link, SHIFT)
        lit_early = shot_where(env, window, lambda s: lit_keys(s, at), timeout=2)
        check(answered and lit_early is None, "the awaited key is not lit while its frame is not whole (%r)"
              % (lit_early and lit_keys(lit_early, at)))
        link.send(struct.pack("<BI", PRESENT, 1))
        lit = shot_where(env, window, lambda s: lit_keys(s, at))
        check(lit is not None and lit_keys(lit, at) == {"a"}, "the frame's present message lights its key (%r)"
              % (lit and lit_keys(lit, at)))
    finally:
        link.close()
        # Its status is not looked at: a sanitizer build reports the leaks of SDL's libraries there.
        check(wait_for_exit(shown, DEADLINE) is not None, "the display program ends with its connection")


def headless_menu_pictures(work):
    """The menu's screen and keyboard picture (US host) as headless snapshots, before and after
    the kana lock is turned on, each as the 640 x 612 window at scale 1 shows them."""
    keys = os.path.join(work, "keys.txt")
    open(keys, "w").write("snap menu\nkey KANA\nsnap kana\nkey ESC\n")
    env = dict(headless_env(keys, work), RUDATYPE_KEYBOARD="us", RUDATYPE_KEYBOARD_PICTURE="on")
    subprocess.run([os.path.join(BIN, "rudo"), "Do_Not_Display_Welcome_Panel"], env=env, cwd=work,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=DEADLINE * 2)
    return {name: snapshot_png(work, name) + snapshot_png(work, name + "-keyboard") for name in ("menu", "kana")}


def sixteen_bit_test(work):
    """A display of 16 bits a pixel: the window shows the screen and the keyboard picture whole,
    and keeps them whole when the picture changes, the window grows and it is uncovered."""
    pictures = headless_menu_pictures(work)
    if len(pictures["kana"]) != 640 * 612 * 3:
        check(False, "the headless run wrote the menu's snapshots and keyboard pictures")
        return
    server, display = start_xvfb("1024x768x16")
    try:
        env = window_env(display, RUDATYPE_SCALE="1")
        env.pop("RUDATYPE_KEYBOARD_PICTURE")
        menu = subprocess.Popen([os.path.join(BIN, "rudo"), "Do_Not_Display_Welcome_Panel"], env=env, cwd=work,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        window = find_window(env, process=menu)
        if window is None:
            menu.kill()
            menu.wait()
            check(False, "the menu opened its window at 16 bits a pixel")
            return

        def shows(name, width, height):
            expected = as_565(placed_picture(pictures[name], 640, 1, width, height))
            return poll_until(lambda: (window_pixels(display, window) or (0, 0, b""))[2] == expected)

        focus(env, window)
        check(shows("menu", 640, 612), "at 16 bits a pixel the window shows the menu and the keyboard picture")
        xdotool(env, "key", "F12")
        check(shows("kana", 640, 612), "F12 lights the カナ LED at 16 bits a pixel")
        # At the display's corner the larger window lies wholly on it, where its pixels can be read.
        xdotool(env, "windowmove", window, "0", "0")
        xdotool(env, "windowsize", window, "900", "700")
        check(shows("kana", 900, 700), "a larger window shows both whole in its middle, black around")
        xdotool(env, "windowunmap", window)
        xdotool(env, "windowmap", window)
        check(shows("kana", 900, 700), "and again once the window is mapped again")
        focus(env, window)
        xdotool(env, "key", "Escape")
        status = wait_for_exit(menu, DEADLINE * 2)
        check(status == 0, "ESC ends the menu with status 0 (got %r; %r)"
              % (status, menu.stderr.read().decode(errors="replace")[-300:]))
    finally:
        server.terminate()
        server.wait()


def area_weights(source, shown):
    """For each of shown pixels along an axis over source ones, the (pixel, share) pairs it covers:
    the source scaled by a whole factor, each pixel copied, then averaged down to shown."""
    factor = -(-shown // source)
    step = source * factor / shown
    weights = []
    for i in range(shown):
        start, end, taken = i * step, (i + 1) * step, []
        for scaled in range(int(start), min(int(end) + 1, source * factor)):
            share = min(scaled + 1, end) - max(scaled, start)
            if share > 0:
                taken.append((scaled // factor, share / step))
        weights.append(taken)
    return weights


def smooth_picture(picture, width, columns, rows):
    """An RGB picture width pixels wide shown smoothly over columns x rows, as floats."""
    height = len(picture) // (3 * width)
    across, down = area_weights(width, columns), area_weights(height, rows)
    wide = []
    for y in range(height):
        line = picture[y * width * 3:(y + 1) * width * 3]
        wide.append([sum(line[p * 3 + c] * w for p, w in across[x]) for x in range(columns) for c in range(3)])
    return [[sum(wide[p][i] * w for p, w in down[y]) for i in range(columns * 3)] for y in range(rows)]


def smooth_test(work):
    """At 1366 x 768 the screen and the keyboard picture are shown smoothly, as wide as each
    other, the same as the headless pictures scaled by the same filter; so after a change."""
    pictures = headless_menu_pictures(work)
    server, display = start_xvfb("1366x768x24")
    try:
        env = window_env(display)
        env.pop("RUDATYPE_KEYBOARD_PICTURE")
        menu = subprocess.Popen([os.path.join(BIN, "rudo"), "Do_Not_Display_Welcome_Panel"], env=env, cwd=work,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        window = find_window(env, process=menu)
        if window is None:
            menu.kill()
            menu.wait()
            check(False, "the menu opened its window at 1366 x 768")
            return
        shot = poll_until(lambda: window_pixels(display, window))
        width, height = shot[:2] if shot else (0, 0)
        # 768 rows less the title bar's room: 744; the widest smooth layout in them is 776 wide.
        check((width, height) == (776, 485 + 257), "the window is 776 x 742 (got %d x %d)" % (width, height))
        if (width, height) != (776, 742):
            menu.kill()
            menu.wait()
            return
        expected = {}
        for name in ("menu", "kana"):
            screen, picture = pictures[name][:640 * 400 * 3], pictures[name][640 * 400 * 3:]
            expected[name] = smooth_picture(screen, 640, 776, 485) + smooth_picture(picture, 640, 776, 257)

        def near(name):
            got = window_pixels(display, window)
            if not got or got[:2] != (776, 742):
                return False
            rows = expected[name]
            # Within two of the exact average in each channel: the window's weights are in 256ths.
            return all(abs(got[2][y * 776 * 3 + i] - rows[y][i]) <= 2.5 for y in range(742) for i in range(776 * 3))

        focus(env, window)
        check(poll_until(lambda: near("menu")), "the menu is shown as its headless picture scaled smoothly")
        xdotool(env, "key", "F12")
        check(poll_until(lambda: near("kana")), "the カナ LED lit, the changed rows are shown smoothly too")
        xdotool(env, "key", "Escape")
        status = wait_for_exit(menu, DEADLINE * 2)
        check(status == 0, "ESC ends the menu with status 0 (got %r)" % status)
    finally:
        server.terminate()
        server.wait()


def main():
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            skip(tool + " is missing")
    if not os.path.exists(os.path.join(BIN, "rudatype-window")):
        skip("built without the window back end")
    # Room for the window with the keyboard picture at scale 2: 1280 x 1224.
    server, display = start_xvfb("1600x1400x24")
    try:
        env = window_env(display, RUDATYPE_SCALE=str(SCALE))
        keyboard_test(env)
        picture_off_test(env)
        awaited_key_test(env)
    finally:
        server.terminate()
        server.wait()
    # The most common display, the scale left to the window.
    server, display = start_xvfb("1920x1080x24")
    try:
        keyboard_test(window_env(display), FULL_HD, full_hd_shown)
    finally:
        server.terminate()
        server.wait()
    work = tempfile.mkdtemp(prefix="rudatype-window-keyboard-")
    try:
        sixteen_bit_test(work)
        smooth_test(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    end_checks("window keyboard")


main()
