#!/usr/bin/env python3
"""Closing the window in the middle of a drill with a statistics file: the record of the drill so
far is appended before the program ends with status 0.

Usage: drill_window_close_test.py BIN_DIR. Skips (exit 0 with a message) when Xvfb or xdotool is
missing or the drill was built without the window back end."""
import os, shutil, subprocess, sys, tempfile

from headless_session import fail, wait_for_exit
from x_display import (DEADLINE, close_window, find_window, focus, settled_picture, skip, start_xvfb, window_env,
                       xdotool)


def main():
    ruda = os.path.join(os.path.abspath(sys.argv[1]), 'ruda')
    for tool in ('Xvfb', 'xdotool'):
        if not shutil.which(tool):
            skip(tool + ' is missing')
    work = tempfile.mkdtemp(prefix='drill-close-')
    server, display = start_xvfb()
    try:
        env = window_env(display)
        stats = os.path.join(work, 'closed.kbd')
        drill = subprocess.Popen([ruda, 'c', '-file', 'closed.kbd'], env=env, cwd=work, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        window = find_window(env, process=drill)
        if window is None and drill.poll() is not None:
            err = drill.stderr.read().decode(errors='replace')
            if 'no window back end' in err:
                skip('built without the window back end')
            fail('the drill ended before it showed a window: %s' % err)
        if window is None:
            drill.kill()
            fail('the drill opened no window')
        if not focus(env, window):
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
        status = wait_for_exit(drill, DEADLINE * 2)
        if status is None:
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
