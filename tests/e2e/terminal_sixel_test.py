#!/usr/bin/env python3
"""The terminal back end in a real terminal that draws sixels: xterm as a VT340 under Xvfb. Left
to choose (RUDATYPE_TERMINAL_GRAPHICS=auto), the menu finds from xterm's answers that it speaks
sixels, and every blank cell of the screen shows the graphics plane's pixels exactly as the
headless snapshot holds them, scaled to xterm's character cell: on the first page, after a page
turn and after a highlight move. Text cells are left to the text tests.

Usage: terminal_sixel_test.py BIN_DIR. Skips (exit 0 with a message) when xterm, Xvfb or xdotool
is missing."""

import os, shutil, subprocess, sys, tempfile, time

from headless_session import fail, headless_env
from x_display import DEADLINE, POLL, focus, skip, start_xvfb, window_pixels, without_hand_over, xdotool

BIN = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin")
COLOUR_RGB = [(0, 0, 0), (0, 0, 255), (0, 255, 0), (0, 255, 255), (255, 0, 0), (255, 0, 255), (255, 255, 0),
              (255, 255, 255)]
REVERSE = 8
COLUMNS, ROWS, TEXT_ROWS = 80, 26, 25
# The headless script's keys and xterm's names for the same keys.
STEPS = [("ROLLUP", "Next"), ("DOWN", "Down")]


def headless_screens(work):
    """The graphics plane and the blank plain cells of the menu before each key and after the last."""
    folder = os.path.join(work, "snaps")
    os.makedirs(folder)
    script = os.path.join(work, "keys")
    with open(script, "w") as f:
        for i, (key, _) in enumerate(STEPS):
            f.write("snap s%d\nkey %s\n" % (i, key))
        f.write("snap s%d\nkey ESC\n" % len(STEPS))
    subprocess.run([os.path.join(BIN, "rudo"), "Do_Not_Display_Welcome_Panel"], env=headless_env(script, folder),
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=DEADLINE)
    screens = []
    for i in range(len(STEPS) + 1):
        plane = open(os.path.join(folder, "s%d.plane" % i), "rb").read()
        text = open(os.path.join(folder, "s%d.txt" % i), encoding="utf-8").read().split("\n")[:TEXT_ROWS]
        attributes = open(os.path.join(folder, "s%d.attr" % i)).read().split("\n")[:TEXT_ROWS]
        blank = set()
        for row in range(TEXT_ROWS):
            cells = []
            for ch in text[row]:
                cells.append(ch)
                if ord(ch) >= 0x80 and not 0xFF61 <= ord(ch) <= 0xFF9F:
                    cells.append("")  # the right half of a double-byte character
            cells = (cells + [" "] * COLUMNS)[:COLUMNS]
            for column in range(COLUMNS):
                attribute = "0123456789ABCDEFGHIJKLMNOPQRSTUV".index(attributes[row][column])
                if cells[column] == " " and not attribute & REVERSE:
                    blank.add((row, column))
        screens.append((plane, blank))
    return screens


def wrong_pixels(shot, screen):
    """How many pixels of the blank cells xterm shows otherwise than the plane, and the first such
    cell; (None, why) when the window cannot be read."""
    if shot is None:
        return None, "the window cannot be read"
    width, height, rgb = shot
    if width % COLUMNS or height % ROWS:
        return None, "a window of %d x %d pixels is no whole number of cells" % (width, height)
    cell_width, cell_height = width // COLUMNS, height // ROWS
    plane, blank = screen
    wrong, first = 0, None
    for row, column in sorted(blank):
        for y in range(cell_height):
            source_row = (row * 16 + y * 16 // cell_height) * 640
            at = ((row * cell_height + y) * width + column * cell_width) * 3
            for x in range(cell_width):
                want = COLOUR_RGB[plane[source_row + column * 8 + x * 8 // cell_width]]
                if tuple(rgb[at + 3 * x:at + 3 * x + 3]) != want:
                    wrong += 1
                    first = first or (row + 1, column + 1)
    return wrong, first


def wait_for_screen(display, window, screen, what):
    end = time.time() + DEADLINE
    while True:
        wrong, first = wrong_pixels(window_pixels(display, window), screen)
        if wrong == 0:
            print("ok   " + what)
            return
        if time.time() >= end:
            fail("%s: %s pixels wrong, the first in row %s column %s" % (what, wrong, first[0], first[1])
                 if wrong else "%s: %s" % (what, first))
        time.sleep(POLL)


def main():
    for tool in ("xterm", "Xvfb", "xdotool"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    work = tempfile.mkdtemp(prefix="rudatype-terminal-sixel-")
    server = terminal = None
    try:
        screens = headless_screens(work)
        server, display = start_xvfb()
        env = without_hand_over(dict(os.environ, DISPLAY=display, LANG="C.UTF-8", RUDATYPE_DISPLAY="terminal",
                                     RUDATYPE_TERMINAL_GRAPHICS="auto", RUDATYPE_KEYBOARD="us"))
        for name in ("RUDATYPE_KEYS", "RUDATYPE_SNAPSHOTS", "RUDATYPE_CLOCK"):
            env.pop(name, None)
        # A VT340 with its own colour registers for each image; no border, no scroll bar, the
        # classic fixed font, so that the window is whole cells.
        terminal = subprocess.Popen(
            ["xterm", "-ti", "vt340", "-b", "0", "-fn", "fixed", "-geometry", "%dx%d+0+0" % (COLUMNS, ROWS),
             "-xrm", "XTerm*privateColorRegisters: true", "-e", os.path.join(BIN, "rudo"),
             "Do_Not_Display_Welcome_Panel"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = None
        end = time.time() + DEADLINE
        while not window and time.time() < end:
            window = (xdotool(env, "search", "--onlyvisible", "--pid", str(terminal.pid)).split() or [None])[0]
            time.sleep(POLL)
        if not window:
            fail("xterm showed no window")
        wait_for_screen(display, window, screens[0], "the first page in sixels")
        for i, (_, key) in enumerate(STEPS):
            focus(env, window)
            xdotool(env, "key", "--window", window, key)
            wait_for_screen(display, window, screens[i + 1], "after " + key)
        focus(env, window)
        xdotool(env, "key", "--window", window, "Escape")
        try:
            terminal.wait(DEADLINE)
        except subprocess.TimeoutExpired:
            fail("the menu did not end on ESC")
        print("PASS")
    finally:
        for process in (terminal, server):
            if process and process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(work, ignore_errors=True)


main()
