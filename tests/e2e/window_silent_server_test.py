#!/usr/bin/env python3
"""An X server that takes the connection and never answers: the window is given up on after 3 s,
said on standard error, and the program falls back on the terminal (here there is none, so it
ends with status 2) instead of waiting 20 s for a window that cannot come.

Usage: window_silent_server_test.py BIN_DIR. Skips (exit 0 with a message) when the programs were
built without the window back end."""
import os, socket, subprocess, sys, time

from headless_session import fail
from x_display import skip, window_env

ANSWER_WAIT = 3
# Well short of the 20 s that a display program is given to start, and well past the 3 s.
GIVEN_UP_BY = 12


def silent_server():
    """A TCP listener where an X display's port would be; the kernel takes the connection, and
    nobody ever answers it. Gives the socket and the display name."""
    for number in range(70, 200):
        server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            server.bind(('127.0.0.1', 6000 + number))
        except OSError:
            server.close()
            continue
        server.listen(4)
        return server, '127.0.0.1:%d' % number
    skip('no free X display port')


def main():
    ruda = os.path.join(os.path.abspath(sys.argv[1]), 'ruda')
    server, display = silent_server()
    try:
        started = time.time()
        p = subprocess.run([ruda, 'lhj'], env=window_env(display), stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=60)
        took = time.time() - started
    finally:
        server.close()
    err = p.stderr.decode(errors='replace')
    if 'no window back end' in err:
        skip('built without the window back end')
    if 'window: the display server did not answer within %d s' % ANSWER_WAIT not in err:
        fail('the silent server should be named as the reason: %r' % err)
    if 'window: using the terminal instead' not in err or p.returncode != 2:
        fail('the program should fall back on the terminal (none here: status 2): %s %r' % (p.returncode, err))
    if not ANSWER_WAIT - 0.5 <= took <= GIVEN_UP_BY:
        fail('the window should be given up on after %d s, not %.1f s' % (ANSWER_WAIT, took))
    print('silent X server: given up after %.1f s, the terminal tried instead' % took)


main()
