#!/usr/bin/env python3
"""Closing the window in the middle of a drill with a statistics file: the record of the drill so
far is appended before the program ends with status 0.

Usage: drill_window_close_test.py BIN_DIR. Skips (exit 0 with a message) when Xvfb or xdotool is
missing or the drill was built without the window back end."""
import ctypes, hashlib, os, select, shutil, subprocess, sys, tempfile, time

# How long a wait may take before it counts as failed: generous, for sanitizer builds on a loaded
# machine. Every wait polls and ends as soon as what it waits for has happened.
DEADLINE = 30
POLL = 0.05


def fail(message):
    print('FAIL: ' + message)
    sys.exit(1)


def skip(why):
    print('SKIP: ' + why)
    sys.exit(0)


def start_xvfb():
    """An X server of our own; Xvfb picks a free display number itself and tells it, so that
    tests running side by side never share one."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1600x1000x24',
                               '-nolisten', 'tcp'], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b''
    while not number.endswith(b'\n') and select.select([read_end], [], [], 10)[0]:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        server.wait()
        skip('Xvfb did not start')
    return server, ':' + number.decode().strip()


def xdotool(env, *args):
    try:
        return subprocess.run(['xdotool'] + list(args), env=env, capture_output=True, text=True,
                              timeout=DEADLINE).stdout.strip()
    except subprocess.TimeoutExpired:
        return ''


def poll_until(condition, timeout=DEADLINE):
    """Calls condition until it gives something true or the time is up; gives its last answer."""
    end = time.time() + timeout
    while True:
        answer = condition()
        if answer or time.time() >= end:
            return answer
        time.sleep(POLL)


class XImage(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.c_void_p), ('byte_order', ctypes.c_int),
                ('bitmap_unit', ctypes.c_int), ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int), ('bits_per_pixel', ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int), ('height', ctypes.c_int),
                ('pad', ctypes.c_long * 32)]


# An X error (the window not mapped yet, or gone) makes a picture unreadable, not the test end.
ignore_x_error = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)


def window_picture(display, window):
    """A digest of the window's pixels, or None when they cannot be read."""
    X = ctypes.cdll.LoadLibrary('libX11.so.6')
    X.XOpenDisplay.restype = ctypes.c_void_p
    X.XOpenDisplay.argtypes = [ctypes.c_char_p]
    X.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
    X.XGetImage.restype = ctypes.POINTER(XImage)
    X.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    X.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
    X.XCloseDisplay.argtypes = [ctypes.c_void_p]
    X.XSetErrorHandler.argtypes = [ctypes.c_void_p]
    X.XSetErrorHandler(ignore_x_error)
    d = X.XOpenDisplay(display.encode())
    if not d:
        return None
    try:
        attributes = XWindowAttributes()
        if not X.XGetWindowAttributes(d, int(window), ctypes.byref(attributes)):
            return None
        image = X.XGetImage(d, int(window), 0, 0, attributes.width, attributes.height,
                            ctypes.c_ulong(-1).value, 2)
        if not image:
            return None
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
        X.XDestroyImage(image)
        return hashlib.sha256(data).digest() if data.strip(b'\0') else None
    finally:
        X.XCloseDisplay(d)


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
    X = ctypes.cdll.LoadLibrary('libX11.so.6')
    X.XOpenDisplay.restype = ctypes.c_void_p
    X.XOpenDisplay.argtypes = [ctypes.c_char_p]
    X.XInternAtom.restype = ctypes.c_ulong
    X.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    X.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    X.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                    ('display', ctypes.c_void_p), ('window', ctypes.c_ulong),
                    ('message_type', ctypes.c_ulong), ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]

    class XEvent(ctypes.Union):
        _fields_ = [('xclient', ClientMessage), ('pad', ctypes.c_long * 24)]

    d = X.XOpenDisplay(display.encode())
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(window)
    event.xclient.message_type = X.XInternAtom(d, b'WM_PROTOCOLS', 0)
    event.xclient.format = 32
    event.xclient.data[0] = X.XInternAtom(d, b'WM_DELETE_WINDOW', 0)
    X.XSendEvent(d, int(window), 0, 0, ctypes.byref(event))
    X.XCloseDisplay(d)


def main():
    ruda = os.path.join(os.path.abspath(sys.argv[1]), 'ruda')
    for tool in ('Xvfb', 'xdotool'):
        if not shutil.which(tool):
            skip(tool + ' is missing')
    work = tempfile.mkdtemp(prefix='drill-close-')
    server, display = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=display, RUDATYPE_DISPLAY='window', RUDATYPE_KEYBOARD='us')
        for name in ('RUDATYPE_KEYS', 'RUDATYPE_SNAPSHOTS', 'RUDATYPE_CLOCK'):
            env.pop(name, None)
        stats = os.path.join(work, 'closed.kbd')
        drill = subprocess.Popen([ruda, 'c', '-file', 'closed.kbd'], env=env, cwd=work, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        window = None
        end = time.time() + DEADLINE
        while time.time() < end and window is None:
            ids = xdotool(env, 'search', '--onlyvisible', '--name', '^Rudatype')
            window = ids.split()[0] if ids else None
            if drill.poll() is not None:
                err = drill.stderr.read().decode(errors='replace')
                if 'no window back end' in err:
                    skip('built without the window back end')
                fail('the drill ended before it showed a window: %s' % err)
            time.sleep(0.05)
        if window is None:
            drill.kill()
            fail('the drill opened no window')
        def focused():
            if xdotool(env, 'getwindowfocus') != window:
                xdotool(env, 'windowfocus', window)
            return xdotool(env, 'getwindowfocus') == window
        if not poll_until(focused):
            drill.kill()
            fail('the drill window never got the focus')
        # Three questions of one digit each: three judged, whatever the digits asked. Each answer
        # changes the screen (praise and a new question, or the reproach with the digit typed);
        # the window is closed only once the drill has shown the third.
        picture = settled_picture(display, window)
        for digit in '123':
            xdotool(env, 'key', digit)
            picture = settled_picture(display, window, unlike=picture)
        if os.path.getsize(stats) != 0:
            fail('the statistics file should stay empty until the drill ends')
        close_window(display, window)
        try:
            status = drill.wait(timeout=DEADLINE * 2)
        except subprocess.TimeoutExpired:
            drill.kill()
            fail('closing the window should end the drill')
        if status != 0:
            fail('closing the window should end the drill with status 0, not %s' % status)
        lines = open(stats, 'rb').read().decode('cp932').split('\r\n')
        counts = [int(line.split('質問回数　：　')[1].split('　')[0]) for line in lines if line.startswith('文字')]
        if lines[:2] != ['', ''] or len(counts) != 10 or sum(counts) != 3 or not lines[-2].startswith('平均速度：'):
            fail('the record of the three questions should be in the file: %r' % lines)
    finally:
        server.kill()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)
    print('drill window close: the record was appended')


main()
