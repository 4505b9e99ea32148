#!/usr/bin/env python3
"""The display program (rudatype-window) checks the version of the program that talks to it
before it opens a window: a program of another version is refused with a message that says so,
and the display ends. No X server is needed; a display that takes the hello goes on to open its
window and, without a display to open it on, says that instead.

Usage: display_version_test.py BIN_DIR. Skips (exit 0 with a message) when the programs were
built without the window back end."""

import os, socket, struct, subprocess, sys

BIN = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin")
DISPLAY_PROGRAM = os.path.join(BIN, "rudatype-window")
VERSION = 4  # display_protocol_version
HELLO, PRESENT, FAILED, READY, CONNECTING, CONNECTED = 7, 4, 17, 16, 22, 23
OTHER_VERSION = b"the display program is of another version"


def first_answer(first_message):
    """Starts the display with first_message waiting on its connection; gives the type and text of
    its first answer and its exit status."""
    ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    ours.send(first_message)
    display = subprocess.Popen([DISPLAY_PROGRAM, "--connection=%d" % theirs.fileno()], pass_fds=(theirs.fileno(),),
                               env=env, stderr=subprocess.DEVNULL)
    theirs.close()
    ours.settimeout(30)
    # Where it tries to open its window, the display first says that it connects.
    answer = ours.recv(4096)
    while answer[0] in (CONNECTING, CONNECTED):
        answer = ours.recv(4096)
    ours.close()
    return answer[0], answer[1:], display.wait(timeout=30)


def main():
    if not os.path.exists(DISPLAY_PROGRAM):
        print("skipped: built without the window back end")
        return 0
    failures = 0
    cases = (
        ("a hello of the next version", struct.pack("<BH", HELLO, VERSION + 1), True),
        ("a hello of the version before the hello", struct.pack("<BH", HELLO, 1), True),
        ("a frame before any hello", struct.pack("<BI", PRESENT, 1), True),
        ("a hello of this version", struct.pack("<BH", HELLO, VERSION), False),
    )
    for name, message, refused in cases:
        kind, text, status = first_answer(message)
        said_other_version = OTHER_VERSION in text
        right = kind == FAILED and said_other_version == refused and (status != 0)
        print("%s %s: answer %d, %r, exit %d" % ("ok  " if right else "FAIL", name, kind, text.decode(errors="replace"),
                                                   status))
        failures += not right
    print("%d passed, %d failed" % (len(cases) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
