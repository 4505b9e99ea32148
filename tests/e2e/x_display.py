"""An X server of a test's own and the few things the window tests do with it: run xdotool and
other X commands, wait for a condition, find, focus, read and close the Rudatype window.

Shared by the end-to-end tests of the window back end so that each of them starts Xvfb, polls and
talks to X the same way; a fix to one of these (a deadline, a race with the window manager's
absence) then reaches every test. Imported from the tests' own folder, which Python puts on
sys.path when it runs a script from there."""

import ctypes, hashlib, os, select, subprocess, sys, time

from headless_session import without_hand_over

# How long a wait may take before it counts as failed: generous, for sanitizer builds on a loaded
# machine. Every wait polls and ends as soon as what it waits for has happened.
DEADLINE = 30
POLL = 0.05


def skip(why):
    """Ends the test as passed with a message: what it needs (a tool, a back end) is not here."""
    print("SKIP: " + why)
    sys.exit(0)


# The checks of a test that goes on after a failed one, so that one run tells every fault.
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def end_checks(what):
    """Ends the test with status 1 when a check failed, else says that all of them passed."""
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("all %s checks passed" % what)


def start_xvfb(screen="1600x1000x24"):
    """An X server of our own and its display name; Xvfb picks a free display number itself and
    tells it, so that tests running side by side never share one. Skips the test when Xvfb does
    not start. The server does not reset when its last client goes (as it would by default, and
    refuse connections meanwhile): between two programs of a test there may be no client at all."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n") and select.select([read_end], [], [], 10)[0]:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        server.wait()
        skip("Xvfb did not start")
    return server, ":" + number.decode().strip()


def window_env(display, **settings):
    """The environment of a program shown in a window on display: the US host keyboard, nothing
    of a headless run or a window handed over by an outer session. SDL is held to its X11 driver,
    so that a display it cannot reach is reported as such, not as some other driver it fell back
    to. The window shows the screen alone, as the headless snapshots do; the keyboard picture
    under it has a test of its own (window_keyboard_test.py)."""
    env = dict(os.environ, DISPLAY=display, RUDATYPE_DISPLAY="window", RUDATYPE_KEYBOARD="us",
               SDL_VIDEODRIVER="x11", RUDATYPE_KEYBOARD_PICTURE="off")
    for name in ("RUDATYPE_KEYS", "RUDATYPE_SNAPSHOTS", "RUDATYPE_CLOCK", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    return without_hand_over(dict(env, **settings))


def run_x(env, *args):
    """The output of an X command, stripped; empty when it hangs past the deadline (a command
    stuck on a window that went away must not stop the test)."""
    try:
        return subprocess.run(list(args), env=env, capture_output=True, text=True, timeout=DEADLINE).stdout.strip()
    except subprocess.TimeoutExpired:
        return ""


def xdotool(env, *args):
    return run_x(env, "xdotool", *args)


def poll_until(condition, timeout=DEADLINE):
    """Calls condition until it gives something true or the time is up; gives its last answer."""
    end = time.time() + timeout
    while True:
        answer = condition()
        if answer or time.time() >= end:
            return answer
        time.sleep(POLL)


def parent_pid(pid):
    """The parent of a running process, or None."""
    try:
        return int(open("/proc/%s/stat" % pid).read().rsplit(")", 1)[1].split()[1])
    except (OSError, ValueError, IndexError):
        return None


def shown_by(env, window, process):
    """True when the window is the one of the process: its display process is the program's
    child (and stays so across program replacement, which keeps the pid)."""
    pid = xdotool(env, "getwindowpid", window)
    return pid.isdigit() and parent_pid(pid) == process.pid


def find_window(env, timeout=DEADLINE, process=None):
    """The Rudatype window once it is mapped (keys and screenshots need it on the screen), or
    None. Given the process that should show it, takes only that process's window (the window of
    the program before may still be closing) and stops looking as soon as the process ends."""
    end = time.time() + timeout
    while True:
        for window in xdotool(env, "search", "--onlyvisible", "--name", "^Rudatype").split():
            if process is None or shown_by(env, window, process):
                return window
        if (process is not None and process.poll() is not None) or time.time() >= end:
            return None
        time.sleep(POLL)


def focus(env, window):
    """Gives the window the keyboard focus and waits until the X server says it has it (there is
    no window manager to give it)."""
    def focused():
        if xdotool(env, "getwindowfocus") == window:
            return True
        xdotool(env, "windowfocus", window)
        return xdotool(env, "getwindowfocus") == window
    return poll_until(focused)


def window_gone(env):
    return poll_until(lambda: xdotool(env, "search", "--name", "^Rudatype") == "")


def wait_for_title(env, window, title):
    return poll_until(lambda: xdotool(env, "getwindowname", window) == title)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("pad", ctypes.c_long * 32)]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


# An X error (the window not mapped yet, or gone) makes a picture unreadable, not the test end.
ignore_x_error = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)


def libx11():
    """Xlib through ctypes, for what xdotool cannot do (read a window's pixels without ImageMagick,
    send the window manager's close request); the standard library is all the tests may use."""
    X = ctypes.cdll.LoadLibrary("libX11.so.6")
    X.XOpenDisplay.restype = ctypes.c_void_p
    X.XOpenDisplay.argtypes = [ctypes.c_char_p]
    X.XCloseDisplay.argtypes = [ctypes.c_void_p]
    X.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
    X.XGetImage.restype = ctypes.POINTER(XImage)
    X.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    X.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
    X.XSetErrorHandler.argtypes = [ctypes.c_void_p]
    X.XInternAtom.restype = ctypes.c_ulong
    X.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    X.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    return X


def widened(value, bits):
    """A colour channel of `bits` bits as eight, its high bits repeated below it (31 -> 255)."""
    return (value << (8 - bits)) | (value >> (2 * bits - 8))


# The RGB bytes of every pixel of a display of 16 bits a pixel (5 bits red, 6 green, 5 blue), by
# the pixel's value; made on first use.
rgb565_table = []


def rgb_of_565(data):
    if not rgb565_table:
        rgb565_table.extend(bytes((widened(v >> 11, 5), widened((v >> 5) & 63, 6), widened(v & 31, 5)))
                            for v in range(1 << 16))
    return b"".join(map(rgb565_table.__getitem__, memoryview(data).cast("H")))


def as_565(rgb):
    """RGB bytes as a display of 16 bits a pixel shows them, read back as window_pixels reads
    them: each channel cut to its high bits, then widened again."""
    red_blue = bytes(widened(c >> 3, 5) for c in range(256))
    green = bytes(widened(c >> 2, 6) for c in range(256))
    out = bytearray(rgb)
    out[0::3], out[1::3], out[2::3] = rgb[0::3].translate(red_blue), rgb[1::3].translate(green), \
        rgb[2::3].translate(red_blue)
    return bytes(out)


def placed_picture(picture, picture_width, scale, width, height):
    """An RGB picture picture_width pixels wide, at scale in the middle of a black window of
    width x height, as the window shows it."""
    picture_height = len(picture) // (3 * picture_width)
    left, top = (width - picture_width * scale) // 2, (height - picture_height * scale) // 2
    out = bytearray(width * height * 3)
    for y in range(picture_height * scale):
        line = bytearray(picture_width * scale * 3)
        source = picture[(y // scale) * picture_width * 3:(y // scale + 1) * picture_width * 3]
        for k in range(scale):
            for colour in range(3):
                line[(3 * k + colour)::3 * scale] = source[colour::3]
        at = ((top + y) * width + left) * 3
        out[at:at + len(line)] = line
    return bytes(out)


def window_pixels(display, window):
    """The window's pixels as (width, height, RGB bytes, three a pixel), or None when they cannot
    be read. The X server gives 32 bits a pixel at depth 24 (blue, green, red, unused, least
    significant byte first), or 16 at depth 16 (5 bits red, 6 green, 5 blue, least significant
    byte first); other formats are not read."""
    X = libx11()
    X.XSetErrorHandler(ignore_x_error)
    d = X.XOpenDisplay(display.encode())
    if not d:
        return None
    try:
        attributes = XWindowAttributes()
        if not X.XGetWindowAttributes(d, int(window), ctypes.byref(attributes)):
            return None
        image = X.XGetImage(d, int(window), 0, 0, attributes.width, attributes.height,
                            ctypes.c_ulong(-1).value, 2)  # ZPixmap
        if not image:
            return None
        try:
            im = image.contents
            rgb565 = im.bits_per_pixel == 16 and (im.red_mask, im.green_mask, im.blue_mask) == (0xF800, 0x7E0, 0x1F)
            if (im.bits_per_pixel != 32 and not rgb565) or im.byte_order != 0:
                return None
            data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            width, height, stride, size = im.width, im.height, im.bytes_per_line, im.bits_per_pixel // 8
        finally:
            X.XDestroyImage(image)
    finally:
        X.XCloseDisplay(d)
    if stride != width * size:
        data = b"".join(data[y * stride:y * stride + width * size] for y in range(height))
    if size == 2:
        return width, height, rgb_of_565(data)
    rgb = bytearray(width * height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
    return width, height, bytes(rgb)


def window_picture(display, window):
    """A digest of the window's pixels, or None when they cannot be read or are all black."""
    pixels = window_pixels(display, window)
    if pixels is None or not pixels[2].strip(b"\0"):
        return None
    return hashlib.sha256(pixels[2]).digest()


def settled_picture(display, window, unlike=None):
    """The window's picture once it shows something (other than unlike) and has stayed the same
    for a moment; None when it never does."""
    end = time.time() + DEADLINE
    last, since = None, time.time()
    while time.time() < end:
        picture = window_picture(display, window)
        if picture != last:
            last, since = picture, time.time()
        elif picture is not None and picture != unlike and time.time() - since >= 0.3:
            return picture
        time.sleep(POLL)
    return None


def close_window(display, window):
    """Asks the window to close, as a window manager's close button does."""
    X = libx11()
    d = X.XOpenDisplay(display.encode())
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(window)
    event.xclient.message_type = X.XInternAtom(d, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = X.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    X.XSendEvent(d, int(window), 0, 0, ctypes.byref(event))
    X.XCloseDisplay(d)
